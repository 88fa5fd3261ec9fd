/*
 * Builds a throwaway store, and when sync is enabled a pair of simulated devices, and checks that
 * one sample record of each type survives storage and mirroring unchanged. runSchemaCheck owns the
 * temporary folder and a Report, and passes both to the local and the cloud checks. Report turns
 * each test, thrown errors included, into a line and keeps the overall verdict. Within each group
 * the second check works on the records that the first one stored, so their order matters.
 */
#include "Quillmoor/sync/SchemaCheck.h"

#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/sync/RecordMirror.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <iostream>

namespace qm {

namespace {

/// One record of each type, with every kind of reference between them.
struct Sample {
    SSHKeyRef key{"Schema-Test"};
    HostGroup group{"Schema-Test"};
    Tag tag{"Schema-Test"};
    // The .invalid domain is reserved and never resolves. Port 2222 is not the SSH default, which
    // is why the known host below writes its pattern in brackets with the port.
    Host host{"Schema-Test", "schema.invalid", 2222, "test"};
    KnownHost knownHost{"[schema.invalid]:2222", "ssh-ed25519", "ssh-ed25519 AAAA", "SHA256:test", "tofu"};

    // References are ids, so they can be set before anything is stored. The date is filled in so
    // that it takes part in the round trip too.
    Sample()
    {
        group.keyID = key.id;
        host.keyID = key.id;
        host.groupID = group.id;
        host.tagIDs = {tag.id};
        host.lastConnectedAt = Date::now();
    }

    void insertInto(ModelContext& context) const
    {
        context.transaction([&] {
            context.insert(key);
            context.insert(group);
            context.insert(tag);
            context.insert(host);
            context.insert(knownHost);
        });
    }

    // A missing record comes back as an empty optional, which is unequal to any record, so it
    // gives false and needs no check of its own.
    bool isIn(const ModelContext& context) const
    {
        return context.get<SSHKeyRef>(key.id) == key && context.get<HostGroup>(group.id) == group &&
               context.get<Tag>(tag.id) == tag && context.get<Host>(host.id) == host &&
               context.get<KnownHost>(knownHost.id) == knownHost;
    }
};

class Report {
public:
    // An Error thrown by the test becomes a failed line with its description, so the checks after
    // it still run.
    void check(const QString& name, const std::function<bool()>& test)
    {
        try {
            add(test(), name);
        } catch (const Error& error) {
            add(false, name + ": " + error.description());
        }
    }

    void add(bool passed, const QString& line)
    {
        // Seven characters fit FEHLER and one space; OK gets five spaces, so both verdicts start
        // their text in the same column.
        m_lines += verdict(passed).leftJustified(7) + line + '\n';
        // One failure sticks: no later success sets this back to true.
        m_passed &= passed;
    }

    /// A line that passes or fails nothing.
    void note(const QString& line) { m_lines += QStringLiteral("HINWEIS ") + line + '\n'; }

    bool passed() const { return m_passed; }
    // The verdict is worked out at each call, so a line added after one call changes the result in
    // the next.
    QByteArray text() const { return (m_lines + "ERGEBNIS " + verdict(m_passed) + '\n').toUtf8(); }

private:
    static QString verdict(bool passed) { return passed ? "OK" : "FEHLER"; }

