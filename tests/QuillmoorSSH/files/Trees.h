#pragma once

#include "QuillmoorSSH/files/FileTransfer.h"
#include "tests/support/Support.h"

#include <QTemporaryDir>

#include <map>

namespace qm::test {

/// Files by their relative paths. The value is the content, "/" for an empty folder, "|" for a pipe, or "->" and the
/// target of a link.
using Tree = std::map<QByteArray, QByteArray>;

/// A temporary folder that is filled from a Tree and read back as one.
class Sandbox {
public:
    explicit Sandbox(const Tree& tree = {});
    ~Sandbox();

    QByteArray operator/(const QByteArray& relative) const { return m_folder.path().toUtf8() + '/' + relative; }
    void add(const Tree& tree) const;
    Tree tree() const;

    unsigned mode(const QByteArray& relative) const;
    void setMode(const QByteArray& relative, unsigned mode) const;

private:
    QTemporaryDir m_folder;
};

/// Bytes in which no chunk is like another.
QByteArray noise(qsizetype size, quint32 seed = 1);

/// A transfer within a sandbox that answers every question alike.
class SandboxTransfer : public FileTransfer {
public:
    SandboxTransfer(const Sandbox& box, std::shared_ptr<FileBackend> source, std::shared_ptr<FileBackend> destination,
                    bool move, ConflictChoice choice = ConflictChoice::replace);

    TransferResult operator()(const QByteArrayList& items, const QByteArray& directory);

    std::vector<ConflictQuestion> questions;
    TransferProgress progress;

private:
    const Sandbox& m_box;
};

} // namespace qm::test
