#pragma once

#include "QuillmoorSSH/files/FileBackend.h"
#include "QuillmoorSSH/files/Leftover.h"

namespace qm {

/// The file that a copy writes. What it replaces stays untouched until commit(), and without a commit nothing of it
/// remains. The one exception is a file beside which nothing can be created: that is written in place.
class TargetFile {
public:
    /// The file that is being copied.
    struct Source {
        FileBackend& backend;
        /// As listed, so possibly a link.
        const FileEntry& item;
        /// What the item leads to.
        const FileEntry& content;
        /// Whether something goes once the copy is complete, even where it is new: the item after a move, or an old
        /// entry that the folder holding the copy replaces.
        bool isRelied = false;
    };

    /// Thrown where the path turns out to be taken, with the entry there.
    struct Taken {
        FileEntry existing;
    };
    /// Thrown where looking for the entry at the path failed, with the error of that.
    struct LookFailed {
        std::exception_ptr error;
    };

    /// `existing` is the entry at the path, if there is one to replace.
    TargetFile(FileBackend& backend, const QByteArray& path, const std::optional<FileEntry>& existing, Source source);
    /// For a path that has not been looked at: the look goes with the creation, and throws Taken or LookFailed.
    TargetFile(FileBackend& backend, const QByteArray& path, Source source);
    ~TargetFile();
    Q_DISABLE_COPY_MOVE(TargetFile)

    FileWriter& writer();
    /// Where the file ends up, which is not the given path when that is a link to a file.
    const QByteArray& path() const { return m_path; }

    bool isInPlace() const { return m_method == Method::inPlace; }
    /// Whether the entry to replace is the source itself, reached by another route.
    bool isSource() const;
    /// Writing in place leaves no way to find that out; it only goes by size and date.
    bool mayBeSource() const;

    /// Completes the file and puts it in its place. Gives an old entry that had to be set aside, for the caller to
    /// delete; `confirm` is as for Replacement::swapIn. Before anything is lost by it, be it an old entry or the
    /// source of a move, the destination has to show that it holds `size` bytes.
    [[nodiscard]] std::optional<FileEntry> commit(quint64 size, const std::function<void()>& confirm);
    /// Removes what has been written, if anything. What the connection no longer allows to remove is given back.
    std::optional<Leftover> discard();

private:
    enum class Method { fresh, overFile, overOther, inPlace };
    class Tally;

    std::optional<FileEntry> fileBehind(const FileEntry& existing) const;
    void openDraft(quint32 mode);
    void openInPlace();
    void inheritAttributes();
    bool renameOverOld();
    void confirmSize(quint64 size);

    FileBackend& m_backend;
    const Source m_source;
    Method m_method = Method::fresh;
    QByteArray m_path;
    /// What is being written, and has to go unless it is committed.
    QByteArray m_draft;
    FileEntry m_old;
    /// How much of the old content lies under what is written in place.
    quint64 m_oldBytes = 0;
    std::unique_ptr<Tally> m_writer;
    Date m_opened = Date::now();
};

} // namespace qm
