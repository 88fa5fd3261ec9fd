/*
 * Takes the user through an import page by page: choose a file, see its header, decrypt it,
 * preview the changes, apply them, read the report. Each slow step goes through perform(), whose
 * callback opens the next one. m_file holds the encrypted bytes until showPlan(), and m_opened
 * holds the payload and the local snapshot from there until showReport(). refresh() derives the
 * state of the buttons and the preview from these members, so it must run after a page has created
 * its controls.
 */
#include "Quillmoor/exports/VaultImportSheet.h"

#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/run/UITestFiles.h"
#include "Quillmoor/ui/FileDialogs.h"
#include "Quillmoor/ui/Form.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/ShownText.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/vault/Korvalune.h"

#include <QDateTime>
#include <QFileInfo>

#include <malloc.h>

namespace qm {
namespace {

Label* valueLabel(const QString& text)
{
    return new Label(text, uiFont(), Palette::secondary);
}

/// A value that may be longer than its row.
Label* addLongValue(FormSection& section, const QString& title, const QString& text)
{
    Label* value = valueLabel(text);
    value->setWrapping(3);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A value that wraps would come closer to the row's edges than a single line does.
    value->setContentsMargins(0, 3, 0, 3);
    section.addRow(title, stretched(value));
    return value;
}

// Zero counts are left out and a count of one has its own wording: 1 new and 12 unchanged hosts
// give "1 neuer Host · 12 unverändert". With nothing to count the text is empty.
QString summaryOf(const VaultService::ImportReport& report)
{
    struct Count {
        int count;
        QString one;
        QString many;
    };
    const Count counts[] = {
        {report.newHosts, Tr::tr("1 neuer Host"), Tr::tr("%1 neue Hosts")},
        {report.updatedHosts, Tr::tr("1 aktualisiert"), Tr::tr("%1 aktualisiert")},
        {report.unchangedHosts, Tr::tr("1 unverändert"), Tr::tr("%1 unverändert")},
        {report.newGroups, Tr::tr("1 neue Gruppe"), Tr::tr("%1 neue Gruppen")},
        {report.newTags, Tr::tr("1 neuer Tag"), Tr::tr("%1 neue Tags")},
        {report.newKeys, Tr::tr("1 neuer Key"), Tr::tr("%1 neue Keys")},
        {report.newKnownHosts, Tr::tr("1 neuer Known Host"), Tr::tr("%1 neue Known Hosts")},
        {report.passwords, Tr::tr("1 Passwort"), Tr::tr("%1 Passwörter")},
        {report.settings, Tr::tr("1 Einstellung"), Tr::tr("%1 Einstellungen")},
    };
    QStringList parts;
    for (const auto& [count, one, many] : counts) {
        if (count > 0)
            parts.append(count == 1 ? one : many.arg(count));
    }
    return parts.join(" · ");
}

} // namespace

// What the background read hands to showHeader(). The header is read from the bytes alone, before
// any password is asked for.
struct VaultImportSheet::File {
    QString name;
    QByteArray bytes;
    Korvalune::Header header;
};

VaultImportSheet::VaultImportSheet(QWidget* owner, ModelContext& context)
    : VaultSheet(owner, Tr::tr("Importieren"), "vaultimport", 520),
      m_context(context)
{
    showChoice();
    VaultImportSheet::refresh();
}

void VaultImportSheet::reject()
{
    // refresh() disables the cancel button by the same test; this also stops a reject that comes
    // another way, so the sheet stays until the records are written.
    if (!isApplying())
        VaultSheet::reject();
}

void VaultImportSheet::showChoice()
{
    const auto choose = [this] {
        chooseFileToOpen(this, {.title = Tr::tr("Importieren"), .extension = Korvalune::fileExtension},
                         [this](const QString& path) { load([path] { return path; }); });
    };
    Button* chooser = named(new Button(Tr::tr("Datei wählen …"), choose), "file");
    // Stays null outside a UI test, so hbox() below has to accept a null entry.
    Button* testFile = nullptr;
    if (ThisRun::isUITest())
        testFile = named(new Button(Tr::tr("Testdatei"), [this] { load(uiTestVaultFile); }), "testfile");
    Label* hint =
        paragraph(Tr::tr("Wähle eine .korvalune-Datei. Danach siehst du, was dazukommt, bevor etwas geändert wird."),
                  uiFont(), Palette::secondary);
    showPage(boxed(vbox(12, {hint, hbox(8, {chooser, testFile, Stretch()})})));
}

void VaultImportSheet::load(const std::function<QString()>& path)
{
    if (isWorking())
        return;
    // path() is called on the background thread, and twice, so it must touch no widget and give
    // the same answer both times.
    const auto read = [path] {
        const QByteArray bytes = Korvalune::readFile(path());
        return File{QFileInfo(path()).fileName(), bytes, Korvalune::readHeader(bytes)};
    };
    perform(inBackground(read), [this](const File& file) { showHeader(file); });
}

void VaultImportSheet::showHeader(const File& file)
{
    // decrypt() works on these bytes, so the file is not read again and may change or vanish on
    // disk meanwhile.
    m_file = file.bytes;
    QStringList titles;
    for (const VaultContent kind : file.header.contents)
        titles.append(title(kind));

    auto* form = new Form;
    FormSection& facts = *form->addSection(Tr::tr("Datei"));
    addLongValue(facts, Tr::tr("Name"), shownText(file.name));
    addLongValue(facts, Tr::tr("Erstellt"),
                 germanLocale().toString(file.header.created.toDateTime(), "d. MMM yyyy, HH:mm"));
    if (!file.header.device.isEmpty())
        addLongValue(facts, Tr::tr("Gerät"), shownText(file.header.device));
    named(addLongValue(facts, Tr::tr("Inhalt"), titles.join(", ")), "contents");

    m_password = named(new PasswordField(Tr::tr("Passwort der Datei")), "password");
    connect(m_password, &QLineEdit::textChanged, this, &VaultImportSheet::refresh);
    form->addSection(Tr::tr("Passwort"))->add(m_password);
    showPage(form);
    m_decrypt = named(addDefaultButton(Tr::tr("Entschlüsseln"), [this] { decrypt(); }), "decrypt");
    m_password->setFocus();
    // The password field is still empty, so this leaves the decrypt button disabled until
    // something is typed.
    refresh();
}

void VaultImportSheet::decrypt()
{
    // The lambda has its own copies because it runs on another thread. m_file and m_password stay
    // in place until showPlan(), so decrypting can be tried again from the same page.
    const auto open = [file = m_file, password = m_password->secret()] {
        VaultPayload payload = Korvalune::open(file, password);
        // Reading a large file leaves many small pieces behind in the heaps, between the records that are kept.
        ::malloc_trim(0);
        return payload;
    };
    perform(inBackground(open), [this](const VaultPayload& payload) { compare(payload); });
}

void VaultImportSheet::compare(const VaultPayload& payload)
{
    // Only the kinds in the file are asked about, which spares the keyring a question about
    // secrets that the file does not hold.
    perform(VaultService::localSnapshot(m_context, payload.contents), [this, payload](const VaultMerge::Local& local) {
        showPlan({payload, local});
    });
}

void VaultImportSheet::showPlan(Opened opened)
{
    // Done before the page with the field is replaced: refresh() checks m_password for null, and a
    // late textChanged must not call into this sheet any more.
    std::exchange(m_password, nullptr)->disconnect(this);
    // The file is not opened again, and a large one is worth its memory to the import.
    m_file = {};
    m_opened = std::move(opened);
    // Everything the file holds is selected at first, and switches appear below for just these
    // kinds.
    m_selected = m_opened->payload.contents;

    auto* form = new Form;
    FormSection& kinds = *form->addSection(Tr::tr("Übernehmen"));
    for (const VaultContent kind : m_opened->payload.contents)
        addContentSwitch(kinds, kind, m_selected);
    m_preview = vbox(16);
    form->add(m_preview);
    showPage(form);
    m_apply = named(addDefaultButton(Tr::tr("Übernehmen"), [this] { apply(); }), "apply");
    // Needs m_opened, m_preview and m_apply, all set above; it counts the changes and fills the
    // empty preview.
    refresh();
}

FormSection* VaultImportSheet::previewSection(const Preview& preview) const
{
    auto* section = new FormSection(Tr::tr("Vorschau"));
    if (preview.isEmpty) {
        const QString text = Tr::tr("Nichts Neues: Dieses Gerät hat schon alles (oder einen neueren Stand).");
        section->add(named(paragraph(text, uiFont(), Palette::secondary), "nothing"));
    }
    // The counts are read by position, so the calls below must keep the order in which refresh()
    // fills the list. The pointer advances even past a zero, which gets no row: 2, 0, 5 shows two
    // new hosts and five unchanged ones.
    const auto* count = preview.counts.begin();
    const auto addCount = [&](const QString& title, const char* key) {
        if (const qsizetype value = *count++; value > 0)
            section->addRow(title, named(valueLabel(QString::number(value)), QString("plan.") + key));
    };
    addCount(Tr::tr("Neue Hosts"), "newHosts");
    addCount(Tr::tr("Aktualisiert (neuerer Stand)"), "updatedHosts");
    addCount(Tr::tr("Unverändert"), "unchangedHosts");
    addCount(Tr::tr("Neue Gruppen"), "newGroups");
    addCount(Tr::tr("Neue Tags"), "newTags");
    addCount(Tr::tr("Neue Keys"), "newKeys");
    addCount(Tr::tr("Neue Known Hosts"), "newKnownHosts");
    addCount(Tr::tr("Passwörter"), "passwords");
    addCount(Tr::tr("Einstellungen"), "settings");
    return section;
}

FormSection* VaultImportSheet::remarksSection(const Preview& preview) const
{
    // Without conflicts or missing keys there is no section at all, and refresh() passes the null
    // on to append().
    if (preview.conflicts.isEmpty() && preview.missingKeys.isEmpty())
        return nullptr;
    auto* section = new FormSection(Tr::tr("Hinweise"));
    const auto addRemark = [&](const char* symbol, const QString& text, const QStringList& names, const char* key) {
        if (names.isEmpty())
            return;
        auto* remark = new SymbolLabel(symbol, text.arg(shownTexts(names)), uiFont(), Palette::orange);
        named(remark->label(), key);
        section->add(remark);
    };
    addRemark("lock.trianglebadge.exclamationmark",
              Tr::tr("Widersprüchliche Host-Keys, diese Hosts werden gesperrt: %1. Klären unter Known Hosts."),
              preview.conflicts, "conflicts");
    addRemark("key.slash", Tr::tr("Keys fehlen auf diesem Gerät: %1. Die betroffenen Hosts brauchen danach einen Key."),
              preview.missingKeys, "missingKeys");
    return section;
}

void VaultImportSheet::apply()
{
    // The flag is set before the payload is moved away, so a second click ends here and refresh()
    // no longer counts from the emptied payload. The import takes a fresh snapshot instead of
    // using m_opened->local, so its report can differ from the preview if records changed in
    // between.
    if (std::exchange(m_isHandedOver, true))
        return;
    // Once planned, the payload is let go of: a large one would otherwise be held beside its records. After a failed
    // save the file is imported anew, which adds what is still missing.
    perform(VaultService::importPayload(std::move(m_opened->payload), m_selected, m_context),
            [this](const VaultService::ImportReport& report) { showReport(report); });
}

void VaultImportSheet::showReport(const VaultService::ImportReport& report)
{
    // With m_opened empty, refresh() returns before it reaches the preview. m_preview is cleared
    // as well, since showDone() ends the page it belonged to.
    m_opened.reset();
    m_previewed.reset();
    m_preview = nullptr;

    QList<QWidget*> details{named(paragraph(summaryOf(report)), "summary")};
    if (!report.lockedPatterns.isEmpty())
        details << warningLine(Tr::tr("Gesperrt (Host-Key-Widerspruch): %1").arg(shownTexts(report.lockedPatterns)));
    if (!report.missingKeys.isEmpty())
        details << warningLine(Tr::tr("Fehlende Keys: %1").arg(shownTexts(report.missingKeys)));
    if (report.keptAppLock)
        details << named(
            warningLine(Tr::tr("Die App-Sperre bleibt an, ausschalten nur unter Einstellungen → Allgemein.")),
            "appLockKept");
    // These are single items that could not be stored; the rest of the import went through, so
    // they stand beside the summary.
    for (const QString& failure : report.failures)
        details << paragraph(shownText(failure), uiFont(FontSize::callout), Palette::red);
    showDone(Tr::tr("Import abgeschlossen"), details);
}

void VaultImportSheet::refresh()
{
    cancelButton()->setEnabled(!isApplying());
    if (m_decrypt)
        m_decrypt->setEnabled(m_password && !m_password->text().isEmpty() && !isWorking());
    if (!m_opened || !m_apply)
        return;

    // Counting a large file is costly and refresh() runs often, so the preview is renewed only
    // when the selection differs from the one it was made for. Turning one switch off counts anew;
    // a mere change of isWorking() does not. After the handover the payload is gone and the last
    // preview stays.
    if (!m_isHandedOver && (!m_previewed || m_previewed->selected != m_selected)) {
        const VaultMerge::Counts counts = VaultMerge::count(m_opened->payload, m_opened->local, m_selected);
        // The order of the nine counts must match the addCount() calls in previewSection(), which
        // tell them apart by position alone.
        m_previewed = {m_selected,
                       counts.isEmpty(),
                       {counts.newHosts, counts.updatedHosts, counts.unchangedHosts, counts.newGroups, counts.newTags,
                        counts.newKeys, counts.newKnownHosts, counts.passwords, counts.settings},
                       counts.newlyConflicted,
                       counts.missingKeys};
        // The old sections go first, or each change of the selection would add another preview
        // below the last.
        clearLayout(m_preview);
        append(m_preview, previewSection(*m_previewed));
        append(m_preview, remarksSection(*m_previewed));
        // Planning leaves many small pieces in the heap, which the import would otherwise begin with.
        ::malloc_trim(0);
    }
    // The handover is tested first, so m_previewed is read only when the block above has made sure
    // that it is set.
    m_apply->setEnabled(!m_isHandedOver && !m_previewed->isEmpty && !isWorking());
}

} // namespace qm
