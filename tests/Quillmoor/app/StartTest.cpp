#include "Quillmoor/app/SingleInstance.h"
#include "Quillmoor/app/StoreFolder.h"
#include "tests/support/Support.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace qm::test {

TEST(SingleInstance, ASecondStartCallsTheFirstUntilThatEnds)
{
    const QTemporaryDir folder;
    const QTemporaryDir otherFolder;
    auto first = SingleInstance::claim(folder.path());
    ASSERT_TRUE(first);
    EXPECT_TRUE(SingleInstance::claim(otherFolder.path()));

    const QSignalSpy calls(first.get(), &SingleInstance::activationRequested);
    for (int count = 1; count <= 2; ++count) {
        EXPECT_FALSE(SingleInstance::claim(folder.path()));
        EXPECT_TRUE(eventually([&] { return calls.size() == count; }));
    }
    first.reset();
    EXPECT_TRUE(SingleInstance::claim(folder.path()));
}

TEST(StoreFolder, OfASelfTestIsFreshPrivateAndNoLink)
{
    const QString folder = makeStoreFolder(true);
    writeFile(folder + "/Quillmoor.store", "old");
    EXPECT_TRUE(QDir(makeStoreFolder(true)).isEmpty());

    const QTemporaryDir target;
    writeFile(target.filePath("precious"), "keep");
    ASSERT_TRUE(QDir().rmdir(folder) && QFile::link(target.path(), folder));
    const QFileInfo made(makeStoreFolder(true));
    EXPECT_FALSE(made.isSymLink());
    EXPECT_EQ(made.permissions() & 0x77, 0);
    EXPECT_TRUE(QFile::exists(target.filePath("precious")));
}

TEST(Start, TheDryRunOpensTheUsersStoreFirstAndTheSchemaModeComesBeforeIt)
{
    const QTemporaryDir home;
    QProcessEnvironment environment;
    environment.insert("HOME", home.path());
    const auto run = [&](const QStringList& arguments) {
        return runTool(QCoreApplication::applicationDirPath() + "/quillmoor", arguments, {}, environment).status;
    };

    EXPECT_EQ(run({"--init-cloudkit-schema", "--import-dry-run"}), 0);
    EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    EXPECT_EQ(run({"--import-dry-run"}), 0);
    EXPECT_TRUE(QFile::exists(home.filePath(".local/share/quillmoorapp/Quillmoor.store")));
}

} // namespace qm::test
