#pragma once

#include <QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;

namespace qm {

/// The card in the corner of a terminal or a text into which a search is typed.
class FindBar : public QWidget {
    Q_OBJECT

public:
    enum class Direction { up, down };

    /// Return searches on in the given direction, and with Shift in the other.
    explicit FindBar(QWidget* parent, Direction direction = Direction::up);

    /// Shows the bar and takes the focus. An empty text keeps the last one.
    void open(const QString& text);
    QString text() const;
    Qt::CaseSensitivity caseSensitivity() const;
    void showResult(int currentIndex, int count);

signals:
    void queryChanged();
    void olderRequested();
    void newerRequested();
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const Direction m_direction;
    QLineEdit* m_field;
    QLabel* m_result;
    QAbstractButton* m_matchCase;
};

} // namespace qm
