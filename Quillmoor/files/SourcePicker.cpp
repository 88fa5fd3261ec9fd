/*
 * Shows a searchable list with this machine in the first row and the saved hosts below it, and
 * passes the choice on to the pane. Every change of the search text or of the stored hosts and
 * groups goes through reload(), which rebuilds the host list and the names in the model together.
 * Row n of the model belongs to entry n - 1 of the host list, and painting, identifiers and
 * choosing all rely on that through hostAt(). Keys and clicks both end in choose().
 */
#include "Quillmoor/files/SourcePicker.h"

#include "Quillmoor/files/FilePane.h"
#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/hostrules/HostOrder.h"
#include "Quillmoor/hostwidgets/HostRow.h"
#include "Quillmoor/hostwidgets/OSIconView.h"
#include "Quillmoor/store/ModelContext.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/Layout.h"
#include "Quillmoor/ui/SearchField.h"
#include "Quillmoor/ui/ShownText.h"
#include "QuillmoorPlatform/base/Tr.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

namespace qm {

namespace {

constexpr int widest = 520;
constexpr int rowGap = 4;

} // namespace

void paintLocalBadge(QPainter& painter, const QRect& square)
{
    OSIconView::paint(painter, square, DetectedOS::linux, "#2D6CDF");
}

// Paints a row from two sources: the name comes from the model, while badge and subtitle come from
// the host that hostAt() finds for the same row.
class SourcePicker::Delegate : public QAbstractItemDelegate {
public:
    explicit Delegate(SourcePicker* picker) : QAbstractItemDelegate(picker), m_picker(*picker) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {0, HostRow::height + rowGap};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The gap belongs to the row's height and is taken off at the bottom here, so that
        // neighbouring cards do not touch.
        const QRect card = option.rect.adjusted(0, 0, 0, -rowGap);
        const QRect badge = HostRow::badgeRect(card);
        const Host* host = m_picker.hostAt(index.row());
        HostRow::paintCard(*painter, card,
                           {.isSelected = index == m_picker.m_list->currentIndex(),
                            .isHovered = option.state.testFlag(QStyle::State_MouseOver)});
        if (host) {
            // A stored value that matches no system is painted as unknown.
            const DetectedOS system = detectedOSFromRaw(host->detectedOSRaw).value_or(DetectedOS::unknown);
            OSIconView::paint(*painter, badge, system, host->colorHex);
        } else {
            paintLocalBadge(*painter, badge);
        }
        HostRow::paintTexts(*painter, card, card.right() - 8, index.data().toString(),
                            host ? connectionSubtitle(*host, m_picker.m_pane.context()) : Tr::tr("Lokale Dateien"));
    }

private:
    const SourcePicker& m_picker;
};

SourcePicker::SourcePicker(FilePane& pane)
    : m_pane(pane),
      m_search(identify(new SearchField(Tr::tr("Suchen")), paneIdentifier(pane.side(), "picker.search"))),
      m_names(new QStringListModel(this)),
      m_list(new QListView)
{
    m_list->setModel(m_names);
    m_list->setItemDelegate(new Delegate(this));
    // Lets the list measure one row for all, which holds because sizeHint does not depend on the
    // row.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    // The list must not take the focus, or the arrow keys would go to it instead of to
    // keyPressEvent below.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setEditTriggers(QListView::NoEditTriggers);
    m_list->setVerticalScrollMode(QListView::ScrollPerPixel);
    m_list->verticalScrollBar()->setSingleStep(20);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    // The rows are painted and are not widgets of their own, so their identifiers are worked out
    // from index and rectangle.
    identifyRows(m_list, [this](const QModelIndex& index, const QRect& rect) {
        const Host* host = hostAt(index.row());
        const QString name = host ? "picker.host." + host->displayName() : "picker.local";
        return PaintedControls{{paneIdentifier(m_pane.side(), name), rect}};
    });

    auto* title = new Label(Tr::tr("Host wählen"), uiFont(FontSize::title3, QFont::DemiBold));
    QWidget* column = boxed(padded(16, vbox(12, {aligned(title, Qt::AlignHCenter), m_search, stretched(m_list)})));
    column->setMaximumWidth(widest);
    // The column grows with the pane up to its maximum width; beyond that the stretches on both
    // sides keep it in the middle.
    setLayout(hbox(0, {Stretch(), stretched(column, 1000), Stretch()}));
    setFocusPolicy(Qt::ClickFocus);

    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    connect(m_search, &QLineEdit::textChanged, this, &SourcePicker::reload);
    pane.context().observe<Host, HostGroup>(this, [this] { reload(); });
    reload();
}

// Reads the query afresh, so the filter survives a change in the store. An empty query is
// contained in every name and keeps all hosts. This machine stays in the list whatever the query
// is.
void SourcePicker::reload()
{
    const QString query = searchForm(m_search->text().trimmed());
    m_hosts = sortHosts(m_pane.context().all<Host>());
    m_hosts.removeIf([&](const Host& host) {
        return !searchForm(host.displayName()).contains(query) && !searchForm(host.address).contains(query);
    });
    QStringList names{Tr::tr("Dieser Mac")};
    for (const Host& host : std::as_const(m_hosts))
        names << shownText(host.displayName());
    m_names->setStringList(names);
    // Setting the names resets the model and clears the current row. While searching, the first
    // match is made current, so that Return opens it and not this machine.
    if (!query.isEmpty() && !m_hosts.isEmpty())
        moveTo(1);
}

// The pointer leads into m_hosts and is valid only until the next reload(). The row has to come
// from the current model, as its upper end is not checked.
const Host* SourcePicker::hostAt(int row) const
{
    return row > 0 ? &m_hosts[row - 1] : nullptr;
}

// Without a current row the list reports -1, which is neither a host nor row 0, so Return does
// nothing.
void SourcePicker::choose(int row)
{
    if (const Host* host = hostAt(row))
        m_pane.selectHost(*host);
    else if (row == 0)
        m_pane.selectLocal();
}

// Clamping stops the arrows at both ends. With no current row, Down asks for row 0 and Up for -2,
// and both land on row 0.
void SourcePicker::moveTo(int row)
{
    m_list->setCurrentIndex(m_names->index(std::clamp(row, 0, m_names->rowCount() - 1)));
}

void SourcePicker::keyPressEvent(QKeyEvent* event)
{
    const int row = m_list->currentIndex().row();
    switch (event->key()) {
    case Qt::Key_Up: return moveTo(row - 1);
    case Qt::Key_Down: return moveTo(row + 1);
    case Qt::Key_Return:
    case Qt::Key_Enter: return choose(row);
    case Qt::Key_Backspace: return m_search->backspace();
    }
    // Keys without printable text, such as Escape, go to the base class. If the search field has
    // the focus, a key arrives here only after the field passed it on, so it is not inserted
    // again.
    if (event->text().isEmpty() || !event->text().front().isPrint() || m_search->hasFocus())
        return QWidget::keyPressEvent(event);
    // Moving the focus does not deliver the key a second time, so the first character is inserted
    // by hand.
    m_search->setFocus();
    m_search->insert(event->text());
}

} // namespace qm
