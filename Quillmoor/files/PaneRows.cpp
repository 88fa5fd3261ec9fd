/*
 * Keeps what a pane shows of a listing, and moves its cursor and marks in answer to keys and
 * clicks. Changes of listing, filter, sort order or the hidden-files setting go through arrange(),
 * which rebuilds the two index tables that rowOf() and entryAt() read. Cursor, anchor and marks
 * are paths and are translated to rows only when needed. Signals tell views what changed, and they
 * are sent after the state they concern is set.
 */
#include "Quillmoor/files/PaneRows.h"

#include "Quillmoor/settings/Settings.h"

namespace qm {

namespace {

constexpr std::chrono::seconds typingPause{1};

} // namespace

PaneRows::PaneRows()
{
    m_arrangement.showHidden = settings::filesShowHidden.get();
    settings::filesShowHidden.observe(this, [this] { followHiddenSetting(); });
}

void PaneRows::showListing(FolderListing listing, const std::optional<QByteArray>& cursor)
{
    m_listing = std::move(listing);
    m_marked.clear();
    // The tables must match the new listing before rowOf() and firstPath() are used below.
    arrange();
    m_anchor = rowOf(cursor) ? cursor : firstPath();
    placeCursor(m_anchor);
}

void PaneRows::updateListing(FolderListing listing)
{
    m_listing = std::move(listing);
    // Tests against the listing, not the rows, so marks on entries that are merely filtered out
    // survive.
    m_marked.removeIf([this](const QByteArray& path) { return !m_listing.indexOf(path); });
    arrange();
    if (m_cursor && !m_listing.indexOf(*m_cursor))
        placeCursor(firstPath());
}

// Fills both tables. If 3 entries are shown as {2, 0}, then m_rows becomes {1, -1, 0}: entry 0 is
// in row 1, entry 1 is not shown and entry 2 is in row 0.
void PaneRows::arrange()
{
    m_shown = m_listing.arranged(m_arrangement);
    m_rows.assign(m_listing.size(), -1);
    for (int row = 0; const int index : m_shown)
        m_rows[index] = row++;
    emit rowsChanged();
}

void PaneRows::followHiddenSetting()
{
    const bool showHidden = settings::filesShowHidden.get();
    // Stores the new value and stops if it is the same as before.
    if (std::exchange(m_arrangement.showHidden, showHidden) == showHidden)
        return;
    arrange();
    if (m_cursor && !rowOf(m_cursor))
        placeCursor(firstPath());
    // Stricter than updateListing(): marks on entries that are not shown go, including those that
    // only the filter keeps out.
    m_marked.removeIf([this](const QByteArray& path) { return !rowOf(path); });
    emit marksChanged();
}

std::optional<int> PaneRows::rowOf(const std::optional<QByteArray>& path) const
{
    // Two steps, path to index and index to row. No path, an unknown one and one that is not shown
    // all give nothing.
    const std::optional<int> index = path ? m_listing.indexOf(*path) : std::nullopt;
    return index && m_rows[*index] >= 0 ? std::optional(m_rows[*index]) : std::nullopt;
}

std::optional<QByteArray> PaneRows::firstPath() const
{
    return m_shown.empty() ? std::nullopt : std::optional(entryAt(0).path);
}

std::vector<FileEntry> PaneRows::entries() const
{
    std::vector<FileEntry> entries;
    entries.reserve(m_shown.size());
    for (const int index : m_shown)
        entries.push_back(m_listing.at(index));
    return entries;
}

void PaneRows::setFilter(const QString& filter)
{
    m_arrangement.filter = filter;
    arrange();
}

void PaneRows::setSort(SortKey key)
{
    // Must be worked out before the key is replaced. From name ascending, choosing name again
    // gives descending, while choosing size gives ascending.
    m_arrangement.ascending = key != m_arrangement.sortKey || !m_arrangement.ascending;
    m_arrangement.sortKey = key;
    arrange();
}

std::optional<FileEntry> PaneRows::cursorEntry() const
{
    const std::optional<int> row = rowOf(m_cursor);
    return row ? std::optional(entryAt(*row)) : std::nullopt;
}

void PaneRows::setCursor(const QByteArray& path)
{
    if (m_listing.indexOf(path))
        placeCursor(path);
}

void PaneRows::placeCursor(std::optional<QByteArray> path)
{
    m_cursor = std::move(path);
    emit cursorChanged();
}

void PaneRows::moveCursor(int delta, bool extend)
{
    if (m_shown.empty())
        return;
    // Without a visible cursor the move starts just outside the rows: +1 from -1 reaches row 0,
    // and -1 from a count of 5 reaches row 4.
    const int start = rowOf(m_cursor).value_or(delta > 0 ? -1 : rowCount());
    const QByteArray target = entryAt(std::clamp(start + delta, 0, rowCount() - 1)).path;
    if (extend) {
        // If there is no cursor yet, only the target is marked. The anchor stays, unlike in a
        // plain move.
        m_marked << m_cursor.value_or(target) << target;
        emit marksChanged();
    } else {
        m_anchor = target;
    }
    placeCursor(target);
}

void PaneRows::cursorToEnd(bool end)
{
    // A step as long as the list reaches its end from anywhere, since moveCursor() clamps: from
    // row 3 of 5, 3 + 5 becomes 4.
    moveCursor(end ? rowCount() : -rowCount(), false);
}

std::optional<int> PaneRows::firstRowBeginning(const QString& prefix) const
{
    const QString needle = searchForm(prefix);
    for (int row = 0; row < rowCount(); ++row) {
        if (searchForm(entryAt(row).displayName()).startsWith(needle))
            return row;
    }
    return std::nullopt;
}

bool PaneRows::typeSelect(const QString& typed)
{
    // Typing soon after the last key extends the text, and each key restarts the pause. A new
    // timer counts as expired, so the first key begins a fresh text.
    m_typed = m_typingPause.hasExpired() ? typed : m_typed + typed;
    m_typingPause.setRemainingTime(typingPause);

    std::optional<int> row = firstRowBeginning(m_typed);
    // When the extended text finds nothing, the new input is tried alone: after "ab", an "x" that
    // finds no "abx" looks for "x". If that fails too, the longer text is kept until the pause is
    // over.
    if (!row && m_typed != typed) {
        row = firstRowBeginning(typed);
        if (row)
            m_typed = typed;
    }
    if (row)
        click(entryAt(*row));
    return row.has_value();
}

void PaneRows::setMarked(QSet<QByteArray> paths)
{
    m_marked = std::move(paths);
    emit marksChanged();
}

void PaneRows::selectAll()
{
    QSet<QByteArray> paths;
    paths.reserve(rowCount());
    for (const int index : m_shown)
        paths.insert(m_listing.at(index).path);
    setMarked(std::move(paths));
}

void PaneRows::flipMark(const QByteArray& path)
{
    // remove() reports whether the path was marked, so one lookup decides the direction.
    if (!m_marked.remove(path))
        m_marked.insert(path);
    emit marksChanged();
}

void PaneRows::toggleMark()
{
    if (m_cursor)
        flipMark(*m_cursor);
    // On the last row the cursor stays there, so another call takes the mark off again.
    moveCursor(1, false);
}

void PaneRows::toggleEntryMark(const FileEntry& entry)
{
    click(entry, Qt::ControlModifier);
}

void PaneRows::click(const FileEntry& entry, Qt::KeyboardModifiers modifiers)
{
    // Clearing before flipMark() makes a plain click always mark its entry, even if it was marked
    // already.
    if (!(modifiers & Qt::ControlModifier))
        m_marked.clear();

    const std::optional<int> from = rowOf(m_anchor);
    const std::optional<int> to = rowOf(entry.path);
    // A range needs both ends among the rows; otherwise the click is treated as one without Shift.
    // The anchor does not move here, so a further Shift click spans from the same row.
    if (modifiers & Qt::ShiftModifier && from && to) {
        for (int row = std::min(*from, *to); row <= std::max(*from, *to); ++row)
            m_marked.insert(entryAt(row).path);
        emit marksChanged();
    } else {
        m_anchor = entry.path;
        flipMark(entry.path);
    }
    placeCursor(entry.path);
}

std::vector<int> PaneRows::selectedRows() const
{
    std::vector<int> rows;
    // The cursor counts only while there are no marks at all, even if none of the marked entries
    // is shown.
    if (const std::optional<int> row = rowOf(m_cursor); row && m_marked.isEmpty())
        rows.push_back(*row);
    // The set has no useful order, so selection() sorts the rows and targetEntry() takes the
    // smallest.
    for (const QByteArray& path : m_marked) {
        if (const std::optional<int> row = rowOf(path))
            rows.push_back(*row);
    }
    return rows;
}

std::vector<FileEntry> PaneRows::selection() const
{
    std::vector<int> rows = selectedRows();
    std::ranges::sort(rows);
    std::vector<FileEntry> entries;
    entries.reserve(rows.size());
    for (const int row : rows)
        entries.push_back(entryAt(row));
    return entries;
}

std::optional<FileEntry> PaneRows::targetEntry() const
{
    if (const std::optional<FileEntry> entry = cursorEntry())
        return entry;
    const std::vector<int> rows = selectedRows();
    return rows.empty() ? std::nullopt : std::optional(entryAt(std::ranges::min(rows)));
}

quint64 PaneRows::selectedBytes() const
{
    quint64 bytes = 0;
    for (const int row : selectedRows())
        bytes += entryAt(row).isDirectoryLike() ? 0 : entryAt(row).size;
    return bytes;
}

} // namespace qm
