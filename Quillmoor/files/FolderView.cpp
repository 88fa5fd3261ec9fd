/*
 * Lays out a file pane and keeps its controls in step with the pane's state. User input goes to
 * the FilePane or into a menu, and the pane's signals bring changes back to the filter field, the
 * status line and the source button. The widgets read from the pane when they paint or update
 * instead of keeping their own copy of its data. The pane is held by reference and must outlive
 * them.
 */
#include "Quillmoor/files/FolderView.h"

#include "Quillmoor/files/FileBrowserSession.h"
#include "Quillmoor/files/FileColumnHeader.h"
#include "Quillmoor/files/FileListView.h"
#include "Quillmoor/files/FileMenus.h"
#include "Quillmoor/files/FileTexts.h"
#include "Quillmoor/files/PathBar.h"
#include "Quillmoor/files/SourcePicker.h"
#include "Quillmoor/hostwidgets/OSIconView.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Divider.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/Menu.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Symbols.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QPainter>

namespace qm {

namespace {

// Paints the pane's source as a badge, its title and an arrow. It keeps a reference to the pane
// and reads title and system at paint time, so a repaint is enough to show a new source.
class SourceButton : public QAbstractButton {
public:
    explicit SourceButton(const FilePane& pane) : m_pane(pane)
    {
        setAccessibleName(pane.title());
        setFont(uiFont(FontSize::callout, QFont::DemiBold));
        setFocusPolicy(Qt::TabFocus);
        // Has Qt repaint when the mouse enters or leaves, which the underMouse() background
        // depends on.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        connect(&pane, &FilePane::sourceChanged, this, [this] { update(); });
    }

    QSize sizeHint() const override
    {
        // The preferred width adds the whole title to the minimum, and the Maximum size policy
        // keeps the button from growing beyond that.
        return minimumSizeHint() + QSize(fontMetrics().horizontalAdvance(m_pane.title()) + 1, 0);
    }
    // Room for badge and arrow without the title: 35 + 21 = 56 wide and 24 + 8 = 32 high.
    QSize minimumSizeHint() const override { return {textLeft + arrowWidth, badgeSide + 2 * padding}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (underMouse())
            fillRounded(painter, rect(), 8, withOpacity(Palette::white, 0.08));
        const QRect badge(padding, padding, badgeSide, badgeSide);
        if (m_pane.isLocal())
            paintLocalBadge(painter, badge);
        else
            OSIconView::paint(painter, badge, m_pane.hostOS(), {});
        // The title gets what is left between badge and arrow, so it is the part that gives way
        // when the button is narrow.
        paintLine(painter, rect().adjusted(textLeft, 0, -arrowWidth, 0), m_pane.title(), font(), Palette::text);
        paintSymbol(painter, QRect(width() - arrowWidth, 0, arrowWidth, height()), "chevron.down", 9,
                    Palette::secondary);
        paintFocusRing(painter, *this, rect(), 8);
    }

private:
    static constexpr int padding = 4;
    static constexpr int badgeSide = 24;
    // The badge's right edge plus a gap: 4 + 24 + 7 = 35.
    static constexpr int textLeft = padding + badgeSide + 7;
    static constexpr int arrowWidth = 21;

    const FilePane& m_pane;
};

// The menu is made and filled anew on each click, so its items reflect the state at that moment.
// `fill` is copied into the connection and lives as long as the button, and so must whatever it
// captures by reference.
void hangMenuOn(QAbstractButton* button, std::function<void(Menu&)> fill)
{
    QObject::connect(button, &QAbstractButton::clicked, button, [button, fill] {
        auto* menu = new Menu(button);
        fill(*menu);
        menu->popUpOnceBelow(button);
    });
}

// Without marks it gives the number of rows, otherwise marks, rows and the marked size, such as "2
// von 10 ausgewählt" followed by the bytes.
QString statusText(const FilePane& pane)
{
    if (pane.marked().isEmpty())
        return FileTexts::objectCount(pane.rowCount());
    return Tr::tr("%1 von %2 ausgewählt · %3")
        .arg(pane.marked().size())
        .arg(pane.rowCount())
        .arg(FileTexts::byteCount(pane.selectedBytes()));
}

} // namespace

FolderView::FolderView(FileBrowserSession& browser, FilePane& pane) : m_pane(pane)
{
    auto* list = new FileListView(browser, pane);
    setLayout(vbox(0, {makeHeader(browser), new Divider, new PathBar(pane), new FileColumnHeader(pane), stretched(list),
                       makeStatusLine()}));
    // Focus given to this view lands in the list. The filter field's return action relies on this
    // to move from typing to the rows.
    setFocusProxy(list);
}

QWidget* FolderView::makeHeader(FileBrowserSession& browser)
{
    const PaneSide side = m_pane.side();
    auto* source = identify(new SourceButton(m_pane), paneIdentifier(side, "source"));
    hangMenuOn(source, [this](Menu& menu) { FileMenus::fillSource(menu, m_pane); });

    auto* filter = identify(new TextField(Tr::tr("Filter")), paneIdentifier(side, "filter"));
    filter->setFixedWidth(140);
    filter->setText(m_pane.filter());
    filter->setReturnAction([this] { setFocus(); });
    // textEdited fires for the user's typing only, so the setText() below does not call
    // setFilter() again.
    connect(filter, &QLineEdit::textEdited, &m_pane, &FilePane::setFilter);
    connect(&m_pane, &FilePane::rowsChanged, filter, [this, filter] {
        // Takes over a filter that was changed elsewhere. While the user types the texts are
        // equal, and leaving the field alone keeps its text cursor where it is.
        if (filter->text() != m_pane.filter())
            filter->setText(m_pane.filter());
    });

    auto* actions = identify(new Button(Tr::tr("Aktionen")), paneIdentifier(side, "actions"));
    actions->setSymbol("ellipsis.circle");
    // The side is copied, since the local variable is gone by the time of a click.
    hangMenuOn(actions, [&browser, side](Menu& menu) { FileMenus::fillActions(menu, browser, side); });

    QBoxLayout* row = hbox(8, {source, Stretch(), filter, actions});
    row->setContentsMargins(8, 0, 12, 0);
    QWidget* header = boxed(row);
    header->setFixedHeight(44);
    return header;
}

QWidget* FolderView::makeStatusLine()
{
    auto* line = new Label(statusText(m_pane), uiFont(FontSize::caption), Palette::secondary);
    line->setContentsMargins(12, 0, 12, 0);
    line->setFixedHeight(22);
    // Both signals are needed, because the text depends on the rows as well as on the marks. With
    // the label as the receiver, the connections end when it is destroyed.
    const auto follow = [this, line] { line->setText(statusText(m_pane)); };
    connect(&m_pane, &FilePane::rowsChanged, line, follow);
    connect(&m_pane, &FilePane::marksChanged, line, follow);
    return line;
}

} // namespace qm
