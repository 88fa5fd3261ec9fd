#pragma once

#include "Quillmoor/selftest/Config.h"
#include "Quillmoor/selftest/Waiting.h"
#include "Quillmoor/store/Records.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Shortcuts.h"

#include <QPointer>

class QDialog;

namespace qm {
class ModelContext;
class QuillmoorApp;
class RootView;
class SessionManager;
} // namespace qm

namespace qm::selftest {

class CheckLog;

/// What the steps of a run work with: the application, a user's hands on it, and the log of checks.
///
/// Every action first waits until it can be done, so a step needs no pause before one. It then waits for the effect
/// with expect() or waitUntil().
class SelfTest {
public:
    SelfTest(const Config& config, CheckLog& log, QuillmoorApp& app, RootView& window);

    const Config& config() const { return m_config; }
    QuillmoorApp& app() const { return m_app; }
    ModelContext& context() const { return m_context; }
    bool hasWindow() const;
    /// These three throw once the main window has been closed.
    RootView& mainWindow() const;
    SessionManager& manager() const;
    QDialog* sheet() const;

    std::optional<Host> findHost(const QString& name) const;
    /// Throws when there is none.
    Host host(const QString& name) const;

    void log(const QString& line);
    /// Gives `ok` back.
    bool check(const QString& name, bool ok, const QString& detail = {});
    /// Waits for the condition and records the outcome as a check. The detail is asked for after the wait.
    QCoro::Task<bool> expect(const QString& name, const Probe<bool> auto& condition, const Probe<QString> auto& detail)
    {
        return record(name, waitUntil(condition), detail);
    }
    QCoro::Task<bool> expect(const QString& name, const Probe<bool> auto& condition)
    {
        return expect(name, condition, [] { return QString(); });
    }

    /// These are false, with a note in the log, unless the control is visible, enabled and not covered, in any window.
    QCoro::Task<bool> click(QString identifier, int count = 1);
    QCoro::Task<bool> rightClick(QString identifier);
    /// Between two controls of one window. It ends after the drop.
    QCoro::Task<bool> drag(QString source, QString target, Qt::KeyboardModifiers modifiers = {});
    /// Clicks and records as a check whether that could be done.
    QCoro::Task<bool> checkClick(QString name, QString identifier, int count = 1);

    /// Keys go to the open menu or the window with the focus; false when there is neither.
    QCoro::Task<bool> press(QKeyCombination keys);
    QCoro::Task<bool> press(Shortcut shortcut) { return press(shortcutKeys(shortcut)); }
    QCoro::Task<bool> type(QString text);
    /// Types only while that control has the focus.
    QCoro::Task<bool> typeInto(QString identifier, QString text);
    /// Presses Escape in the sheet; true when one was open and is gone.
    QCoro::Task<bool> escapeFromSheet();
    /// Waits for a menu, goes down so many items and presses Return.
    QCoro::Task<bool> chooseMenuItem(int position);
    /// Brings the window to the front; false when it does not get the focus.
    QCoro::Task<bool> activate(QPointer<QWidget> window);

    /// Each saves `<step>.png` among the results.
    void screenshot(const QString& step);
    void screenshotWindow(QWidget& window, const QString& step);
    void screenshotSheet(const QString& step);

    /// The key that the import check has imported; the test hosts log in with it.
    std::optional<QUuid> testKeyID;
    /// The first tab to "Key-Host", which several groups of steps work in.
    std::optional<QUuid> keyHostTabID;
    /// The ids under which the run has stored something in the keyring. It is removed at the end.
    QList<QUuid> createdKeychainKeys;
    QList<QUuid> createdPasswordHosts;

private:
    void requireWindow() const;
    void note(const QString& text);
    QCoro::Task<bool> record(QString name, QCoro::Task<bool> outcome, std::function<QString()> detail);
    QCoro::Task<std::optional<SelfTestFrames::Control>> reach(QString identifier);
    QCoro::Task<bool> clickWith(Qt::MouseButton button, QString identifier, int count);
    QCoro::Task<bool> typeWhile(std::function<bool()> hasFocus, QString text);

    const Config& m_config;
    CheckLog& m_log;
    QuillmoorApp& m_app;
    ModelContext& m_context;
    QPointer<QWidget> m_window;
};

} // namespace qm::selftest
