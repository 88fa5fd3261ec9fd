#pragma once

#include <QCoroTask>
#include <QWidget>

class QBoxLayout;

namespace qm {

/// Shows this machine's own key, and creates, copies and deletes it. The compact form, for the host editor, has
/// shorter texts and cannot delete.
class DeviceKeyPanel : public QWidget {
public:
    explicit DeviceKeyPanel(bool compact = false, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void showWaiting();
    void showProblem(const QString& problem);
    void showNoKey();
    void showKey(const QString& line, const QString& fingerprint);

    void confirmDeletion();
    /// Waits for a change of the key and tells of its failure.
    QCoro::Task<> perform(QCoro::Task<> change);

    const bool m_compact;
    QBoxLayout* m_content;
};

} // namespace qm
