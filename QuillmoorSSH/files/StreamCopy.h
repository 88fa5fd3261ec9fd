#pragma once

#include "QuillmoorSSH/files/FileBackend.h"

#include <deque>
#include <limits>
#include <stop_token>

namespace qm {

/// Copies the bytes of one file with several chunks in flight, so that the delays of a connection overlap.
class StreamCopy {
public:
    struct Pace {
        qsizetype chunkSize;
        std::size_t chunksInFlight;

        static Pace between(const FileBackend& source, const FileBackend& destination);
    };

    /// The expected size only saves requests: the copy goes on to wherever the file really ends.
    StreamCopy(FileReader& reader, FileWriter& writer, quint64 expectedSize, Pace pace);

    /// Tells `onWritten` the size of each chunk that has arrived, and gives their sum. `onRead` is told that sum once
    /// everything is read and the last writes are under way, so that what comes after them can go along.
    quint64 run(const std::stop_token& stop, const std::function<void(qsizetype)>& onWritten,
                const std::function<void(quint64)>& onRead);

private:
    struct Range {
        quint64 offset;
        qsizetype count;
    };
    struct Read {
        Range range;
        Pending<QByteArray> pending;
    };
    struct Write {
        qsizetype count;
        Pending<void> pending;
    };

    static constexpr quint64 unknown = std::numeric_limits<quint64>::max();

    std::optional<Range> nextRange();
    bool startChunks();
    bool isReadingDone() const;
    bool isWriteNext() const;
    void finishRead();
    qsizetype finishWrite();

    FileReader& m_reader;
    FileWriter& m_writer;
    quint64 m_expectedSize;
    const Pace m_pace;

    quint64 m_nextOffset = 0;
    /// The lowest offset at which a read came back empty.
    quint64 m_end = unknown;
    /// Where the furthest data that was read ends.
    quint64 m_reached = 0;
    /// What short reads have left out.
    std::deque<Range> m_gaps;
    std::deque<Read> m_reads;
    std::deque<Write> m_writes;
};

} // namespace qm
