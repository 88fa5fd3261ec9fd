/*
 * Turns the session's state into one child widget and lays it over the terminal. Each stateChanged
 * runs showState, which drops the old content, tries a card, then a banner, and places and shows
 * what it got. For idle and connected there is neither, so the overlay stays hidden. Buttons and
 * cards only call back into the session; the state change that follows there is what replaces
 * them.
 */
#include "Quillmoor/terminal/SessionOverlay.h"

#include "Quillmoor/tabs/BlockedPanel.h"
#include "Quillmoor/tabs/PasswordPrompt.h"
#include "Quillmoor/tabs/TrustPrompt.h"
#include "Quillmoor/terminal/TerminalSession.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Card.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Spinner.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {
namespace {

using Kind = ConnectionState::Kind;

constexpr int bannerMargin = 12;

QWidget* banner(QWidget* sign, const QString& text, Button* button)
{
    auto* label = new Label(text);
    label->setWrapping(3);
    auto* panel = new Card(padded(14, 10, hbox(12, {sign, stretched(label), button})));
    panel->setColors(withOpacity(Palette::popup, 0.96));
    return panel;
}

} // namespace

SessionOverlay::SessionOverlay(TerminalSession& session, QWidget* parent) : QWidget(parent), m_session(session)
{
    setLayout(vbox(0));
    connect(&session, &TerminalSession::stateChanged, this, &SessionOverlay::showState);
    showState();
}

void SessionOverlay::place()
{
    QRect area = parentWidget()->rect();
    if (!m_card) {
        // The margin leaves the banner 12 pixels clear at the left, right and bottom.
        area.adjust(bannerMargin, 0, -bannerMargin, -bannerMargin);
        // QRect::bottom() is one less than top plus height, hence the + 1. In a parent 500 high
        // the area ends at row 487 after the margin; a banner 60 high gets top 428 and fills rows
        // 428 to 487.
        area.setTop(area.bottom() + 1 - heightForWidth(area.width()));
    }
    setGeometry(area);
}

void SessionOverlay::showState()
{
    hide();
    clearLayout(layout());
    m_card = makeCard();
    // m_card stays null for a banner, which is how place() tells a strip at the bottom from a full
    // cover.
    if (QWidget* content = m_card ? m_card : makeBanner()) {
        layout()->addWidget(content);
        content->show();
        // The content has to be in the layout by now, because place() asks for its height, and
        // placing before show() keeps it from appearing at the old size.
        place();
        show();
    }
}

QWidget* SessionOverlay::makeBanner() const
{
    TerminalSession* session = &m_session;
    const ConnectionState& state = session->state();
    if (state.kind == Kind::connecting) {
        auto* cancel = new Button(Tr::tr("Abbrechen"), [session] { session->cancel(); });
        return banner(new Spinner, Tr::tr("Verbinde … (Zeitlimit %1 s)").arg(HostConnector::connectTimeout.count()),
                      identify(cancel, "connecting.cancel"));
    }
    if (state.kind == Kind::closed) {
        auto* reconnect = new Button(Tr::tr("Neu verbinden (⌘R)"), [session] { session->connect(); });
        // A closed state with a text has a reason worth a warning sign; one without simply ended.
        auto* sign = state.text ? new SymbolView("exclamationmark.triangle", 16, Palette::orange)
                                : new SymbolView("pause.circle");
        return banner(sign, state.text.value_or(Tr::tr("Getrennt")), identify(reconnect, "banner.reconnect"));
    }
    return nullptr;
}

QWidget* SessionOverlay::makeCard() const
{
    TerminalSession* session = &m_session;
    const ConnectionState& state = session->state();
    switch (state.kind) {
    case Kind::awaitingTrust:
        return new TrustPrompt(state.pattern, state.key, [session](bool trusted) { session->answerTrust(trusted); });
    case Kind::needsPassword:
        return new PasswordPrompt(
            session->passwordHint(), [session] { session->cancel(); },
            [session](Secret password, bool remember) { session->submitPassword(std::move(password), remember); });
    case Kind::blocked: return new BlockedPanel(state.block, state.text.value_or(QString()));
    default: return nullptr;
    }
}

} // namespace qm
