/*
 * Copies a file with several reads and writes on the way at once, up to the number that the pace
 * allows. run() fills free places with new reads, then finishes the oldest write or the oldest
 * read; a finished read starts the write of its data at the same offset. The expected size only
 * guides the requests, while an empty read determines the real end.
 */
#include "QuillmoorSSH/files/StreamCopy.h"

#include "QuillmoorPlatform/base/Tr.h"
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/TransferRecords.h"

namespace qm {

namespace {

template <typename T>
T takeFirst(std::deque<T>& queue)
{
    T first = std::move(queue.front());
    queue.pop_front();
    return first;
}

} // namespace

StreamCopy::Pace StreamCopy::Pace::between(const FileBackend& source, const FileBackend& destination)
{
    // Two chunks of 1 MiB between local files, otherwise up to 512 KiB on the way, in pieces that
    // fit one SFTP request.
    return source.isLocal() && destination.isLocal() ? Pace{1 << 20, 2} : Pace{32 << 10, 16};
}

StreamCopy::StreamCopy(FileReader& reader, FileWriter& writer, quint64 expectedSize, Pace pace)
    : m_reader(reader),
      m_writer(writer),
      m_expectedSize(expectedSize),
      m_pace(pace)
{
}

quint64 StreamCopy::run(const std::stop_token& stop, const std::function<void(qsizetype)>& onWritten,
                        const std::function<void(quint64)>& onRead)
{
    bool isReadTold = false;
    while (startChunks()) {
        TransferCancelled::throwIfRequested(stop);
        if (isReadingDone() && !std::exchange(isReadTold, true))
            onRead(m_reached);
        if (isWriteNext())
            onWritten(finishWrite());
        else
            finishRead();
    }
    if (!isReadTold)
        onRead(m_reached);
    return m_reached;
}

bool StreamCopy::isReadingDone() const
{
    return m_reads.empty() && m_gaps.empty() && (m_end != unknown || m_nextOffset > m_expectedSize);
}

std::optional<StreamCopy::Range> StreamCopy::nextRange()
{
    if (!m_gaps.empty())
        return takeFirst(m_gaps);
    if (m_end != unknown || m_nextOffset > m_expectedSize)
        return std::nullopt;
    // The last chunk stops at the expected end, so that the read which confirms that end travels along with it.
    const quint64 left = m_expectedSize - m_nextOffset;
    // For 40 KiB expected and chunks of 32 KiB, the reads are 32 KiB, 8 KiB, and a full chunk at
    // 40 KiB that should come back empty.
    const Range range{m_nextOffset,
                      left == 0 ? m_pace.chunkSize : qsizetype(std::min<quint64>(left, m_pace.chunkSize))};
    m_nextOffset += range.count;
    return range;
}

/// Fills the free places; false when there is nothing left to wait for.
bool StreamCopy::startChunks()
{
    while (m_reads.size() + m_writes.size() < m_pace.chunksInFlight) {
        const std::optional<Range> range = nextRange();
        if (!range)
            break;
        m_reads.push_back({*range, m_reader.startRead(range->offset, range->count)});
    }
    return !m_reads.empty() || !m_writes.empty();
}

/// Never waits for one side while the other could go on.
bool StreamCopy::isWriteNext() const
{
    return !m_writes.empty() &&
           (m_reads.empty() || m_writes.front().pending.isReady() || !m_reads.front().pending.isReady());
}

void StreamCopy::finishRead()
{
    const auto [range, pending] = takeFirst(m_reads);
    // Even if the file has grown meanwhile: taking this data would leave a hole before it.
    if (range.offset >= m_end)
        return;

    const QByteArray data = pending.wait();
    if (data.isEmpty()) {
        m_end = range.offset;
        // Data was already read beyond this point, so the file must have shrunk.
        if (m_reached > m_end)
            throw FileBackendError(Tr::tr("Lesen"), Tr::tr("Die Datei wurde währenddessen gekürzt"));
        return;
    }

    const quint64 dataEnd = range.offset + data.size();
    m_reached = std::max(m_reached, dataEnd);
    if (dataEnd > m_expectedSize)
        m_expectedSize = unknown;
    // If 10 of 32 KiB arrive, the other 22 KiB are queued and asked for before any new range.
    if (data.size() < range.count)
        m_gaps.push_back({dataEnd, range.count - data.size()});
    m_writes.push_back({data.size(), m_writer.startWrite(data, range.offset)});
}

qsizetype StreamCopy::finishWrite()
{
    const Write write = takeFirst(m_writes);
    // Rethrows a failed write, so that its bytes are not reported as written.
    write.pending.wait();
    return write.count;
}

} // namespace qm
