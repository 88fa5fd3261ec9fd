/*
 * Turns the state of a pane into one child widget: a picker, a prompt, a message panel or the
 * folder itself. showState() throws the old child away and builds a new one, so the panels need
 * not follow changes themselves. The view does not listen for the pane's state changes;
 * showState() has to be called after each of them. The strip above the child is painted by the
 * view and follows the browser's active side.
 */
#include "Quillmoor/files/FilePaneView.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/files/FolderView.h"
#include "Quillmoor/files/SourcePicker.h"
#include "Quillmoor/tabs/BlockedPanel.h"
#include "Quillmoor/tabs/PasswordPrompt.h"
#include "Quillmoor/tabs/TrustPrompt.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Spinner.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QKeyEvent>
#include <QPainter>

namespace qm {

namespace {

constexpr int barHeight = 2;
constexpr int widestText = 380;

/// A sign, a text and buttons in the middle of the pane. Return presses `confirm`, if there is one, and Escape `leave`.
class StatePanel : public QWidget {
public:
    // Either button may be null; its key then goes on to the base class.
    StatePanel(QWidget* sign, const QString& text, Button* confirm, Button* leave) : m_confirm(confirm), m_leave(leave)
    {
        Label* label = paragraph(text, uiFont(FontSize::callout));
        label->setAlignment(Qt::AlignCenter);
        label->setMaximumWidth(widestText);
        setLayout(padded(16, vbox(10, {Stretch(), aligned(sign, Qt::AlignHCenter),
                                       hbox(0, {Stretch(), stretched(label, 1000), Stretch()}),
                                       hbox(8, {Stretch(), confirm, leave, Stretch()}), Stretch()})));
        // Clicks and setFocus() can give the panel the keyboard, but Tab passes it by.
        setFocusPolicy(Qt::ClickFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        Button* button = isReturn ? m_confirm : event->key() == Qt::Key_Escape ? m_leave : nullptr;
        // Repeats from a held key do not click, so one long press counts once.
        if (button && !event->isAutoRepeat())
            button->click();
        else
            QWidget::keyPressEvent(event);
    }

private:
    Button* m_confirm;
    Button* m_leave;
};

QWidget* connectingPanel(FilePane& pane)
{
    auto* cancel = new Button(Tr::tr("Abbrechen"), [&pane] { pane.cancelConnect(); });
    return new StatePanel(new Spinner(24), Tr::tr("Verbinde mit %1 …").arg(pane.title()), nullptr,
                          identify(cancel, paneIdentifier(pane.side(), "cancel")));
}

QWidget* failurePanel(FilePane& pane)
{
    auto* retry = new Button(Tr::tr("Neu verbinden"), [&pane] { pane.connect(); });
    // The text is copied as the panel is built, which is enough because a new state brings a new
    // panel.
    return new StatePanel(new SymbolView("exclamationmark.triangle", 22, Palette::red),
                          pane.state().text.value_or(QString()), identify(retry, paneIdentifier(pane.side(), "retry")),
                          new Button(Tr::tr("Anderer Host"), [&pane] { pane.showPicker(); }));
}

} // namespace

FilePaneView::FilePaneView(FileBrowserSession& browser, FilePane& pane) : m_browser(browser), m_pane(pane)
{
    setLayout(vbox(0));
    // The top margin keeps the child off the strip that paintEvent() fills.
    layout()->setContentsMargins(0, barHeight, 0, 0);
    // Both panes are equally wide, whatever they show.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // Only the strip depends on the active side, so the folder below is not repainted with it.
    connect(&browser, &FileBrowserSession::activeSideChanged, this, [this] { update(0, 0, width(), barHeight); });
    showState();
}

void FilePaneView::showState()
{
    // The proxy is released before the old content is cleared away and then set to its successor.
    // Focus given to the view thus reaches the present panel, whose key handling depends on it.
    setFocusProxy(nullptr);
    clearLayout(layout());
    QWidget* content = makeContent();
    layout()->addWidget(content);
    setFocusProxy(content);
    content->show();
}

QWidget* FilePaneView::makeContent()
{
    using Kind = ConnectionState::Kind;
    // The callbacks below capture the pane itself through this reference and not the view, so they
    // need only the pane to live on.
    FilePane& pane = m_pane;
    const ConnectionState& state = pane.state();
    switch (state.kind) {
    case Kind::idle: return new SourcePicker(pane);
    case Kind::connecting: return connectingPanel(pane);
    case Kind::needsPassword:
        return new PasswordPrompt(
            pane.passwordHint(), [&pane] { pane.cancelConnect(); },
            [&pane](Secret password, bool remember) { pane.submitPassword(std::move(password), remember); });
    case Kind::awaitingTrust:
        return new TrustPrompt(state.pattern, state.key, [&pane](bool trusted) { pane.answerTrust(trusted); });
    case Kind::blocked: return new BlockedPanel(state.block, state.text.value_or(QString()));
    case Kind::closed: return failurePanel(pane);
    // The one state with a usable backend leaves the switch and gets the folder view.
    case Kind::connected: break;
    }
    return new FolderView(m_browser, pane);
}

void FilePaneView::paintEvent(QPaintEvent*)
{
    if (m_browser.activeSide() == m_pane.side())
        QPainter(this).fillRect(0, 0, width(), barHeight, Palette::accent);
}

} // namespace qm
