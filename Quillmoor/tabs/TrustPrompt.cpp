/*
 * Builds the card that asks about an unknown host key and turns clicks and keys into one callback.
 * The accept button and Return answer true, the cancel button and Escape false. Nothing here hides
 * or deletes the prompt after an answer; that is left to the callback, which must not be empty.
 */
#include "Quillmoor/tabs/TrustPrompt.h"

#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Card.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/SelectableText.h"
#include "Quillmoor/ui/ShownText.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/openssh/HostKeyInfo.h"

#include <QKeyEvent>

namespace qm {
namespace {

/// The part of the key file's name on the server that tells its type.
QString keyFileStem(const QString& type)
{
    if (type == "ssh-ed25519")
        return "ed25519";
    if (type == "ssh-rsa")
        return "rsa";
    // "ecdsa-sha2-nistp256" gives "ecdsa". For any other type the star makes the shown command
    // match every host key file on the server.
    return type.startsWith("ecdsa") ? "ecdsa" : "*";
}

QWidget* keyBox(const HostKeyInfo& key)
{
    auto* box = new Card(padded(10, vbox(4, {new Label(key.type, uiFont(FontSize::caption), Palette::secondary),
                                             new SelectableText(key.fingerprint, monoFont())})));
    box->setColors(withOpacity(Palette::white, 0.06), Qt::transparent);
    box->setRadius(8);
    return box;
}

} // namespace

TrustPrompt::TrustPrompt(const QString& pattern, const HostKeyInfo& key, std::function<void(bool)> onAnswer)
    : OverlayCard(Palette::accent),
      m_onAnswer(std::move(onAnswer))
{
    Label* message = paragraph();
    message->setMarkdown(Tr::tr("Quillmoor hat noch keinen Host-Key für **%1** gespeichert. Prüfe den Fingerprint, "
                                "bevor du vertraust (auf dem Server: `ssh-keygen -lf /etc/ssh/ssh_host_%2_key.pub`)."),
                         {shownText(pattern), keyFileStem(key.type)});
    // Calling answer(true) does not answer yet: it returns the handler that does so on a click.
    const auto answer = [this](bool trusted) { return [this, trusted] { m_onAnswer(trusted); }; };
    auto* cancel = new Button(Tr::tr("Abbrechen"), answer(false));
    auto* accept = new Button(Tr::tr("Vertrauen und verbinden"), answer(true), Button::Role::Primary);

    appendTitle("questionmark.diamond", Tr::tr("Unbekannter Host"), Palette::text);
    append(items(), message);
    append(items(), keyBox(key));
    append(items(), hbox(8, {Stretch(), identify(cancel, "trust.cancel"), identify(accept, "trust.accept")}));
}

void TrustPrompt::showEvent(QShowEvent*)
{
    // Without the focus Return and Escape would go to another widget and not to keyPressEvent().
    setFocus();
}

void TrustPrompt::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        m_onAnswer(false);
    else if (isFreshReturn(*event))
        m_onAnswer(true);
    else
        OverlayCard::keyPressEvent(event);
}

} // namespace qm
