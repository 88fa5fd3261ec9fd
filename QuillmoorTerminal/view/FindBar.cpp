/*
 * Shows a search field with its buttons and turns what the user does into signals; it does no
 * searching itself. A changed text or case setting gives queryChanged(), after which the owner can
 * read text() and caseSensitivity() and report back through showResult(). Buttons and keys ask for
 * the older or newer match or for closing with the same signals. The child widgets belong to the
 * bar through Qt's parent relation.
 */
#include "QuillmoorTerminal/view/FindBar.h"

#include "QuillmoorPlatform/base/Tr.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace qm {
namespace {

constexpr QColor card(0x20, 0x26, 0x3A);
constexpr QColor accent(0x4C, 0x7D, 0xFF);
constexpr QColor muted(0x8A, 0x93, 0xAB);
constexpr QColor faintWhite(255, 255, 255, 18);

/// A small flat button that shows its text, or lines around its centre.
class SymbolButton : public QAbstractButton {
public:
    // Takes lines in pixels relative to the button's centre, with y pointing down: {-4, 2, 0, -2}
    // is the left half of an upward arrow.
    SymbolButton(const char* identifier, const QString& name, QList<QLineF> lines, QWidget* parent)
        : QAbstractButton(parent),
          m_lines(std::move(lines))
    {
        setObjectName(identifier);
        setAccessibleName(name);
        setToolTip(name);
        setFixedSize(26, 26);
        // A click leaves the focus in the search field, so that typing can go on.
        setFocusPolicy(Qt::NoFocus);
        // Has the button repainted when the mouse enters or leaves, which the look in paintEvent()
        // depends on.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool isLit = isChecked() || underMouse();
        if (isLit) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(isChecked() ? accent : faintWhite);
            painter.drawRoundedRect(rect(), 6, 6);
        }
        painter.setPen(QPen(isLit ? QColor(Qt::white) : muted, 1.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawText(rect(), Qt::AlignCenter, text());
        // Comes after the text, which is placed by the untranslated rect(). The centre is taken as
        // QRectF because QRect would round it from 13 down to 12.
        painter.translate(QRectF(rect()).center());
        painter.drawLines(m_lines);
    }

private:
    QList<QLineF> m_lines;
};

} // namespace

FindBar::FindBar(QWidget* parent, Direction direction)
    : QWidget(parent),
      m_direction(direction),
      m_field(new QLineEdit(this)),
      m_result(new QLabel(this)),
      m_matchCase(new SymbolButton("find.matchCase", Tr::tr("Groß- und Kleinschreibung beachten"), {}, this))
{
    // Keeps clicks on the bar from being passed on to the widget beneath it.
    setAttribute(Qt::WA_NoMousePropagation);
    setCursor(Qt::ArrowCursor);
    setFixedSize(400, 38);

    m_field->setObjectName("find.field");
    m_field->setPlaceholderText(Tr::tr("Suchen"));
    m_field->setStyleSheet("QLineEdit { background: transparent; border: none; padding: 0; color: white; "
                           "font-size: 13px; selection-color: white; selection-background-color: " +
                           accent.name() + " }");
    m_result->setObjectName("find.result");
    m_result->setStyleSheet("QLabel { background: transparent; font-size: 12px; color: " + muted.name() + " }");
    m_matchCase->setText("Aa");
    m_matchCase->setCheckable(true);
    auto* older = new SymbolButton("find.older", Tr::tr("Nach oben suchen"), {{-4, 2, 0, -2}, {0, -2, 4, 2}}, this);
    auto* newer = new SymbolButton("find.newer", Tr::tr("Nach unten suchen"), {{-4, -2, 0, 2}, {0, 2, 4, -2}}, this);
    auto* close = new SymbolButton("find.close", Tr::tr("Schließen"), {{-4, -4, 4, 4}, {-4, 4, 4, -4}}, this);

    auto* layout = new QHBoxLayout(this);
    // The 32 pixels on the left are for the magnifying glass, which paintEvent() draws there.
    layout->setContentsMargins(32, 0, 6, 0);
    layout->setSpacing(2);
    layout->addWidget(m_field, 1);
    layout->addWidget(m_result);
    layout->addSpacing(6);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{m_matchCase, older, newer, close})
        layout->addWidget(button);

    connect(m_field, &QLineEdit::textChanged, this, &FindBar::queryChanged);
    connect(m_matchCase, &QAbstractButton::toggled, this, &FindBar::queryChanged);
    connect(older, &QAbstractButton::clicked, this, &FindBar::olderRequested);
    connect(newer, &QAbstractButton::clicked, this, &FindBar::newerRequested);
    connect(close, &QAbstractButton::clicked, this, &FindBar::closeRequested);
}

void FindBar::open(const QString& text)
{
    // Setting a different text emits queryChanged(). With an empty or unchanged text no signal
    // comes, though the field may still hold an earlier query.
    if (!text.isEmpty())
        m_field->setText(text);
    show();
    // Has to follow setText(), which drops the selection. With everything selected, the first key
    // typed replaces the old query.
    m_field->selectAll();
    m_field->setFocus();
}

QString FindBar::text() const
{
    return m_field->text();
}

Qt::CaseSensitivity FindBar::caseSensitivity() const
{
    return m_matchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

void FindBar::showResult(int currentIndex, int count)
{
    // The index counts from 0, so 2 of 7 is shown as 3 of 7; it is ignored when the count is 0. An
    // empty query then clears the label instead of reporting that nothing was found.
    if (count > 0)
        m_result->setText(Tr::tr("%1 von %2").arg(currentIndex + 1).arg(count));
    else
        m_result->setText(text().isEmpty() ? QString() : Tr::tr("Keine Treffer"));
}

void FindBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(card);
    painter.drawRoundedRect(rect(), 10, 10);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(faintWhite);
    // A line one pixel wide lies half on each side of its path. Moved in by 0.5 it fills the
    // outermost pixels, and the radius shrinks by the same amount.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);

    // At the fixed height of 38 the centre is (18, 18). The handle starts at 3.5 because the ring
    // of radius 4.5 crosses the diagonal at about 3.2.
    const QPointF lens(18, height() / 2.0 - 1);
    painter.setPen(QPen(muted, 1.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(lens, 4.5, 4.5);
    painter.drawLine(lens + QPointF(3.5, 3.5), lens + QPointF(6.5, 6.5));
}

/// Takes every key that the field leaves, so that none reaches the terminal.
void FindBar::keyPressEvent(QKeyEvent* event)
{
    // A key event counts as accepted unless a handler ignores it, so keys without a case end here
    // too.
    switch (event->key()) {
    case Qt::Key_Escape: emit closeRequested(); break;
    case Qt::Key_Up: emit olderRequested(); break;
    case Qt::Key_Down: emit newerRequested(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        const bool isReversed = event->modifiers() & Qt::ShiftModifier;
        // `emit` expands to nothing, so the comparison picks the signal. Searching up, Return
        // compares false with false and asks for the older match; with Shift it is false against
        // true, and the newer one.
        emit(m_direction == Direction::down) != isReversed ? newerRequested() : olderRequested();
    }
}

} // namespace qm
