/*
 * Builds a row of checkable buttons whose QButtonGroup holds the choice, so the control keeps no
 * index of its own. The ids in the group are positions in the title list, and the public methods
 * and picked use the same numbers. A click toggles buttons in the group, whose signal is passed on
 * as picked; a choice made by code stays silent.
 */
#include "Quillmoor/ui/SegmentedControl.h"

#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/PlainText.h"
#include "Quillmoor/ui/Symbols.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPainter>

namespace qm {

namespace {

class Segment : public QAbstractButton {
public:
    Segment(const QString& title, QString symbol) : m_symbol(std::move(symbol))
    {
        setText(withoutMnemonics(title));
        setFont(uiFont(FontSize::body, QFont::Medium));
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
    }

    QSize sizeHint() const override { return {contentWidth() + 28, 26}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(isEnabled() ? 1 : disabledOpacity);
        if (isChecked())
            fillRounded(painter, rect(), 6, withOpacity(Palette::accent, 0.45));
        paintFocusRing(painter, *this, rect(), 6);

        const QColor color = isChecked() ? Palette::white : underMouse() ? Palette::text : Palette::secondary;
        const int left = (width() - contentWidth()) / 2;
        paintSymbol(painter, QRect(left, 0, 14, height()), m_symbol, 14, color);
        painter.setPen(color);
        painter.drawText(rect().adjusted(left + symbolWidth(), 0, 0, 0), Qt::AlignVCenter | Qt::TextHideMnemonic,
                         text());
    }

private:
    int symbolWidth() const { return m_symbol.isEmpty() ? 0 : 21; }
    // Measures with mnemonics read, since withoutMnemonics doubled each "&" and drawText shows the
    // pair as one. A 50 pixel title with a symbol gives 21 + 50 = 71, so sizeHint is 99 wide and
    // the content starts at 14.
    int contentWidth() const { return symbolWidth() + fontMetrics().size(Qt::TextShowMnemonic, text()).width(); }

    QString m_symbol;
};

} // namespace

SegmentedControl::SegmentedControl(const QStringList& titles, const QStringList& symbols)
    : m_segments(new QButtonGroup(this))
{
    QBoxLayout* box = padded(2, hbox(2));
    for (int index = 0; index < titles.size(); ++index) {
        // Past the end of a shorter symbol list, value gives an empty string and the segment
        // reserves no symbol space.
        m_segments->addButton(new Segment(titles[index], symbols.value(index)), index);
        box->addWidget(segment(index), 1);
    }
    setLayout(box);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setCurrentIndex(0);
    // A change of choice toggles one button off and another on; only the latter is reported.
    connect(m_segments, &QButtonGroup::idToggled, this, [this](int index, bool isOn) {
        if (isOn)
            emit picked(index);
    });
}

int SegmentedControl::currentIndex() const
{
    return m_segments->checkedId();
}

void SegmentedControl::setCurrentIndex(int index)
{
    // Blocks picked but not the group's signal: the lambda still runs and its emit has no effect.
    // An unknown index finds no button and keeps the choice.
    const QSignalBlocker quiet(this);
    if (QAbstractButton* button = segment(index))
        button->setChecked(true);
}

QAbstractButton* SegmentedControl::segment(int index) const
{
    return m_segments->button(index);
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    fillRounded(painter, rect(), 8, Palette::field);
    strokeRounded(painter, rect(), 8, Palette::border);
}

} // namespace qm
