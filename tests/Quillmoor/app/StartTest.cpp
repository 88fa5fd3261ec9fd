#include "Quillmoor/app/FatalErrorWindow.h"
#include "Quillmoor/app/SingleInstance.h"
#include "Quillmoor/app/StoreFolder.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/store/StoreError.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Label.h"
#include "QuillmoorPlatform/base/Files.h"
#include "tests/support/Support.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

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

TEST(Start, AStoreThatCannotBeOpenedIsShownInAWindowAndLeftAsItWas)
{
    const QTemporaryDir home;
    const QString store = home.filePath(".local/share/quillmoorapp/Quillmoor.store");
    const QByteArray damaged = "SQLite format 3" + QByteArray(4096, '\x5a');
    writeFile(store, damaged);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.remove("XDG_CONFIG_HOME");
    environment.remove("XDG_DATA_HOME");

    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(QCoreApplication::applicationDirPath() + "/quillmoor", {});
    ASSERT_TRUE(app.waitForStarted());
    const ToolResult window = runTool("timeout", {"20", "xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                                  QString::number(app.processId()), "--name", "^Quillmoor$"});
    ASSERT_EQ(window.status, 0) << window.err.toStdString();
    EXPECT_FALSE(app.waitForFinished(300)) << "it ended before the window was closed";
    EXPECT_EQ(runTool("xdotool", {"windowactivate", "--sync", window.out.trimmed(), "key", "Return"}).status, 0);

    ASSERT_TRUE(app.waitForFinished(20'000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 1);
    const std::string said = app.readAllStandardError().toStdString();
    EXPECT_THAT(said, testing::HasSubstr("Datenbank lässt sich nicht öffnen: "));
    EXPECT_THAT(said, testing::HasSubstr(("Die Datei „" + store + "“ bleibt unverändert.").toStdString()));
    EXPECT_EQ(readRegularFile(store), damaged);
}

TEST(Start, TheWindowOfAFatalErrorSaysWhatHappenedToWhichFile)
{
    const QTemporaryDir home;
    const QString damaged = home.filePath("damaged");
    writeFile(damaged + "/Quillmoor.store", "SQLite format 3" + QByteArray(4096, '\x5a'));
    const QString blocked = home.filePath("blocked");
    writeFile(blocked, "a file where the folder should be");
    const struct {
        QString folder;
        QString aboutFile;
    } cases[] = {
        {damaged, "Die Datei „" + damaged + "/Quillmoor.store“ bleibt unverändert."},
        {blocked, "Die Datei „" + blocked + "/Quillmoor.store“ ließ sich nicht anlegen."},
    };
    for (const auto& [folder, aboutFile] : cases) {
        const auto error = thrownBy<StoreError>([&] { ModelContainer store(folder); });
        ASSERT_TRUE(error) << folder.toStdString();
        QStringList texts;
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible() || window->objectName() != "fatalError")
                    continue;
                for (const Label* label : window->findChildren<Label*>()) {
                    if (label->isVisible())
                        texts.append(label->text());
                }
                if (auto* quit = window->findChild<Button*>())
                    quit->click();
            }
        });
        showFatalError(error->description(), error->aboutFile());
        const std::string shown = texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains("Quillmoor kann nicht starten")) << shown;
        EXPECT_EQ(texts.filter(QRegularExpression("^Datenbank lässt sich nicht öffnen: .+")).size(), 1) << shown;
        EXPECT_TRUE(texts.contains(aboutFile)) << shown;
    }
    EXPECT_EQ(readRegularFile(damaged + "/Quillmoor.store"), "SQLite format 3" + QByteArray(4096, '\x5a'));
}

} // namespace qm::test
