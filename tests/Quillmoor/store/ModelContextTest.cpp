#include "QuillmoorPlatform/base/Files.h"
#include "tests/Quillmoor/store/StoreFixture.h"

#include <QFile>

#include <sys/wait.h>

#include <csignal>

namespace qm::test {

using testing::ElementsAre;
using testing::IsEmpty;

class ModelContextTest : public StoreFixture {
protected:
    ModelContextTest()
    {
        QObject::connect(&context, &ModelContext::changed, [this](const auto& changes) { signalled.append(changes); });
    }

    QList<QList<RecordChange>> signalled;
};

TEST_F(ModelContextTest, EveryFieldComesBackExactlyAndInOrder)
{
    SSHKeyRef key("Schlüssel");
    key.kindRaw = "rsa";
    key.publicKeyOpenSSH = "ssh-rsa AAAA";
    key.fingerprint = "SHA256:x";
    key.hasPassphrase = true;
    key.createdAt = {-0.1};
    HostGroup group("007");
    group.defaultUser = " bob";
    group.keyID = key.id;
    group.tmuxDefault = true;
    group.sortIndex = -3;
    group.createdAt = {1e-9};
    const Tag first("b"), second("a");
    Host host(QString("'); DROP TABLE Host; -- 🙂") + QChar::Null + "x", "nas\n", 70000, "root");
    host.authMethodRaw = "future";
    host.keyID = key.id;
    host.groupID = group.id;
    host.tagIDs = {second.id, first.id};
    host.colorHex = "#112233";
    host.tmuxModeRaw = "on";
    host.startCommand = "top";
    host.legacyAlgorithms = true;
    host.detectedOSRaw = "debian";
    host.fontSize = 13.7;
    host.themeName = "Hell";
    host.sortIndex = std::numeric_limits<qint64>::max();
    host.createdAt = {812345678.1234567};
    host.updatedAt = {812345678.1234568};
    host.lastConnectedAt = Date{0};
    const Host plain;
    KnownHost known("[nas]:2222", "ssh-ed25519", "ssh-ed25519 AAAA", "SHA256:y", "tofu");

    context.transaction([&] { add(host), add(plain), add(group), add(first), add(second), add(key), add(known); });
    host.user = "changed";
    context.insert(host);

    EXPECT_THAT(onDisk<Host>(), ElementsAre(host, plain));
    EXPECT_THAT(onDisk<HostGroup>(), ElementsAre(group));
    EXPECT_THAT(onDisk<Tag>(), ElementsAre(first, second));
    EXPECT_THAT(onDisk<SSHKeyRef>(), ElementsAre(key));
    EXPECT_THAT(onDisk<KnownHost>(), ElementsAre(known));
}

TEST_F(ModelContextTest, RemovingARecordClearsTheReferencesToItAndTellsWhatChanged)
{
    const auto key = add(SSHKeyRef("key"));
    const auto tag = add(Tag("tag")), kept = add(Tag("kept"));
    HostGroup group("group");
    group.keyID = key.id;
    Host host;
    host.keyID = key.id;
    host.groupID = add(group).id;
    host.tagIDs = {tag.id, kept.id, kept.id, QUuid::createUuid()};
    add(host);
    signalled.clear();

    context.remove<SSHKeyRef>(key.id);
    EXPECT_THAT(signalled, ElementsAre(ElementsAre(RecordChange{RecordKind::host, host.id, false},
                                                   RecordChange{RecordKind::group, group.id, false},
                                                   RecordChange{RecordKind::key, key.id, true})));
    context.remove<HostGroup>(group.id);
    context.remove<Tag>(tag.id);

    host.keyID = host.groupID = std::nullopt;
    host.tagIDs = {kept.id};
    EXPECT_EQ(context.get<Host>(host.id), host);
    EXPECT_THAT(onDisk<Host>(), ElementsAre(host));
    EXPECT_EQ(context.get<Tag>(kept.id), kept);
}

TEST_F(ModelContextTest, ATransactionTellsOfTheRecordsThatEndDifferentOnly)
{
    const auto changed = add(Host("changed", "a", 22, "")), same = add(Host("same", "b", 22, ""));
    const auto changedBack = add(Host("changed back", "c", 22, "")), removed = add(Host("removed", "d", 22, ""));
    signalled.clear();
    Host added("added", "e", 22, "");
    added.groupID = QUuid::createUuid();
    Host addedAndRemoved("added and removed", "f", 22, "");

    context.transaction([&] {
        add(added), add(same), add(addedAndRemoved);
        context.update<Host>(changedBack.id, [](Host& host) { host.name = "for a moment"; });
        context.update<Host>(changedBack.id, [](Host& host) { host.name = "changed back"; });
        context.update<Host>(changed.id, [](Host& host) { host.port = 2222; });
        context.remove<Host>({removed.id, addedAndRemoved.id});
    });

    EXPECT_THAT(signalled, ElementsAre(ElementsAre(RecordChange{RecordKind::host, changed.id, false},
                                                   RecordChange{RecordKind::host, added.id, false},
                                                   RecordChange{RecordKind::host, removed.id, true})));
    added.groupID.reset();
    EXPECT_THAT(onDisk<Host>(), ElementsAre(context.get<Host>(changed.id).value(), same, changedBack, added));
    EXPECT_EQ(onDisk<Host>(), context.all<Host>());
}

TEST_F(ModelContextTest, ALiveQueryRunsOncePerSaveThatChangedItsTypes)
{
    int refreshes = 0;
    context.observe<Host, HostGroup>(&context, [&] { ++refreshes; });
    const Host host;
    context.transaction([&] { add(host), add(HostGroup("group")); });
    add(Tag("other type"));
    EXPECT_TRUE(context.update<Host>(host.id, [](Host&) {}));
    EXPECT_FALSE(context.update<Host>(QUuid::createUuid(), [](Host& missing) { missing.name = "x"; }));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ModelContextTest, AFailedOrAbandonedTransactionChangesNothing)
{
    const auto host = add(Host("old", "nas", 22, ""));
    const auto other = add(Host("other", "router", 22, ""));
    signalled.clear();
    const auto writes = [&] {
        context.update<Host>(host.id, [](Host& changed) { changed.name = "new"; });
        add(Host("added", "printer", 22, ""));
        context.remove<Host>(other.id);
        context.update<Host>(host.id, [](Host& changed) { changed.port = 2222; });
        add(Tag("written last"));
    };

    EXPECT_THROW(context.transaction([&] { writes(), throw Error("no"); }), Error);
    breakSaving("Tag");
    EXPECT_EQ(thrownBy<StoreError>([&] { context.transaction(writes); }).value().description(),
              "Speichern fehlgeschlagen: kaputt");
    EXPECT_THAT(context.all<Host>(), ElementsAre(host, other));
    EXPECT_EQ(context.get<Host>(other.id), other);
    EXPECT_THAT(context.all<Tag>(), IsEmpty());
    EXPECT_THAT(onDisk<Host>(), ElementsAre(host, other));
    EXPECT_THAT(signalled, IsEmpty());

    // Without a removal, a failure takes back what was changed and added only.
    EXPECT_THROW(context.transaction([&] {
        context.update<Host>(other.id, [](Host& changed) { changed.name = "new"; });
        add(Host("added", "printer", 22, ""));
        throw Error("no");
    }),
                 Error);
    EXPECT_THAT(context.all<Host>(), ElementsAre(host, other));
    EXPECT_EQ(context.get<Host>(other.id), other);

    mendSaving();
    context.transaction(writes);
    EXPECT_EQ(onDisk<Host>().at(0).name, "new");
    EXPECT_EQ(onDisk<Host>().size(), 2);
}

TEST_F(ModelContextTest, AWriteCopiesNoTableThatNothingElseHolds)
{
    // A copy of the rows in every step of a large import took longer than the step itself.
    QList<Host> hosts;
    context.transaction([&] {
        for (int index = 0; index < 1000; ++index)
            hosts.append(add(Host(QString("node%1").arg(index), "nas", 22, "")));
    });
    const auto rows = [&] { return context.all<Host>().constData(); };
    const Host* before = rows();

    context.update<Host>(hosts.at(500).id, [](Host& host) { host.name = "renamed"; });
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(context.get<Host>(hosts.at(500).id)->name, "renamed");

    // One that shares them keeps what it was given.
    const QList<Host> shown = context.all<Host>();
    context.update<Host>(hosts.at(0).id, [](Host& host) { host.name = "renamed"; });
    EXPECT_EQ(shown.first(), hosts.first());
    EXPECT_EQ(context.get<Host>(hosts.at(0).id)->name, "renamed");
}

TEST_F(ModelContextTest, NotesAreSavedWithTheRecordsOfTheirTransactionOnly)
{
    const auto notesOnDisk = [&] { return ModelContainer(folder.path()).mainContext().notes(); };
    context.transaction([&] {
        add(Host("nas", "10.0.0.5", 22, ""));
        context.keepNote("first");
    });
    // Also where the transaction changes no record.
    context.transaction([&] {
        context.keepNote("second");
        context.keepNote("third");
    });
    EXPECT_THAT(notesOnDisk(), ElementsAre("first", "second", "third"));

    breakSaving("Tag");
    EXPECT_THROW(context.transaction([&] { context.keepNote("lost"), add(Tag("x")); }), StoreError);
    EXPECT_THROW(context.transaction([&] { context.keepNote("lost"), throw Error("no"); }), Error);
    mendSaving();
    add(Tag("y"));
    EXPECT_THAT(notesOnDisk(), ElementsAre("first", "second", "third"));

    // Dropped a few at a time, and only those up to the number.
    const qint64 upTo = context.lastNoteNumber();
    context.transaction([&] { context.keepNote("fourth"); });
    EXPECT_TRUE(context.dropNotes(upTo, 2));
    EXPECT_THAT(notesOnDisk(), ElementsAre("third", "fourth"));
    EXPECT_FALSE(context.dropNotes(upTo, 2));
    EXPECT_THAT(notesOnDisk(), ElementsAre("fourth"));

    // A store of an earlier version, which kept none, gains them when it is opened.
    executeOnDisk("DROP TABLE notes");
    ModelContainer reopened(folder.path());
    reopened.mainContext().transaction([&] { reopened.mainContext().keepNote("fifth"); });
    EXPECT_THAT(notesOnDisk(), ElementsAre("fifth"));
}

TEST(ModelContext, ContextsShareAStoreWithoutUndoingEachOther)
{
    ModelContainer container;
    ModelContext& main = container.mainContext();
    ModelContext second(container);
    int changes = 0, saves = 0;
    QObject::connect(&main, &ModelContext::changed, [&] { ++changes; });
    QObject::connect(&main, &ModelContext::saved, [&] { ++saves; });

    const Host host;
    second.insert(host);
    EXPECT_FALSE(main.get<Host>(host.id));
    main.reload();
    EXPECT_EQ(main.get<Host>(host.id), host);
    EXPECT_EQ(std::pair(changes, saves), std::pair(1, 0));

    second.update<Host>(host.id, [](Host& changed) { changed.name = "by second"; });
    main.update<Host>(host.id, [](Host& changed) { changed.user = "by main"; });
    const Host both = ModelContext(container).get<Host>(host.id).value();
    EXPECT_EQ(both.name + ", " + both.user, "by second, by main");
    EXPECT_THAT(ModelContainer().mainContext().all<Host>(), IsEmpty());
}

TEST_F(ModelContextTest, AStoreThatCannotBeReadIsRefusedAndLeftAlone)
{
    executeOnDisk("PRAGMA user_version = 20000");
    EXPECT_EQ(errorTextOf([&] { ModelContainer(folder.path()); }),
              "Datenbank lässt sich nicht öffnen: Sie stammt von einer neueren Version von Quillmoor.");

    const QByteArray garbage(4096, 'x');
    writeFile(folder.filePath("other/Quillmoor.store"), garbage);
    EXPECT_EQ(errorTextOf([&] { ModelContainer(folder.filePath("other")); }),
              "Datenbank lässt sich nicht öffnen: Die Datei ist beschädigt.");
    EXPECT_EQ(readRegularFile(folder.filePath("other/Quillmoor.store")), garbage);
}

namespace {

constexpr int hostsPerSave = 200;

/// Each save adds a tag and writes the number of tags into every host. A byte on the pipe follows it.
[[noreturn]] void saveForEver(const QString& folder, int pipe)
{
    ModelContainer container(folder);
    ModelContext& context = container.mainContext();
    do {
        context.transaction([&] {
            context.insert(Tag("save"));
            QList<Host> hosts = context.all<Host>();
            hosts.resize(hostsPerSave);
            for (Host& host : hosts) {
                host.sortIndex = context.all<Tag>().size();
                host.startCommand = QString::number(host.sortIndex).repeated(500);
                context.insert(host);
            }
        });
    } while (::write(pipe, "s", 1) == 1);
    ::_exit(1);
}

} // namespace

TEST(ModelContext, AProcessKilledDuringSavesLeavesWholeSavesOnly)
{
    const QTemporaryDir folder;
    qint64 confirmed = 0;
    for (int round = 0; round < 25; ++round) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const UniqueFd reading(ends[0]);
        const pid_t child = ::fork();
        if (child == 0)
            saveForEver(folder.path(), ends[1]);
        ::close(ends[1]);
        ASSERT_GT(child, 0);
        confirmed += readUpTo(reading, 1, "pipe").size();
        std::this_thread::sleep_for(round * 1100us);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
        confirmed += readUpTo(reading, 1 << 20, "pipe").size();

        ModelContainer container(folder.path());
        const qint64 saves = container.mainContext().all<Tag>().size();
        ASSERT_GE(saves, confirmed);
        ASSERT_EQ(std::ranges::count(container.mainContext().all<Host>(), saves, &Host::sortIndex), hostsPerSave);
        confirmed = saves;
    }
}

} // namespace qm::test
