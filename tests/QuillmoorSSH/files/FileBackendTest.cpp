/*
 * Holds the local and the SFTP backend to one behaviour by running the same tests on both over a
 * sandbox on this machine's disk. `AnyBackend` picks the backend, the test acts through it, and
 * the sandbox then reads the real tree and modes independently of it. The tests for the local
 * backend alone provoke failures that need help from the system: a descriptor closed behind a
 * writer's back and a kernel filter that refuses a system call.
 */
#include "QuillmoorSSH/files/FileBackendError.h"
#include "QuillmoorSSH/files/FileOps.h"
#include "QuillmoorSSH/files/LocalFileBackend.h"
#include "tests/QuillmoorSSH/files/ScriptedServer.h"
#include "tests/QuillmoorSSH/files/Trees.h"
#include "tests/support/Rig.h"

#include <QDir>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace qm::test {
namespace {

using Kind = FileEntry::Kind;
using IfExists = FileBackend::IfExists;

// The parameter is true for SFTP and false for the local disk. Expectations that differ between
// the two ask `GetParam()`.
class AnyBackend : public testing::TestWithParam<bool> {
protected:
    const std::shared_ptr<FileBackend> backend =
        GetParam() ? std::shared_ptr<FileBackend>(backendOverSSH()) : std::make_shared<LocalFileBackend>();
    const Sandbox box;
};

INSTANTIATE_TEST_SUITE_P(, AnyBackend, testing::Bool(), [](const auto& info) { return info.param ? "sftp" : "local"; });

TEST_P(AnyBackend, ListsAndExaminesEveryKindOfEntry)
{
    // The name with byte 0xff is not valid UTF-8, so it survives only if names are handled as raw
    // bytes.
    box.add({{"file", "12345"},
             {".h\xff", ""},
             {"folder", "/"},
             {"pipe", "|"},
             {"toFolder", "->folder"},
             {"toFile", "->file"},
             {"dangling", "->nowhere"}});
    box.setMode("file", 0640);
    // Set after the content is written, because writing would change the time again.
    backend->setModified(box / "file", Date::fromUnix(1'000'000'000));

    std::map<QByteArray, std::pair<Kind, bool>> kinds;
    for (const FileEntry& entry : backend->list(box / "")) {
        kinds[entry.name] = {entry.kind, entry.isDirectoryLike()};
        // A listing and a single query must agree in every field that the comparison covers.
        EXPECT_EQ(backend->stat(box / entry.name), entry);
    }
    EXPECT_EQ(kinds, (decltype(kinds){{"file", {Kind::file, false}},
                                      {".h\xff", {Kind::file, false}},
                                      {"folder", {Kind::directory, true}},
                                      {"pipe", {Kind::other, false}},
                                      {"toFolder", {Kind::symlink, true}},
                                      {"toFile", {Kind::symlink, false}},
                                      {"dangling", {Kind::symlink, false}}}));
    // Name and path remain those of the link, while the rest describes the file: 5 bytes for
    // "12345", and 0100640 is the regular file type plus mode 0640.
    EXPECT_EQ(backend->statTarget(box / "toFile"),
              (FileEntry{"toFile", box / "toFile", Kind::file, false, 5, Date::fromUnix(1'000'000'000), 0100640}));
    EXPECT_EQ(backend->resolve(box / "toFile")->path, box / "file");
    EXPECT_FALSE(backend->resolve(box / "dangling"));
    EXPECT_FALSE(backend->stat(box / "missing"));
    // A path below a regular file counts as absent, like a missing name, and does not throw.
    EXPECT_FALSE(backend->stat(box / "file/below"));
    EXPECT_EQ(backend->homeDirectory(), GetParam() ? Rig::keyHost().home : QDir::homePath());
}

TEST_P(AnyBackend, ListsMoreThanFitsInOneReply)
{
    for (int i = 0; i < 2500; ++i)
        box.add({{QByteArray::number(i), i % 10 ? "" : "->."}});
    const std::vector<FileEntry> entries = backend->list(box / "");
    EXPECT_EQ(entries.size(), 2500);
    EXPECT_EQ(std::ranges::count_if(entries, &FileEntry::isDirectoryLike), 250);
}

TEST_P(AnyBackend, ReadsAndWritesAtAnyOffset)
{
    const QByteArray data = noise(300'000);
    // The mode carries the file type and the setuid bit. A new file gets neither from it, so 0700
    // is left.
    auto writer = backend->openForWriting(box / "f", 0104700, IfExists::fail);
    writer->write(data.sliced(10), 10);
    writer->write(data.first(10), 0);
    writer->close();
    // A second close must do nothing and not throw.
    writer->close();
    EXPECT_TRUE(box.tree() == (Tree{{"f", data}}));
    EXPECT_EQ(box.mode("f"), 0700);

    // 5 GiB does not fit into 32 bits, so an offset cut short anywhere would show. The gap before
    // it stays a hole in the file.
    constexpr quint64 far = 5ull << 30;
    writer = backend->openForWriting(box / "f", 0666, IfExists::overwrite);
    writer->write("end", far);
    writer->close();
    const auto reader = backend->openForReading(box / "f");
    // `overwrite` keeps what is already there, so the old bytes can still be read.
    EXPECT_EQ(reader->read(5, 20), data.sliced(5, 20));
    // A read across the end returns the 3 bytes that exist, and one that starts at the end returns
    // nothing.
    EXPECT_EQ(reader->read(far, 100), "end");
    EXPECT_EQ(reader->read(far + 3, 100), "");
    EXPECT_EQ(backend->stat(box / "f")->size, far + 3);

    EXPECT_THROW(backend->openForWriting(box / "f", 0666, IfExists::fail), FileBackendError);
    backend->openForWriting(box / "f", 0666, IfExists::truncate)->close();
    EXPECT_EQ(box.tree(), (Tree{{"f", ""}}));
    // Truncating an existing file leaves its mode alone; the 0666 passed above has no effect.
    EXPECT_EQ(box.mode("f"), 0700);
}

TEST_P(AnyBackend, RenamesOverAFileOnlyWhenToldTo)
{
    box.add({{"a", "A"}, {"b", "B"}});
    EXPECT_THAT(errorTextOf([&] { backend->rename(box / "a", box / "b"); }).toStdString(), testing::StartsWith("a: "));
    backend->makeDirectory(box / "d");
    backend->rename(box / "a", box / "d/a");
    EXPECT_EQ(box.tree(), (Tree{{"d/a", "A"}, {"b", "B"}}));
    EXPECT_TRUE(backend->renameOver(box / "d/a", box / "b"));
    // Unlike creation, an explicit change of mode does set the setuid bit.
    backend->setPermissions(box / "b", 0104751);
    // The tree lists a folder by itself only when it is empty, so "d" appears now that its file
    // has left.
    EXPECT_EQ(box.tree(), (Tree{{"d", "/"}, {"b", "A"}}));
    EXPECT_EQ(box.mode("b"), 04751);
}

TEST_P(AnyBackend, TellsFailuresApartByType)
{
    const auto missing = thrownBy<FileBackendError>([&] { backend->list(box / "docs"); }).value();
    EXPECT_EQ(missing.kind(), FileBackendError::Kind::notFound);
    EXPECT_EQ(missing.description(), GetParam() ? "docs: nicht gefunden" : "docs: Datei oder Ordner nicht gefunden");
    EXPECT_FALSE(isConnectionLoss(missing));

    box.add({{"locked", "/"}});
    // Without the write bit nothing can be created inside. This holds for ordinary users; root
    // would pass the check.
    box.setMode("locked", 0500);
    const auto denied = thrownBy<FileBackendError>([&] { backend->makeDirectory(box / "locked/new"); }).value();
    EXPECT_EQ(denied.kind(), FileBackendError::Kind::permissionDenied);
    EXPECT_EQ(denied.description().toLower(), "new: keine berechtigung");
    // A failure to set the time is swallowed, even for a path that does not exist.
    EXPECT_NO_THROW(backend->setModified(box / "docs", Date::now()));
}

TEST_P(AnyBackend, DeletesTreesWithoutFollowingLinks)
{
    box.add({{"keep/f", "F"},
             {"t/a/\xfe", "x"},
             {"t/empty", "/"},
             {"t/pipe", "|"},
             {"t/link", "->../keep"},
             {"link", "->keep"}});
    std::stop_source stop;
    stop.request_stop();
    const Tree before = box.tree();
    // The stop was requested beforehand, so the removal has to notice it before it deletes the
    // first entry.
    EXPECT_THROW(FileOps::remove(*backend->stat(box / "t"), *backend, stop.get_token()), TransferCancelled);
    EXPECT_EQ(box.tree(), before);

    FileOps::remove(*backend->stat(box / "t"), *backend);
    FileOps::remove(*backend->stat(box / "link"), *backend);
    EXPECT_EQ(box.tree(), (Tree{{"keep/f", "F"}}));
}

TEST(LocalFileBackend, ReportsAFailedClose)
{
    const Sandbox box;
    // The system hands out the lowest free descriptor, so the writer gets this same number.
    // Closing it from outside makes the writer's own close fail. No other thread may open a file
    // in between.
    const int nextDescriptor = ::open("/", O_RDONLY);
    ::close(nextDescriptor);
    const auto writer = LocalFileBackend().openForWriting(box / "f", 0600, IfExists::fail);
    ::close(nextDescriptor);
    EXPECT_THROW(writer->close(), FileBackendError);
}

/// Has the kernel refuse a rename that must not replace, as network file systems do, for the calling thread alone.
void refuseRenamesWithFlags()
{
    // The first check skips one instruction on x86-64; other architectures reach the rule that
    // allows everything. The second falls through to EINVAL for `renameat2` and jumps over it for
    // all other calls.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program{std::size(filter), filter};
    // An unprivileged process may install a filter only after this.
    ASSERT_EQ(::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0), 0);
    ASSERT_EQ(::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program), 0);
}

TEST(LocalFileBackend, ReplacesNothingWhereTheFileSystemRefusesARenameThatDoesNotReplace)
{
    const Sandbox box({{"a", "A"}, {"b", "B"}, {"f", "F"}, {"g", "G"}, {"d/g", "old"}, {"e/x", "X"}, {"taken", "/"}});
    // A filter cannot be removed again, so it goes on a thread of its own and ends with it.
    std::thread([&] {
        refuseRenamesWithFlags();
        // Proves that the filter is in force; without it the checks below would pass by the
        // ordinary way.
        ASSERT_NE(::renameat2(AT_FDCWD, box / "a", AT_FDCWD, box / "c", RENAME_NOREPLACE), 0);
        ASSERT_EQ(errno, EINVAL);

        LocalFileBackend local;
        EXPECT_THROW(local.rename(box / "a", box / "b"), FileBackendError);
        // A plain rename would silently replace an empty folder, so the fallback has to look for
        // the target itself.
        EXPECT_THROW(local.rename(box / "e", box / "taken"), FileBackendError);
        local.rename(box / "a", box / "c");
        local.rename(box / "e", box / "moved");
        EXPECT_EQ(
            box.tree(),
            (Tree{{"b", "B"}, {"c", "A"}, {"f", "F"}, {"g", "G"}, {"d/g", "old"}, {"moved/x", "X"}, {"taken", "/"}}));

        const auto disk = std::make_shared<LocalFileBackend>();
        // Covers a free name and a taken one: "d/f" appears and "d/g" changes from "old" to "G".
        EXPECT_THAT(SandboxTransfer(box, disk, disk, false)({"f", "g"}, "d").errors, testing::IsEmpty());
        EXPECT_EQ(box.tree(), (Tree{{"b", "B"},
                                    {"c", "A"},
                                    {"f", "F"},
                                    {"g", "G"},
                                    {"d/f", "F"},
                                    {"d/g", "G"},
                                    {"moved/x", "X"},
                                    {"taken", "/"}}));
    }).join();
}

} // namespace
} // namespace qm::test
