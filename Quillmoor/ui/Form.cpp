/*
 * Builds a form as a column of sections, each an optional title over a card of rows. `addRow`,
 * `add` and `addSwitch` all end in `Rows::addRow`, which wraps the content in a widget of its own
 * and returns it, while notes go straight into the same layout. `Rows` paints the hairlines from
 * the current positions of its children, so hiding a row needs no other change.
 */
#include "Quillmoor/ui/Form.h"

#include "Quillmoor/ui/Card.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Switch.h"

#include <QLineEdit>
#include <QPainter>

namespace qm {

namespace {

constexpr int inset = 12;
constexpr int rowHeight = 40;
constexpr int labelWidth = 120;

bool fillsRow(const BoxItem& control)
{
    // A line edit with a limited width counts as a control that keeps its size; without a limit it
    // fills the row.
    const auto* field = qobject_cast<QLineEdit*>(control.widget);
    return control.stretch > 0 || (field && field->maximumWidth() == QWIDGETSIZE_MAX);
}

} // namespace

class FormSection::Rows : public Card {
public:
    Rows() : Card(vbox(0)) {}

    QWidget* addRow(QBoxLayout* content)
    {
        // The strut is 40 - 12 = 28 high, and the padding of 6 above and below makes up the 40.
        // Taller content still enlarges the row.
        content->addStrut(rowHeight - 12);
        QWidget* row = boxed(padded(inset, 6, content));
        layout()->addWidget(row);
        return row;
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        Card::paintEvent(event);
        QPainter painter(this);
        for (const QWidget* row : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // The row at the top has y 0 and gets no line. When the first row is hidden, the next
            // one moves up to 0 and loses its line too. Notes are labels and are left out.
            if (row->isVisible() && row->y() > 0 && !qobject_cast<const Label*>(row))
                painter.fillRect(inset, row->y(), width() - 2 * inset, 1, Palette::border);
        }
    }
};

FormSection::FormSection(const QString& title, QWidget* accessory) : m_rows(new Rows)
{
    Label* header = nullptr;
    if (!title.isEmpty()) {
        header = new Label(title, uiFont(FontSize::callout, QFont::DemiBold), Palette::secondary);
        header->setContentsMargins(inset, 0, inset, 0);
    }
    setLayout(vbox(6, {accessory ? BoxItem(hbox(0, {stretched(header), accessory})) : BoxItem(header), m_rows}));
}

QWidget* FormSection::addRow(const QString& label, const BoxItem& control)
{
    if (control.widget)
        control.widget->setAccessibleName(label);
    if (!fillsRow(control))
        return m_rows->addRow(hbox(12, {stretched(paragraph(label)), control}));
    auto* title = new Label(label);
    // Fields in different rows start at the same x as long as no label needs more than this width.
    title->setMinimumWidth(labelWidth);
    return m_rows->addRow(hbox(12, {title, stretched(control)}));
}

QWidget* FormSection::add(const BoxItem& content)
{
    const bool keepsItsSize = content.widget && content.widget->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed;
    return m_rows->addRow(keepsItsSize ? hbox(0, {content, Stretch()}) : hbox(0, {stretched(content)}));
}

Switch* FormSection::addSwitch(const QString& label, bool isOn)
{
    auto* control = new Switch(isOn);
    addRow(label, control);
    return control;
}

Label* FormSection::addNote(const QString& text, const QColor& color)
{
    Label* label = note(text, color);
    // Under a row the row's own padding gives the distance; a note that opens the card has to
    // bring its own 10 pixels.
    label->setContentsMargins(inset, m_rows->layout()->count() == 0 ? 10 : 0, inset, 10);
    m_rows->layout()->addWidget(label);
    return label;
}

Form::Form() : m_sections(vbox(16))
{
    setLayout(vbox(0, {m_sections, Stretch()}));
}

FormSection* Form::addSection(const QString& title)
{
    auto* section = new FormSection(title);
    add(section);
    return section;
}

void Form::add(const BoxItem& item)
{
    append(m_sections, item);
}

} // namespace qm
