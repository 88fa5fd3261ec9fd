/*
 * Runs a sheet of two pages, first a form for the name and then the finished public key.
 * generate() waits for the keyring on a worker, makes and stores the key, and only then has
 * showPublicKey() replace the form. From that moment the form's widgets are gone, so setBusy() may
 * be called only before it.
 */
#include "Quillmoor/keyviews/KeysNewKeySheet.h"

#include "Quillmoor/keys/KeyComment.h"
#include "Quillmoor/keys/KeyService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/keyviews/PublicKeyText.h"
#include "Quillmoor/ui/Card.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Pasteboard.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/base/Async.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"

namespace qm {

KeysNewKeySheet::KeysNewKeySheet(ModelContext& context, QWidget* owner)
    : Sheet(owner, Tr::tr("Neuer Key")),
      m_context(context),
      m_name(new TextField(Tr::tr("Name")))
{
    showPage(boxed(vbox(12, {vbox(6, {note(Tr::tr("Name")), m_name}),
                             note(Tr::tr("Erzeugt einen Ed25519-Key. RSA-Keys lassen sich nur importieren."))})));
    addCancelButton();
    m_generate = addDefaultButton(Tr::tr("Erzeugen"), [this] { generate(); });
    // Each edit works out anew whether the button is enabled. It cannot end a running generation
    // by accident, as the field is read-only then.
    connect(m_name, &QLineEdit::textChanged, this, [this] { setBusy(false); });
    setBusy(false);
}

void KeysNewKeySheet::setBusy(bool busy)
{
    m_name->setReadOnly(busy);
    m_generate->setEnabled(!busy && !m_name->text().isEmpty());
}

QCoro::Task<> KeysNewKeySheet::generate()
{
    const QPointer alive(this);
    setBusy(true);
    try {
        // The keyring's prompt is dealt with before the key is made, so a refusal leaves nothing
        // behind and the storing below need not wait for it on the main thread.
        auto unlocking = inBackground(KeyStore::unlock);
        co_await unlocking;
        // Closing the sheet during the prompt cancels: no key has been made yet.
        if (!alive || !isVisible())
            co_return;
        const QString name = m_name->text();
        const KeyMaterial::Key key = KeyMaterial::generateEd25519("quillmoor-" + keyComment(name));
        // The line shown is that of the stored record. If storing throws, the form stays and shows
        // the error.
        showPublicKey(KeyService::importKey(key.material, key.info, name, m_context).publicKeyOpenSSH);
    } catch (const std::exception& error) {
        if (alive) {
            setBusy(false);
            setError(describe(error));
        }
    }
}

void KeysNewKeySheet::showPublicKey(const QString& line)
{
    auto* frame = new Card(padded(10, vbox(0, {new PublicKeyText(line)})));
    frame->setColors(Palette::field);
    frame->setRadius(8);
    auto* copy = new Button(Tr::tr("Public Key kopieren"), [line] { copyToPasteboard(line); });

    // Clears the message of an earlier failed attempt, which would otherwise stand beside the new
    // key.
    setError({});
    // showPage() takes the form away, so both pointers are cleared first instead of being left
    // dangling.
    m_name = nullptr;
    m_generate = nullptr;
    showPage(boxed(vbox(8, {note(Tr::tr("Public Key")), frame, aligned(copy, Qt::AlignLeft),
                            paragraph(Tr::tr("In ~/.ssh/authorized_keys auf dem Server eintragen."),
                                      uiFont(FontSize::caption), Palette::secondary)})));
    // Only closes the sheet. The key is stored by now, whichever way the sheet is left.
    addDefaultButton(Tr::tr("Fertig"), [this] { accept(); });
}

} // namespace qm
