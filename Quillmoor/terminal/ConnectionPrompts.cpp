/*
 * Implements the dimmed overlay that three cards share, and the cards themselves: one asks about
 * an unknown host key, one asks for a password, and one explains why a connection is blocked. The
 * base class centres a scrolling card and each subclass fills its list of items. The two prompts
 * report through the callbacks they were given and do not take themselves down; the blocked panel
 * has neither callback nor buttons.
 */
#include "Quillmoor/terminal/ConnectionPrompts.h"

#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Card.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/SelectableText.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/connection/HostKeyInfo.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>

namespace qm {
namespace {

constexpr int widestCard = 520;
constexpr int outerMargin = 12;

QWidget* title(const QString& symbol, const QString& text, const QColor& color = Palette::text)
{
    return new SymbolLabel(symbol, text, uiFont(FontSize::title3, QFont::Bold), color);
}

/// The part of the key file's name on the server that tells its type.
QString keyFileStem(const QString& type)
{
    // The result fills the gap in ssh_host_%2_key.pub, so "ssh-ed25519" leads to
    // ssh_host_ed25519_key.pub. An unknown type gives a star, which the shell expands to all such
    // files.
    if (type == "ssh-ed25519")
        return "ed25519";
    if (type == "ssh-rsa")
        return "rsa";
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

/// A key that is still held from opening the host is no answer.
bool isFreshReturn(const QKeyEvent& event)
{
    // Key_Return is the main key and Key_Enter the one on the keypad.
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) && !event.isAutoRepeat();
}

} // namespace

// Each widget is built from the one before it. Members are initialised in the order in which the
// class declares them, so m_items has to be declared before m_content, and that before m_card.
OverlayCard::OverlayCard(const QColor& tint)
    : m_items(padded(20, vbox(14))),
      m_content(new ScrollArea(m_items)),
      m_card(new Card(vbox(0, {m_content})))
{
    // Clicks and the wheel are not meant for what lies beneath.
    setAttribute(Qt::WA_NoMousePropagation);
    // A click on the card or beside it takes the focus, but Tab does not stop here.
    setFocusPolicy(Qt::ClickFocus);
    m_card->setParent(this);
    m_card->setColors(Palette::card, withOpacity(tint, 0.6));
    m_card->setRadius(12);
}

void OverlayCard::resizeEvent(QResizeEvent*)
{
    // An overlay 800 pixels wide gets a card of 520 at x = 140; one of 400 gets 400 - 24 = 376 at
    // x = 12.
    const int cardWidth = std::min(widestCard, width() - 2 * outerMargin);
    // The card is as high as its content needs at this width. If the overlay is lower than that,
    // the card is cut to fit and the scroll area makes the rest reachable.
    const int cardHeight = std::min(m_content->heightForWidth(cardWidth), height() - 2 * outerMargin);
    m_card->setGeometry((width() - cardWidth) / 2, (height() - cardHeight) / 2, cardWidth, cardHeight);
}

void OverlayCard::paintEvent(QPaintEvent*)
{
    // Half-transparent, so what lies beneath stays visible but dimmed.
    QPainter(this).fillRect(rect(), withOpacity(Palette::black, 0.45));
}

TrustPrompt::TrustPrompt(const QString& pattern, const HostKeyInfo& key, std::function<void(bool)> onAnswer)
    : OverlayCard(Palette::accent),
      m_onAnswer(std::move(onAnswer))
{
    Label* message = paragraph();
    // The command prints the fingerprint of the server's own key file, to be compared with the one
    // in the box below.
    message->setMarkdown(Tr::tr("Quillmoor hat noch keinen Host-Key für **%1** gespeichert. Prüfe den Fingerprint, "
                                "bevor du vertraust (auf dem Server: `ssh-keygen -lf /etc/ssh/ssh_host_%2_key.pub`)."),
                         {pattern, keyFileStem(key.type)});
    // Makes a click handler for either answer, so both buttons end in the same callback as the
    // keys.
    const auto answer = [this](bool trusted) { return [this, trusted] { m_onAnswer(trusted); }; };
    auto* cancel = new Button(Tr::tr("Abbrechen"), answer(false));
    auto* accept = new Button(Tr::tr("Vertrauen und verbinden"), answer(true), Button::Role::Primary);

    append(items(), title("questionmark.diamond", Tr::tr("Unbekannter Host")));
    append(items(), message);
    append(items(), keyBox(key));
    append(items(), hbox(8, {Stretch(), identify(cancel, "trust.cancel"), identify(accept, "trust.accept")}));
}

void TrustPrompt::showEvent(QShowEvent*)
{
    // The card itself takes the focus and not a button, so that Return and Escape arrive in
    // keyPressEvent().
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

PasswordPrompt::PasswordPrompt(const std::optional<QString>& hint, std::function<void()> onCancel, Submit onSubmit)
    : OverlayCard(Palette::accent),
      m_onSubmit(std::move(onSubmit)),
      m_field(identify(new PasswordField(Tr::tr("Passwort")), "pw.field")),
      m_remember(new QCheckBox(Tr::tr("Im Schlüsselbund merken")))
{
    auto* cancel = new Button(Tr::tr("Abbrechen"), std::move(onCancel));
    // Has no callback of its own: the click goes to submit(), which Return uses as well.
    auto* confirm = new Button(Tr::tr("Verbinden"), {}, Button::Role::Primary);
    // The field starts empty and textChanged has not fired yet, so the first state is set by hand.
    confirm->setEnabled(false);
    connect(confirm, &Button::clicked, this, &PasswordPrompt::submit);
    connect(m_field, &QLineEdit::textChanged, confirm,
            [confirm](const QString& text) { confirm->setEnabled(!text.isEmpty()); });
    m_remember->setChecked(true);
    // Reached by Tab only, so that ticking the box with the mouse leaves the focus in the password
    // field.
    m_remember->setFocusPolicy(Qt::TabFocus);

    append(items(), title("lock", Tr::tr("Passwort")));
    // The red line appears only if a hint was given.
    if (hint)
        append(items(), paragraph(*hint, uiFont(), Palette::red));
    append(items(), m_field);
    append(items(), m_remember);
    append(items(), hbox(8, {identify(cancel, "pw.cancel"), Stretch(), identify(confirm, "pw.submit")}));
    // A click beside the controls would focus the card itself; the proxy hands that focus on to
    // the field.
    setFocusProxy(m_field);
}

void PasswordPrompt::showEvent(QShowEvent*)
{
    focusAfterDelay(m_field);
}

void PasswordPrompt::keyPressEvent(QKeyEvent* event)
{
    // Escape has no case of its own here, unlike in TrustPrompt, and goes to the base class with
    // the other keys.
    if (isFreshReturn(*event))
        submit();
    else
        OverlayCard::keyPressEvent(event);
}

void PasswordPrompt::submit()
{
    Secret password = m_field->secret();
    // Return gets here even while the button is disabled, so the check on the button is not
    // enough.
    if (password.isEmpty())
        return;
    // Emptied before the callback runs, so the field no longer shows the password by then. This
    // also disables the button again through textChanged.
    m_field->clear();
    m_onSubmit(std::move(password), m_remember->isChecked());
}

BlockedPanel::BlockedPanel(const QString& detail) : OverlayCard(Palette::red)
{
    // The start of the detail text alone decides which of the two cases is shown. The code that
    // writes this text must keep that word, in capitals and untranslated; with any other beginning
    // a conflict would be presented as a changed key.
    const bool conflict = detail.startsWith("WIDERSPRÜCHLICHE");
    const QString heading = conflict ? Tr::tr("Widersprüchliche Host-Keys") : Tr::tr("Host-Key hat sich geändert");
    const QString explanation =
        conflict ? Tr::tr("Für diesen Host haben verschiedene Geräte verschiedene Schlüssel bestätigt (über iCloud "
                          "zusammengekommen). Einer davon kann von einem Angreifer stammen. Quillmoor verbindet "
                          "nicht, bis das geklärt ist.")
                 : Tr::tr("Der Server zeigt einen anderen Schlüssel als gespeichert. Das kann ein Angriff sein "
                          "(Man-in-the-Middle) oder eine Neuinstallation des Servers. Quillmoor verbindet nicht.");
    // The way out differs: in a conflict the user first finds out which entry is wrong and deletes
    // that one, while after a new installation the old entry goes and the user connects again.
    const QString advice =
        conflict ? Tr::tr("Unter **Known Hosts** sind die betroffenen Einträge rot markiert, mit Gerät und Datum. Den "
                          "Fingerprint auf dem Server prüfen (`ssh-keygen -lf /etc/ssh/ssh_host_ed25519_key.pub`) und "
                          "den falschen Eintrag löschen.")
                 : Tr::tr("Wenn du sicher bist, dass der Server neu aufgesetzt wurde: unter **Known Hosts** den alten "
                          "Eintrag löschen und neu verbinden.");

    append(items(), title("exclamationmark.octagon.fill", heading, Palette::red));
    append(items(), paragraph(explanation));
    // The detail is shown as it came in, and can be selected for copying.
    append(items(), new SelectableText(detail, monoFont(FontSize::caption)));
    // The advice contains Markdown, so it needs this label; the explanation above is plain text.
    append(items(), markdownLabel(advice, uiFont(FontSize::callout), Palette::secondary));
}

} // namespace qm
