/*
 * Shows the clickable column titles above a pane's file list. A click passes the column's key to
 * the pane, which owns the sort order; the cells keep no copy and read it back when they paint.
 * The cells are placed by FileColumns from the header's rectangle and the font size setting, so
 * they are arranged again when either changes.
 */
#include "Quillmoor/files/FileColumnHeader.h"

#include "Quillmoor/files/FileColumns.h"
#include "Quillmoor/files/FilePane.h"
#include "Quillmoor/settings/Settings.h"
#include "Quillmoor/ui/Fonts.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Painting.h"
#include "Quillmoor/ui/Symbols.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QAbstractButton>
#include <QPainter>

namespace qm {

namespace {

using SortKey = FilePane::SortKey;

class SortCell : public QAbstractButton {
public:
    SortCell(FilePane& pane, SortKey key, const QString& name, const QString& title, QWidget* parent)
        : QAbstractButton(parent),
          m_pane(pane),
          m_key(key)
    {
        identify(this, paneIdentifier(pane.side(), "sort." + name));
        setText(title);
        setFont(uiFont(FontSize::caption, QFont::DemiBold));
        // A click on a title leaves the keyboard focus where it was, so the arrow keys go on
        // working in the list.
        setFocusPolicy(Qt::NoFocus);
        // Makes Qt repaint on entering and leaving, which the colour chosen by underMouse()
        // depends on.
        setAttribute(Qt::WA_Hover);
        connect(this, &QAbstractButton::clicked, this, [&pane, key] { pane.setSort(key); });
        // Repaints this cell when the rows change, so the arrow also leaves the column that was
        // sorted before.
        connect(&pane, &FilePane::rowsChanged, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor color = underMouse() ? Palette::text : Palette::secondary;
        const int arrowWidth = m_pane.sortKey() == m_key ? 14 : 0;
        const int titleWidth = fontMetrics().horizontalAdvance(text()) + 1;
        // The size title is aligned right, the others left. With a width of 100, a title of 31 and
        // the arrow's 14 it starts at 55, so title and arrow end exactly at the edge. Without the
        // arrow it starts at 69.
        const int left = m_key == SortKey::size ? width() - titleWidth - arrowWidth : 0;
        paintLine(painter, {left, 0, titleWidth, height()}, text(), font(), color);
        if (arrowWidth > 0) {
            // Two of the arrow's 14 pixels are the gap after the title, which leaves 12 for the
            // symbol.
            paintSymbol(painter, QRect(left + titleWidth + 2, 0, arrowWidth - 2, height()),
                        m_pane.ascending() ? "chevron.up" : "chevron.down", 9, color);
        }
    }

private:
    const FilePane& m_pane;
    const SortKey m_key;
};

} // namespace

FileColumnHeader::FileColumnHeader(FilePane& pane)
    : m_name(new SortCell(pane, SortKey::name, "name", Tr::tr("Name"), this)),
      m_modified(new SortCell(pane, SortKey::modified, "modified", Tr::tr("Geändert"), this)),
      m_size(new SortCell(pane, SortKey::size, "size", Tr::tr("Größe"), this)),
      m_kind(new SortCell(pane, SortKey::kind, "kind", Tr::tr("Art"), this))
{
    setFixedHeight(26);
    // A font size change does not resize the header, so resizeEvent alone would miss it.
    settings::filesFontSize.observe(this, [this] { arrange(); });
}

void FileColumnHeader::resizeEvent(QResizeEvent*)
{
    arrange();
}

void FileColumnHeader::arrange()
{
    const FileColumns columns(rect(), settings::filesFontSize.get());
    m_name->setGeometry(columns.name);
    m_modified->setGeometry(columns.modified);
    m_size->setGeometry(columns.size);
    m_kind->setGeometry(columns.kind);
}

} // namespace qm
