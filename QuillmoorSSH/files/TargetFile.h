#pragma once

#include "QuillmoorSSH/files/FileBackend.h"
#include "QuillmoorSSH/files/Leftover.h"

namespace qm {

/// The file that a copy writes. It is written as a hidden draft beside its place, and takes that place only when it is
/// whole: a name never holds part of a file, and what it replaces stays untouched until commit(). The one exception is
/// a file beside which nothing can be created: that is written in place.
class TargetFile {
public:
    /// The file that is being copied.
    struct Source {
        FileBackend& backend;
        /// As listed, so possibly a link.
        const FileEntry& item;
        /// What the item leads to.
        const FileEntry& content;
    };

    /// Thrown where the path turns out to be taken, with the entry there.
    struct Taken {
        FileEntry existing;
    };
    /// Thrown where looking for the entry at the path failed, with the error of that.
    struct LookFailed {
        std::exception_ptr error;
    };

    /// `existing` is the entry at the path, if there is one to replace. Every draft is noted in `drafts`.
    TargetFile(FileBackend& backend, Drafts& drafts, const QByteArray& path, const std::optional<FileEntry>& existing,
               Source source);
    /// For a path that has not been looked at: the look goes with the creation, and throws Taken or LookFailed.
    TargetFile(FileBackend& backend, Drafts& drafts, const QByteArray& path, Source source);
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

    /// Sends the file's date, its close and the look at its size, once all `size` bytes are read, so that they go
    /// along with the last writes.
    void finish(quint64 size);
    /// Completes the file: closes it and checks that the destination holds all `size` bytes, and that a source which
    /// still has its listed size has given all of it. Throws where it does not. Once it has succeeded it does nothing.
    void complete(quint64 size);
    /// complete(), then puts the file in its place. Gives an old entry that had to be set aside, for the caller to
    /// delete; `confirm` is as for Replacement::swapIn. Its failures begin with the file's name.
    ///
    /// Throws Taken where the name was free and has been taken meanwhile. The draft is whole then, and waits for
    /// replace() or rename() and another commit(), or for discard().
    [[nodiscard]] std::optional<FileEntry> commit(quint64 size, const std::function<void()>& confirm);
    void replace(const FileEntry& existing);
    void rename(const QByteArray& path);
    /// Removes what has been written, if anything. Gives the draft where the connection no longer allows that.
    std::optional<QByteArray> discard();

private:
    enum class Method { fresh, overFile, overOther, inPlace };

    std::optional<FileEntry> fileBehind(const FileEntry& existing) const;
    QString displayName() const;
    void openDraft(quint32 mode);
    void openInPlace();
    void requireWhole(quint64 size) const;
    std::optional<FileEntry> place(const std::function<void()>& confirm);
    void takeName();
    void inheritAttributes();
    bool renameOverOld();

    FileBackend& m_backend;
    Drafts& m_drafts;
    const Source m_source;
    Method m_method = Method::fresh;
    QByteArray m_path;
    /// What is being written, and has to go unless it is committed.
    QByteArray m_draft;
    FileEntry m_old;
    /// How much of the old content lies under what is written in place.
    quint64 m_oldBytes = 0;
    std::unique_ptr<FileWriter> m_writer;
    std::optional<Pending<void>> m_closing;
    Pending<std::optional<FileEntry>> m_look;
    bool m_isComplete = false;
};

} // namespace qm
