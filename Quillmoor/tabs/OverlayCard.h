#pragma once

#include <QWidget>

class QBoxLayout;
class QKeyEvent;

namespace qm {

class Card;

/// Dims all of its area and shows a card in the middle, which scrolls when there is too little room for it. Terminal
/// tabs and file panes lay the trust and password prompts and the blocked panel over their content.
class OverlayCard : public QWidget {
    Q_OBJECT

protected:
    explicit OverlayCard(const QColor& tint);

    /// The card's items, from top to bottom.
    QBoxLayout* items() const { return m_items; }
    /// The first item: a symbol and a heading.
    void appendTitle(const QString& symbol, const QString& text, const QColor& color);
    /// A key that is still held from opening the host is no answer.
    static bool isFreshReturn(const QKeyEvent& event);

    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QBoxLayout* m_items;
    QWidget* m_content;
    Card* m_card;
};

} // namespace qm
