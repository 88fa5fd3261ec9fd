/*
 * Writes a map of paths and contents into a temporary folder and reads the folder back as such a
 * map, so that a test can compare the whole result of a transfer at once. Transfers within the
 * folder use fixed answers to conflicts and record the questions and the latest progress. Paths
 * are handled as raw bytes, so names that are not UTF-8 survive the round trip.
 */
#include "tests/QuillmoorSSH/files/Trees.h"

#include "QuillmoorSSH/files/LocalFileBackend.h"

#include <QRandomGenerator>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace qm::test {

namespace fs = std::filesystem;

Sandbox::Sandbox(const Tree& tree)
{
    add(tree);
}

Sandbox::~Sandbox()
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator((*this / "").constData())) {
        // Restores the rights on a folder before the iteration enters it, as a test may have taken
        // them away. Links are left out because the change would reach their targets.
        if (!entry.is_symlink())
            fs::permissions(entry, fs::perms::owner_all);
    }
    // Qt cannot remove names that are not UTF-8.
    fs::remove_all((*this / "").constData());
}

void Sandbox::add(const Tree& tree) const
{
    for (const auto& [relative, value] : tree) {
        const fs::path path = (*this / relative).constData();
        fs::create_directories(value == "/" ? path : path.parent_path());
        // The markers are taken out of the space of contents: a file that holds just "/" or "|",
        // or begins with "->", cannot be made this way.
        if (value == "|")
            ::mkfifo(path.c_str(), 0600);
        else if (value.startsWith("->"))
            fs::create_symlink(value.constData() + 2, path);
        else if (value != "/")
            std::ofstream(path).write(value.constData(), value.size());
    }
}

Tree Sandbox::tree() const
{
    // Ends in a slash, so skipping its length leaves a relative path: "/tmp/x/s/f" without
    // "/tmp/x/" is "s/f".
    const QByteArray root = *this / "";
    Tree tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root.constData())) {
        const QByteArray relative = entry.path().c_str() + root.size();
        // Links come first, since the checks below would follow them.
        if (entry.is_symlink()) {
            tree[relative] = QByteArray("->") + fs::read_symlink(entry).c_str();
        } else if (entry.is_fifo()) {
            tree[relative] = "|";
        } else if (entry.is_regular_file()) {
            QByteArray& content = tree[relative] = QByteArray(qsizetype(entry.file_size()), 0);
            std::ifstream(entry.path()).read(content.data(), content.size());
        } else if (fs::is_empty(entry)) {
            // A folder with something in it gets no entry of its own; its contents imply it.
            tree[relative] = "/";
        }
    }
    return tree;
}

unsigned Sandbox::mode(const QByteArray& relative) const
{
    // Gives the mode of a link itself, not of its target.
    return unsigned(fs::symlink_status((*this / relative).constData()).permissions());
}

void Sandbox::setMode(const QByteArray& relative, unsigned mode) const
{
    fs::permissions((*this / relative).constData(), fs::perms(mode));
}

QByteArray noise(qsizetype size, quint32 seed)
{
    // One word more than size / 4 covers the remainder: 1,000,003 bytes need 250,001 words, of
    // which the last byte is cut off.
    std::vector<quint32> words(size / 4 + 1);
    QRandomGenerator(seed).generate(words.begin(), words.end());
    return {reinterpret_cast<const char*>(words.data()), size};
}

SandboxTransfer::SandboxTransfer(const Sandbox& box, std::shared_ptr<FileBackend> source,
                                 std::shared_ptr<FileBackend> destination, bool move, ConflictChoice choice)
    : FileTransfer(std::move(source), std::move(destination), move),
      m_box(box)
{
    onProgress = [this](const TransferProgress& latest) { progress = latest; };
    // Both callbacks point to this object, so it must stay where it was built.
    resolve = [this, choice](const ConflictQuestion& question) {
        questions.push_back(question);
        return ConflictAnswer{choice};
    };
}

TransferResult SandboxTransfer::operator()(const QByteArrayList& items, const QByteArray& directory)
{
    std::vector<FileEntry> entries;
    // Looked up locally even if the source is remote, as both see the same files. A missing item
    // throws.
    for (const QByteArray& item : items)
        entries.push_back(LocalFileBackend().stat(m_box / item).value());
    return run(entries, m_box / directory);
}

} // namespace qm::test
