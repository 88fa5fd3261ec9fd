/*
 * Turns each line of the host list into a height, a set of rectangles and a picture. contentRect
 * is the base of it all: sizeHint takes the height from it, buttonRect places the button in it and
 * paint draws into it. HostSectionsView hit-tests against the same buttonRect, so that what is
 * painted and what reacts to a click stay together. No geometry is stored, as it follows from the
 * kind of the line and the width of the view.
 */
#include "Quillmoor/hosts/HostListDelegate.h"

#include "Quillmoor/hosts/HostListModel.h"
#include "Quillmoor/hostwidgets/HostRow.h"
#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Palette.h"
#include "Quillmoor/ui/Symbols.h"

#include <QPainter>
#include <QWidget>

namespace qm {

namespace {

using Kind = HostListModel::Line::Kind;

// Both gaps lie above the content and belong to its own line, so a click in one still finds that
// line.
constexpr int sectionGap = 12;
constexpr int rowGap = 6;
constexpr int headerHeight = 22;
constexpr int hintHeight = 20;
constexpr int textInset = 4;

} // namespace

HostListDelegate::HostListDelegate(const HostListModel& model, QWidget* view)
    : QAbstractItemDelegate(view),
      m_model(model),
      m_view(view)
{
}

int HostListDelegate::contentHeight(const QModelIndex& index) const
{
    const Kind kind = m_model.line(index).kind;
    return kind == Kind::host ? HostRow::height : kind == Kind::header ? headerHeight : hintHeight;
}

QRect HostListDelegate::contentRect(const QModelIndex& index, const QRect& line) const
{
    const int gap = m_model.line(index).kind == Kind::header ? sectionGap : rowGap;
    // The width comes from the view and not from the line, which gets narrower beside a scroll bar
    // and is empty when sizeHint asks.
    return {line.left() + margin, line.top() + gap, m_view->width() - 2 * margin, contentHeight(index)};
}

QRect HostListDelegate::buttonRect(const QModelIndex& index, const QRect& line) const
{
    const QRect content = contentRect(index, line);
    switch (m_model.line(index).kind) {
    case Kind::host: return HostRow::editButtonRect(content);
    // A square as wide as the header is high: in a content 300 wide, 274 is cut off on the left
    // and 4 on the right, which leaves 22.
    case Kind::header: return content.adjusted(content.width() - textInset - headerHeight, 0, -textInset, 0);
    case Kind::hint: break;
    }
    return {};
}

QSize HostListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const bool isLast = index.row() == m_model.rowCount() - 1;
    // An empty rectangle starts at 0, so the bottom plus 1 is gap and content: 12 + 22 = 34 for a
    // header, 6 + 20 = 26 for a hint, and 12 more below the last line.
    return {1, contentRect(index, {}).bottom() + 1 + (isLast ? margin : 0)};
}

void HostListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect content = contentRect(index, option.rect);
    const bool isHovered = option.state.testFlag(QStyle::State_MouseOver);
    const HostListModel::Line& line = m_model.line(index);
    if (line.host) {
        const bool isSelected = option.state.testFlag(QStyle::State_Selected);
        HostRow::paint(*painter, content, *line.host, m_model.context(), {isSelected, isHovered});
    } else if (line.kind == Kind::header) {
        // Gets the whole line, since paintHeader calls contentRect itself and would otherwise
        // apply margin and gap twice.
        paintHeader(*painter, option.rect, index, isHovered);
    } else {
        paintLine(*painter, content.adjusted(textInset, 0, -textInset, 0), index.data().toString(),
                  uiFont(FontSize::callout), Palette::secondary);
    }
}

void HostListDelegate::paintHeader(QPainter& painter, const QRect& line, const QModelIndex& index, bool isHovered) const
{
    constexpr int gap = 8;
    const QRect button = buttonRect(index, line);
    const QString count = QString::number(m_model.line(index).section->hosts.size());
    const QFont countFont = uiFont(FontSize::caption);
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(count) + 1;

    QRect title = contentRect(index, line).adjusted(textInset, 0, 0, 0);
    // Keeps room for a gap, the count and another gap, so that a long name cannot push the count
    // under the button.
    title.setRight(button.left() - countWidth - 2 * gap);
    const int used =
        paintLine(painter, title, index.data().toString(), uiFont(FontSize::body, QFont::Bold), Palette::text);
    paintLine(painter, {title.left() + used + gap, title.top() + 1, countWidth, title.height()}, count, countFont,
              Palette::secondary);

    if (isHovered)
        fillRounded(painter, button, 6, withOpacity(Palette::white, 0.08));
    paintSymbol(painter, button, "ellipsis", 14, Palette::secondary);
}

} // namespace qm
