#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

namespace qm {

/// What a tab looks like in the tab strip.
struct TabLabel {
    /// The dotted identifier of its button.
    QString identifier;
    QString title;
    QString toolTip;
    /// The name of a symbol before the title, or empty.
    QString symbol;
    std::optional<QColor> dot;
};

enum class FontStep { larger, smaller, reset };

/// One tab of a main window, of whatever kind. A SessionManager owns it.
class Tab : public QObject {
    Q_OBJECT

public:
    ~Tab() override;

    const QUuid& id() const { return m_id; }
    virtual TabLabel label() const = 0;

    /// The tab's content, made on first use. It ends with the tab.
    QWidget* view();

    /// Ends what the tab has running, with good manners, and calls back then or a moment later.
    virtual void close(std::function<void()> completion) = 0;
    /// Ends what the tab has running at once. It may be called again.
    virtual void teardown() = 0;
    /// A new tab that has begun to open the same things; null when they are gone.
    virtual std::unique_ptr<Tab> duplicate() const = 0;

    virtual void stepFontSize(FontStep step) = 0;
    /// The terminal's look in the preferences has changed.
    virtual void applySettings() {}
    /// The computer has woken from sleep.
    virtual void handleWake() {}
    /// What a key of the window does while this tab is selected; empty when it is to go on to the receiver.
    virtual std::function<void()> actionForKey(const QKeyEvent& event, const QWidget& receiver);

signals:
    void labelChanged();
    /// The tab has nothing left to show and asks to be closed.
    void closeRequested();

protected:
    virtual QWidget* makeView() = 0;
    /// For the destructor of a tab whose view must not outlast its members.
    void discardView();

private:
    const QUuid m_id = QUuid::createUuid();
    QPointer<QWidget> m_view;
};

} // namespace qm
