/*
 * Imports a private key in two stages: a preview while the text changes, and a real opening with
 * the passphrase on import. Both ways in meet in m_text, as a chosen file only fills that field
 * and its textChanged signal runs inspectText(). importKey() takes the text afresh instead of
 * using the preview's result, opens it on a worker and then stores it through KeyService. A
 * failure leaves the sheet open for another try.
 */
#include "Quillmoor/keyviews/KeysImportSheet.h"

#include "Quillmoor/keys/KeyService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/ui/FileDialogs.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Spinner.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/StandardFolders.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"

#include <QFileInfo>
#include <QPlainTextEdit>

namespace qm {
namespace {

constexpr qint64 keyFileLimit = 1 << 20;

/// The file's name without its last extension. A leading dot starts a hidden name, not an extension.
QString keyName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // "work.pem" gives "work" and "a.b.key" gives "a.b". For ".pem" the dot is at 0 and for
    // "id_rsa" the result is -1, so both names stay whole.
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

KeysImportSheet::KeysImportSheet(ModelContext& context, QWidget* owner)
    : Sheet(owner, Tr::tr("Key importieren")),
      m_context(context),
      m_text(new QPlainTextEdit),
      m_summary(new Label({}, monoFont(FontSize::caption), Palette::secondary)),
      m_inspectError(note({}, Palette::red)),
      m_passphrase(new PasswordField(Tr::tr("Passphrase"))),
      m_name(new TextField(Tr::tr("Name"))),
      m_spinner(new Spinner)
{
    m_text->setFont(monoFont(FontSize::caption));
    m_text->setWordWrapMode(QTextOption::WrapAnywhere);
    m_text->setFixedHeight(140);
    m_text->setTabChangesFocus(true);
    // Set before the signals are connected, because updateImportButton() needs m_import, which is
    // still null here.
    m_name->setText(Tr::tr("Importierter Key"));
    auto* choose = identify(new Button(Tr::tr("Datei wählen …"), [this] { chooseFile(); }), "keyimport.file");

    append(body(),
           vbox(16, {aligned(choose, Qt::AlignLeft),
                     vbox(6, {note(Tr::tr("Oder Key einfügen")), m_text, m_summary, m_inspectError, m_passphrase}),
                     vbox(6, {note(Tr::tr("Name")), m_name}),
                     paragraph(Tr::tr("Der Key wird im Schlüsselbund dieses Geräts gespeichert."),
                               uiFont(FontSize::caption), Palette::secondary)}));
    footer()->insertWidget(0, m_spinner);
    identify(addCancelButton(), "keyimport.cancel");
    m_import = addDefaultButton(Tr::tr("Importieren"), [this] { importKey(); });

    connect(m_text, &QPlainTextEdit::textChanged, this, &KeysImportSheet::inspectText);
    connect(m_name, &QLineEdit::textChanged, this, &KeysImportSheet::updateImportButton);
    // The signals have not fired yet, so this first call hides the empty summary, the error and
    // the passphrase field.
    inspectText();
    setBusy(false);
    m_text->setFocus();
}

void KeysImportSheet::chooseFile()
{
    const FileRequest request{
        .title = Tr::tr("Key importieren"), .folder = StandardFolders::ssh(), .showsHidden = true};
    chooseFileToOpen(this, request, [this](const QString& path) { readFile(path); });
}

void KeysImportSheet::readFile(const QString& path)
{
    try {
        // Everything that can be wrong with the file is checked before the fields are touched, so
        // a rejected file leaves the earlier text and name in place.
        const Secret contents = Secret::take(readRegularFile(path, keyFileLimit));
        // Converting invalid bytes to text would replace them without notice and so alter the key.
        if (!contents.view().isValidUtf8())
            throw Error(Tr::tr("Die Datei ist nicht UTF-8-kodiert."));
        // This runs inspectText() before it returns, so the passphrase field is already shown or
        // hidden when the focus is chosen below. isHidden() also gives the right answer while the
        // sheet itself is not on screen.
        m_text->setPlainText(contents.text());
        m_name->setText(keyName(path));
        (m_passphrase->isHidden() ? m_name : m_passphrase)->setFocus();
    } catch (const Error& error) {
        m_inspectError->setTextOrHide(error.description());
    }
}

void KeysImportSheet::inspectText()
{
    std::optional<KeyFileInfo> info;
    QString problem;
    try {
        // No passphrase is used here, so a summary does not prove that the key opens. An empty
        // field is neither a key nor a problem and clears both lines. On an error info stays
        // empty, which also hides the passphrase field.
        if (!m_text->document()->isEmpty())
            info = KeyFileInfo(Secret::fromText(m_text->toPlainText()).view());
    } catch (const Error& error) {
        problem = error.description();
    }
    m_summary->setTextOrHide(info ? displayName(info->kind) + " · " + info->fingerprint : QString());
    m_inspectError->setTextOrHide(problem);
    m_passphrase->setVisible(info && info->encrypted);
    updateImportButton();
}

void KeysImportSheet::updateImportButton()
{
    // Asks only for some text and a name. Whether the text is a usable key is settled by
    // importKey().
    m_import->setEnabled(!m_busy && !m_text->document()->isEmpty() && !m_name->text().isEmpty());
}

void KeysImportSheet::setBusy(bool busy)
{
    m_busy = busy;
    m_spinner->setVisible(busy);
    updateImportButton();
}

QCoro::Task<> KeysImportSheet::importKey()
{
    const QPointer alive(this);
    // Copied before the wait, since the name field can still be edited while the import runs.
    const QString name = m_name->text();
    setBusy(true);
    try {
        // The captures are evaluated here, on the thread of the widgets. The worker sees only its
        // own copies and touches no field.
        auto opening =
            inBackground([text = Secret::fromText(m_text->toPlainText()), passphrase = m_passphrase->secret()] {
                KeyMaterial::Key key = KeyMaterial::probe(text, passphrase);
                // Comes after probe(), so a wrong passphrase fails before the keyring asks for
                // anything. Done on the worker, it spares importNewKey() below the wait on the
                // main thread.
                KeyStore::unlock();
                return key;
            });
        const KeyMaterial::Key key = co_await opening;
        // A sheet that was closed during the wait counts as cancelled, and nothing is stored.
        if (!alive || !isVisible())
            co_return;
        KeyService::importNewKey(key.material, key.info, name, m_context);
        accept();
    } catch (const std::exception& error) {
        if (alive) {
            setBusy(false);
            setError(describe(error));
        }
    }
}

} // namespace qm
