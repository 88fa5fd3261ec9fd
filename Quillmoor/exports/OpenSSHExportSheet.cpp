/*
 * Lets the user choose hosts, optionally with their private keys, and writes them as an OpenSSH
 * folder. The selection lives in m_selectedIDs; the switches, the block buttons and the count are
 * brought in line with it, and refresh derives what is visible and whether the export may start.
 * An export goes from build through offer, where the target is settled, to save. Building and
 * writing run in the background, while the widgets are touched in the callbacks. A change to hosts
 * or groups in the store rebuilds the list but keeps the selection.
 */
#include "Quillmoor/exports/OpenSSHExportSheet.h"

#include "Quillmoor/exports/NewPassword.h"
#include "Quillmoor/exports/VaultService.h"
#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/run/UITestFiles.h"
#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/ui/Alerts.h"
#include "Quillmoor/ui/FileDialogs.h"
#include "Quillmoor/ui/Form.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/ShownText.h"
#include "Quillmoor/ui/Switch.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QDir>

#include <algorithm>

namespace qm {
namespace {

// The hosts and the passphrase come by value, because the coroutine is suspended while the sheet
// goes on. The context is a reference and has to outlive the task.
QCoro::Task<OpenSSHExport::Result> buildFolder(QList<Host> hosts, std::optional<Secret> passphrase,
                                               const ModelContext& context)
{
    const QList<OpenSSHExport::HostEntry> entries = VaultService::openSSHHostEntries(hosts, context);
    auto reading = VaultService::openSSHKeyEntries(hosts, passphrase.has_value(), context);
    const QList<OpenSSHExport::KeyEntry> keys = co_await reading;
    // The worker gets copies of the entries and does not touch the context.
    auto building = inBackground([entries, keys, passphrase] {
        return OpenSSHExport::build(entries, keys, passphrase, Date::now(), ThisRun::deviceName());
    });
    co_return co_await building;
}

QBoxLayout* hostTitle(const Host& host, const ModelContext& context)
{
    // Shows the user that is in effect for the host, not just one stored in it: user anna and
    // address web1 give anna@web1, and without a user it is web1 alone.
    const QString user = effectiveSettings(host, context).user;
    const QString login = user.isEmpty() ? host.address : user + '@' + host.address;
    return vbox(1, {new Label(host.displayName()), new Label(login, uiFont(FontSize::caption), Palette::secondary)});
}

} // namespace

OpenSSHExportSheet::OpenSSHExportSheet(QWidget* owner, ModelContext& context)
    : VaultSheet(owner, Tr::tr("OpenSSH-Export"), "opensshexport", 560),
      m_context(context),
      m_hostSections(vbox(16)),
      m_count(new Label({}, uiFont(), Palette::secondary))
{
    auto* form = new Form;
    form->add(m_hostSections);
    addKeyRows(*form->addSection(Tr::tr("Private Keys")));
    footer()->insertWidget(0, m_count);
    showPage(form);
    m_export = named(addDefaultButton(Tr::tr("Exportieren …"), [this] { build(); }), "go");

    // All hosts known at the opening start out selected. One that is added to the store later is
    // not in the set and appears switched off.
    for (const QList<Host> hosts = context.all<Host>(); const Host& host : hosts)
        m_selectedIDs.insert(host.id);
    // Comes after the form, the count and the export button, since listHosts ends in refresh,
    // which uses them all.
    listHosts();
    context.observe<Host, HostGroup>(this, [this] { listHosts(); });
}

void OpenSSHExportSheet::listHosts()
{
    m_hosts = m_context.all<Host>();
    std::ranges::stable_sort(m_hosts, naturalOrder(), &Host::displayName);
    QMap<QString, QList<Host>> byGroup;
    for (const Host& host : std::as_const(m_hosts)) {
        const std::optional<HostGroup> group = m_context.get<HostGroup>(host.groupID);
        // A host without a group, or whose group is not found, lands under the empty name. Groups
        // of the same name share one section.
        byGroup[group ? group->name : QString()].append(host);
    }
    QStringList names = byGroup.keys();
    std::ranges::stable_sort(names, naturalOrder());
    // Moves the empty name to the end and keeps the order of the rest: "", Büro, Web becomes Büro,
    // Web, "".
    std::ranges::stable_partition(names, [](const QString& name) { return !name.isEmpty(); });

    // The blocks and the switches point to widgets of the old sections, so all three are emptied
    // together before new ones are made.
    clearLayout(m_hostSections);
    m_blocks.clear();
    m_hostSwitches.clear();
    for (const QString& name : std::as_const(names))
        m_hostSections->addWidget(hostSection(name, byGroup[name]));
    OpenSSHExportSheet::refresh();
}

FormSection* OpenSSHExportSheet::hostSection(const QString& groupName, const QList<Host>& hosts)
{
    QSet<QUuid> ids;
    for (const Host& host : hosts)
        ids.insert(host.id);
    // contains with a set asks whether all of its ids are selected. With 2 of 3 hosts on, a click
    // therefore selects the third as well; only a full block is switched off. The test runs at the
    // click, so it sees the selection of that moment.
    auto* allOrNone = new Button(
        {}, [this, ids] { select(ids, !m_selectedIDs.contains(ids)); }, Button::Role::Plain);
    allOrNone->setCompact();
    m_blocks.append({ids, allOrNone});

    auto* section = new FormSection(groupName.isEmpty() ? Tr::tr("Ohne Gruppe") : groupName, allOrNone);
    for (const Host& host : hosts) {
        Switch* control = named(new Switch(m_selectedIDs.contains(host.id)), "host." + host.displayName());
        control->setAccessibleName(host.displayName());
        // Listens to clicked and not to toggled, because select itself calls setChecked and would
        // otherwise be started again by its own work.
        connect(control, &Switch::clicked, this, [this, id = host.id](bool isOn) { select({id}, isOn); });
        section->add(hbox(12, {stretched(hostTitle(host, m_context)), control}));
        m_hostSwitches.insert(host.id, control);
    }
    return section;
}

void OpenSSHExportSheet::addKeyRows(FormSection& section)
{
    m_withKeys = named(section.addSwitch(Tr::tr("Private Keys mitexportieren")), "withKeys");
    m_keysNote = section.addNote();

    m_passphrase = named(new PasswordField(Tr::tr("Passphrase")), "passphrase");
    m_repeated = named(new PasswordField(Tr::tr("Wiederholen")), "repeat");
    // Keeps the whole rows and not just the fields, so that refresh hides each with everything
    // around it.
    m_passphraseRows = {section.add(m_passphrase), section.add(m_repeated)};
    m_passphraseProblem = section.addNote({}, Palette::orange);

    m_adminWarning = new SymbolLabel("exclamationmark.triangle.fill", {}, uiFont(), Palette::orange);
    named(m_adminWarning->label(), "adminWarning");
    m_adminConfirmed = named(new Switch, "adminConfirm");
    m_adminRows = {section.add(m_adminWarning),
                   section.addRow(Tr::tr("Trotzdem mit Keys exportieren"), m_adminConfirmed)};

    for (const Switch* control : {m_withKeys, m_adminConfirmed})
        connect(control, &Switch::toggled, this, &OpenSSHExportSheet::refresh);
    for (const PasswordField* field : {m_passphrase, m_repeated})
        connect(field, &QLineEdit::textChanged, this, &OpenSSHExportSheet::refresh);
}

void OpenSSHExportSheet::select(const QSet<QUuid>& ids, bool isSelected)
{
    if (isSelected)
        m_selectedIDs += ids;
    else
        m_selectedIDs -= ids;
    // Each id must have a switch in the present list. That holds for the callers here, which take
    // their ids from the sections that were built last.
    for (const QUuid& id : ids)
        m_hostSwitches[id]->setChecked(isSelected);
    refresh();
}

// Starts from the current hosts, so the id of a deleted host that is still in the set has no
// effect. The result has the order of the list.
QList<Host> OpenSSHExportSheet::selectedHosts() const
{
    QList<Host> hosts = m_hosts;
    hosts.removeIf([this](const Host& host) { return !m_selectedIDs.contains(host.id); });
    return hosts;
}

// Recomputes the state of the whole sheet from the selection and the fields, so it can be called
// after any change and in any order.
void OpenSSHExportSheet::refresh()
{
    const QList<Host> hosts = selectedHosts();
    m_count->setText(Tr::tr("%1 von %2 Hosts").arg(hosts.size()).arg(m_hosts.size()));
    for (const Block& block : std::as_const(m_blocks))
        block.allOrNone->setTitle(m_selectedIDs.contains(block.ids) ? Tr::tr("Keine") : Tr::tr("Alle"));

    const bool withKeys = m_withKeys->isChecked();
    const NewPassword passphrase{m_passphrase->text(), m_repeated->text()};
    m_keysNote->setText(withKeys
                            ? Tr::tr("Die Keys werden mit einer eigenen OpenSSH-Passphrase verschlüsselt (ssh fragt "
                                     "beim Verbinden danach).")
                            : Tr::tr("Ohne Keys steht in der config nur, welcher Key in Quillmoor genutzt wird."));
    for (QWidget* row : std::as_const(m_passphraseRows))
        row->setVisible(withKeys);
    m_passphraseProblem->setTextOrHide(withKeys ? passphrase.problem() : QString());

    // Access as an admin matters only when keys go along; without them the list stays empty, which
    // hides the warning and its switch.
    const QStringList admins =
        withKeys ? OpenSSHExport::adminAccess(VaultService::openSSHHostEntries(hosts, m_context)) : QStringList();
    m_adminWarning->label()->setText(
        Tr::tr("Admin-Zugänge in der Auswahl: %1. Deren Keys verlassen damit dieses Gerät.").arg(shownTexts(admins)));
    for (QWidget* row : std::as_const(m_adminRows))
        row->setVisible(!admins.isEmpty());

    // With keys, a valid passphrase is enough as long as no admin access is selected; otherwise
    // the switch for it must be on as well.
    const bool keysMayLeave = passphrase.isValid() && (admins.isEmpty() || m_adminConfirmed->isChecked());
    // An export without keys ignores the passphrase and the admin switch. No host selected or work
    // in progress blocks it in either case.
    m_export->setEnabled(!hosts.isEmpty() && !isWorking() && (!withKeys || keysMayLeave));
}

void OpenSSHExportSheet::build()
{
    // No passphrase means no keys: buildFolder reads the choice from whether there is a value.
    const std::optional<Secret> passphrase =
        m_withKeys->isChecked() ? std::optional(m_passphrase->secret()) : std::nullopt;
    perform(buildFolder(selectedHosts(), passphrase, m_context),
            [this](const OpenSSHExport::Result& result) { offer(result); });
}

void OpenSSHExportSheet::offer(const OpenSSHExport::Result& result)
{
    // A UI test skips the folder dialog and writes to a given folder; its message lists the files
    // that were made.
    if (ThisRun::isUITest())
        return save(result, uiTestOpenSSHFolder(), Tr::tr("Erstellt: %1").arg(result.files.keys().join(", ")));
    // The result is copied into the callback, as the dialog may answer long after this method has
    // returned.
    chooseFolder(this, {.title = Tr::tr("Ordner „quillmoor“ anlegen in"), .showsHidden = true},
                 [this, result](const QString& folder) { saveInside(folder, result); });
}

void OpenSSHExportSheet::saveInside(const QString& folder, const OpenSSHExport::Result& result)
{
    const QString path = QDir(folder).filePath(OpenSSHExport::folderName);
    // Shared by both ways on: run at once when the path is free, or handed to the question and run
    // when the user confirms.
    const auto write = [this, result, path] {
        save(result, path, Tr::tr("Gespeichert: %1").arg(OpenSSHExport::folderName));
    };
    if (!QFileInfo::exists(path))
        return write();
    askToConfirm(
        this,
        {.title = Tr::tr("Ordner ersetzen?"),
         .message = Tr::tr("%1 gibt es schon. Alle Dateien darin werden durch diesen Export ersetzt.").arg(path),
         .confirm = Tr::tr("Ersetzen"),
         .confirmIdentifier = "opensshexport.replace"},
        write);
}

void OpenSSHExportSheet::save(const OpenSSHExport::Result& result, const QString& path, const QString& message)
{
    // Runs on a worker, so it captures copies and not the sheet. The message travels through as
    // the result and reaches the callback only after the writing.
    const auto write = [result, path, message] {
        VaultService::writeOpenSSHFolder(result, path);
        return message;
    };
    perform(inBackground(write), [this](const QString& done) {
        // The sheet now turns to its closing page, so a later change in the store must no longer
        // rebuild the list of hosts.
        m_context.disconnect(this);
        const QString advice = Tr::tr("Ordner nach ~/.ssh/quillmoor kopieren und in ~/.ssh/config die Zeile „Include "
                                      "~/.ssh/quillmoor/config“ eintragen.");
        showDone(done, {paragraph(advice, uiFont(FontSize::callout), Palette::secondary)});
    });
}

} // namespace qm