    QString m_lines;
    bool m_passed = true;
};

void checkLocalStore(Report& report, const QString& folder)
{
    const Sample sample;
    report.check(Tr::tr("Lokale Datenbank: alle Datensatztypen gespeichert und wieder gelesen"), [&] {
        // This container is a temporary that ends with the statement. The next line opens the
        // folder anew, so the comparison does not use the context that did the insert.
        sample.insertInto(ModelContainer(folder).mainContext());
        return sample.isIn(ModelContainer(folder).mainContext());
    });
    report.check(Tr::tr("Lokale Datenbank: Löschen entfernt die Verweise"), [&] {
        ModelContainer(folder).mainContext().remove<HostGroup>(sample.group.id);
        const auto host = ModelContainer(folder).mainContext().get<Host>(sample.host.id);
        // The host itself must stay and lose only its group; the key reference shows that nothing
        // else was cleared.
        return host && !host->groupID && host->keyID;
    });
}

/// Two devices in the scratch folder that share a cloud folder there.
void checkCloudMirror(Report& report, const QString& scratch)
{
    const QDir root(scratch);
    root.mkdir("cloud");
    for (const char* device : {"erstes", "zweites"}) {
        root.mkdir(device);
        // Each device finds the shared folder under its own name "cloud", through a link to the
        // one real folder.
        QFile::link(root.filePath("cloud"), root.filePath(device) + "/cloud");
    }
    // The mirror reads and writes its files on threads of its own and comes back through an event loop, which this
    // mode, run before the application, does not have yet.
    int argumentCount = 1;
    // Qt keeps references to the count and the arguments for the application object's whole life,
    // so they are declared before it and outlive it.
    char name[] = "quillmoor";
    char* arguments[] = {name, nullptr};
    std::optional<QCoreApplication> events;
    if (!QCoreApplication::instance())
        events.emplace(argumentCount, arguments);
    const Sample sample;
    ModelContainer first(root.filePath("erstes")), second(root.filePath("zweites"));
    // Declared after the containers and the event loop, so the mirrors are destroyed before the
    // contexts they use. They sit outside the first check because the second one goes on with
    // them.
    std::optional<RecordMirror> sending, receiving;
    report.check(Tr::tr("Cloud-Ordner: alle Datensatztypen auf einem zweiten Gerät angekommen"), [&] {
        sending.emplace(first.mainContext(), root.filePath("erstes"));
        receiving.emplace(second.mainContext(), root.filePath("zweites"));
        sample.insertInto(first.mainContext());
        QCoro::waitFor(sending->exportChanges());
        QCoro::waitFor(receiving->importChanges());
        return sample.isIn(second.mainContext());
    });
    report.check(Tr::tr("Cloud-Ordner: Löschen kommt an"), [&] {
        // Both are empty or only one is set when the first check threw while creating them.
        if (!sending || !receiving)
            return false;
        first.mainContext().remove<Host>(sample.host.id);
        QCoro::waitFor(sending->exportChanges());
        QCoro::waitFor(receiving->importChanges());
        // The tag must still be there: only the deleted host may vanish on the second device.
        return !second.mainContext().get<Host>(sample.host.id) && second.mainContext().get<Tag>(sample.tag.id);
    });
}

} // namespace

bool runSchemaCheck(const QString& reportPath)
{
    Report report;
    // Removes the folder with its contents when the function returns, by which time the containers
    // of both checks are closed.
    const QTemporaryDir scratch;
    report.check(Tr::tr("Temporärer Ordner angelegt"), [&] { return scratch.isValid(); });
    if (scratch.isValid()) {
        checkLocalStore(report, scratch.path() + "/lokal");
        if (ThisRun::cloudEnabled())
            checkCloudMirror(report, scratch.path());
    }
    // What follows concerns the real data folder and only adds notes, so a cloud folder that is
    // not ready does not fail the check.
    if (!ThisRun::cloudEnabled())
        report.note(Tr::tr("Sync ist in dieser Ausgabe ausgeschaltet."));
    else if (const auto problem = CloudFolder(StandardFolders::data()).problem())
        report.note(*problem);
    else
        report.note(Tr::tr("Cloud-Ordner bereit: %1").arg(CloudFolder(StandardFolders::data()).path()));

    try {
        writeAtomically(reportPath, report.text());
    } catch (const FileError& error) {
        // The file cannot report its own failure, so this line reaches only standard output and
        // the return value.
        report.add(false, error.description());
    }
    std::cout << report.text().constData() << std::flush;
    return report.passed();
}

} // namespace qm
