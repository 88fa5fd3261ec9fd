/*
 * Draws the help as an index and, per click, a page for the chosen topic. HelpView turns the
 * shared topic list into navigation rows; a click builds a HelpTopicView and pushes it through
 * PageWindow. That page passes its blocks one by one to blockView and stacks the results in a
 * scrolling column.
 */
#include "Quillmoor/help/HelpView.h"

#include "Quillmoor/help/HelpTopic.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/NavigationRow.h"
#include "Quillmoor/ui/PageWindow.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/SelectableText.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {
namespace {

// Upper limit for the text column of a topic page, so that lines stay readable in a wide window.
constexpr int columnWidth = 680;

// Builds the widget for one block: an optional bold heading, with the paragraph 6 below it.
QWidget* blockView(const HelpBlock& block)
{
    QBoxLayout* lines = vbox(6);
    // A block without a heading gets no label at all, so no empty line or extra spacing appears
    // above its text.
    if (block.heading)
        lines->addWidget(new Label(*block.heading, uiFont(FontSize::body, QFont::DemiBold)));
    // The text is set in a second step because it holds inline Markdown: **Hosts** and `pi` have
    // to be parsed into styles, or their marks would show as typed.
    auto* text = new SelectableText({}, uiFont(), withOpacity(Palette::text, 0.9));
    text->setStyledText(parseInlineMarkdown(block.text));
    lines->addWidget(text);
    return boxed(lines);
}

} // namespace

HelpView::HelpView()
{
    setWindowTitle(Tr::tr("Hilfe"));
    setBackground(this, Palette::background);
    QList<NavigationRow*> rows;
    // The loop variable must be a reference to the element in the static list. The click handler
    // captures it by reference and runs long after the loop has ended; a copy per pass would be
    // gone by then.
    for (const HelpTopic& topic : HelpTopic::all()) {
        auto* row = identify(new NavigationRow(topic.systemImage, topic.title, topic.summary), "help." + topic.id);
        // Passing this as the context ends the connection when the index is destroyed, so the
        // handler cannot run with a dangling this.
        connect(row, &QAbstractButton::clicked, this,
                [this, &topic] { PageWindow::push(this, new HelpTopicView(topic)); });
        rows.append(row);
    }
    // The stretch below the rows takes the spare height and keeps a short list at the top.
    setLayout(vbox(0, {new ScrollArea(padded(20, vbox(0, {navigationList(rows), Stretch()})))}));
}

HelpTopicView::HelpTopicView(const HelpTopic& topic)
{
    setWindowTitle(topic.title);
    setBackground(this, Palette::background);
    auto* title = new SymbolLabel(topic.systemImage, topic.title, uiFont(FontSize::title2, QFont::Bold));
    title->setColor(Palette::text);
    QBoxLayout* column = vbox(18, {title});
    for (const HelpBlock& block : topic.blocks)
        column->addWidget(blockView(block));
    column->addStretch();
    QWidget* page = boxed(column);
    // With 900 of free width the column stops at 680 and the other 220 stay empty at its right;
    // with 500 it shrinks to fit.
    page->setMaximumWidth(columnWidth);
    // As wide as the window allows, up to the column's width, and then at the left.
    auto* scroll = new ScrollArea(padded(20, hbox(0, {stretched(page, 100), Stretch()})));
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLayout(vbox(0, {scroll}));
}

} // namespace qm
