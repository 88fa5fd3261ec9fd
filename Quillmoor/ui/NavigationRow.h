#pragma once

#include <QAbstractButton>

namespace qm {

/// A row that leads to another page: a symbol, a title with an optional line below it, and a chevron. A list of them
/// stands in a Card, one below the other.
class NavigationRow : public QAbstractButton {
    Q_OBJECT

public:
    NavigationRow(QString symbol, QString title, QString subtitle = {});

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent*) override { update(); }
    void leaveEvent(QEvent*) override { update(); }
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    QString m_symbol;
    QString m_subtitle;
};

/// Rows in a card, with hairlines between them.
QWidget* navigationList(const QList<NavigationRow*>& rows);

} // namespace qm
