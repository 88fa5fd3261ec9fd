/*
 * Stacks symbol, title, hint and buttons between two stretches, which keeps the group in the
 * middle at any height.
 */
#include "Quillmoor/ui/EmptyState.h"

#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Symbols.h"

namespace qm {

EmptyState::EmptyState(const QString& symbol, const QString& title, const QString& hint, const QList<QWidget*>& buttons)
    : m_title(paragraph({}, uiFont(FontSize::title3, QFont::DemiBold))),
      m_hint(note())
{
    m_title->setAlignment(Qt::AlignCenter);
    m_hint->setAlignment(Qt::AlignCenter);

    // This stretch and the one after the buttons share the spare width, so the buttons stay
    // together in the centre.
    QBoxLayout* actions = hbox(8, {Stretch()});
    for (QWidget* button : buttons)
        actions->addWidget(button);
    actions->addStretch(1);

    auto* picture = new SymbolView(symbol, 44, Palette::tertiary);
    setLayout(padded(24, vbox(6, {Stretch(), aligned(picture, Qt::AlignHCenter), Space{8}, m_title, m_hint, Space{10},
                                  actions, Stretch()})));
    // The labels are made empty and filled here, so that first texts and later ones go the same
    // way, empty ones included.
    setTexts(title, hint);
}

void EmptyState::setTexts(const QString& title, const QString& hint)
{
    m_title->setTextOrHide(title);
    m_hint->setTextOrHide(hint);
}

} // namespace qm
