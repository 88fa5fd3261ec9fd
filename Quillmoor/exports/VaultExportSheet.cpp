/*
 * Leads from a choice of contents and a new password to one encrypted file. The constructor builds
 * both sections, and refresh() then keeps the notes and the button in step with m_selected and the
 * two password fields. encrypt() starts seal(), which gathers the payload and encrypts it in the
 * background. Only the finished bytes reach offer(), which settles the path, and save() writes
 * them and shows the closing page.
 */
#include "Quillmoor/exports/VaultExportSheet.h"

#include "Quillmoor/exports/NewPassword.h"
#include "Quillmoor/exports/VaultService.h"
#include "Quillmoor/run/ThisRun.h"
#include "Quillmoor/run/UITestFiles.h"
#include "Quillmoor/ui/FileDialogs.h"
#include "Quillmoor/ui/Form.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/vault/Korvalune.h"

#include <QDate>
#include <QFileInfo>

namespace qm {

// Carries the finished file between the steps. skipped names the records whose secrets could not
// be read; hosts counts those in the payload, which is 0 when only passwords were chosen.
struct VaultExportSheet::Sealed {
    QByteArray file;
    qsizetype hosts = 0;
    QStringList skipped;
};

VaultExportSheet::VaultExportSheet(QWidget* owner, ModelContext& context)
    : VaultSheet(owner, Tr::tr("Exportieren"), "vaultexport", 520),
      m_context(context),
      m_progress(new Label(Tr::tr("Verschlüsseln …"), uiFont(), Palette::secondary))
{
    auto* form = new Form;
    addContentRows(*form->addSection(Tr::tr("Inhalt")));
    addPasswordRows(*form->addSection(Tr::tr("Passwort")));
    showPage(form);
    m_export = named(addDefaultButton(Tr::tr("Exportieren …"), [this] { encrypt(); }), "go");
    footer()->insertWidget(1, m_progress);
    // Comes last because refresh() uses the notes, the fields and m_export, which the lines above
    // create.
    VaultExportSheet::refresh();
}

QString VaultExportSheet::defaultFileName(const QString& deviceName, QDate date)
{
    // A character that is a letter or number keeps its accents and marks; any other becomes one hyphen.
    QString device;
    // Only the first code point of each character is tested, so "Büro 7/a" becomes "Büro-7-a".
    for (const QString& character : characters(deviceName.normalized(QString::NormalizationForm_C)))
        device += QChar::isLetterOrNumber(character.toUcs4().first()) ? character : QString('-');
    return "Quillmoor-" + device + '-' + date.toString(Qt::ISODate);
}

void VaultExportSheet::addContentRows(FormSection& section)
{
    for (const VaultContent kind : allVaultContents)
        addContentSwitch(section, kind, m_selected);
    m_secretsWarning =
        section.addNote(Tr::tr("Die Datei enthält dann Geheimnisse. Wähle ein langes Passwort (z. B. vier "
                               "zufällige Wörter) und bewahre die Datei sicher auf."),
                        Palette::orange);
    section.addNote(Tr::tr("Der Geräteschlüssel (Secure Enclave) ist nie dabei."));
}

void VaultExportSheet::addPasswordRows(FormSection& section)
{
    m_password = named(new PasswordField(Tr::tr("Passwort")), "password");
    m_repeated = named(new PasswordField(Tr::tr("Wiederholen")), "repeat");
    m_password->setReturnAction([this] { m_repeated->setFocus(); });
    for (PasswordField* field : {m_password, m_repeated}) {
        section.add(field);
        // The two entries are judged as a pair, so a change in either one has to rerun refresh().
        connect(field, &QLineEdit::textChanged, this, &VaultExportSheet::refresh);
    }
    m_passwordProblem = section.addNote({}, Palette::orange);
    section.addNote(Tr::tr("Ohne dieses Passwort lässt sich die Datei nicht mehr öffnen."));
}

void VaultExportSheet::refresh()
{
    const NewPassword password{m_password->text(), m_repeated->text()};
    m_secretsWarning->setVisible(m_selected.contains(VaultContent::privateKeys) ||
                                 m_selected.contains(VaultContent::passwords));
    // An empty first field gets no complaint, so the untouched form shows none; the button below
    // still depends on isValid().
    m_passwordProblem->setTextOrHide(password.text.isEmpty() ? QString() : password.problem());
    m_progress->setVisible(isWorking());
    m_export->setEnabled(!m_selected.empty() && password.isValid() && !isWorking());
}

// The password comes by value since the coroutine outlives the call, while context is only
// referred to and must live until the payload is gathered.
QCoro::Task<VaultExportSheet::Sealed> VaultExportSheet::seal(VaultContents kinds, Secret password,
                                                             const ModelContext& context)
{
    auto gathering = VaultService::exportPayload(kinds, context);
    const VaultService::Export gathered = co_await gathering;
    auto sealing = inBackground([gathered, password] {
        return Sealed{Korvalune::seal(gathered.payload, password), gathered.payload.hosts.size(), gathered.skipped};
    });
    co_return co_await sealing;
}

void VaultExportSheet::encrypt()
{
    perform(seal(m_selected, m_password->secret(), m_context), [this](const Sealed& sealed) { offer(sealed); });
}

void VaultExportSheet::offer(const Sealed& sealed)
{
    if (ThisRun::isUITest())
        return save(sealed, uiTestVaultFile(), Tr::tr(" (%1 Hosts)").arg(sealed.hosts));
    const QString name = defaultFileName(ThisRun::deviceName(), QDate::currentDate()) + '.' + Korvalune::fileExtension;
    chooseFileToSave(this, {.title = Tr::tr("Exportieren"), .name = name, .extension = Korvalune::fileExtension},
                     [this, sealed](const QString& path) { save(sealed, path, {}); });
}

void VaultExportSheet::save(const Sealed& sealed, const QString& path, const QString& remark)
{
    // The lambda holds its own copies of the bytes and the path because it runs on another thread.
    const auto write = [file = sealed.file, path] {
        writeAtomically(path, file);
        return QFileInfo(path).fileName();
    };
    perform(inBackground(write), [this, skipped = sealed.skipped, remark](const QString& name) {
        QList<QWidget*> details;
        // Unreadable secrets do not stop the export: the file is saved without them, and their
        // owners are named here.
        if (!skipped.isEmpty())
            details.append(warningLine(Tr::tr("Nicht lesbar und daher nicht enthalten: %1").arg(skipped.join(", "))));
        showDone(Tr::tr("Gespeichert: %1").arg(name) + remark, details);
    });
}

} // namespace qm
