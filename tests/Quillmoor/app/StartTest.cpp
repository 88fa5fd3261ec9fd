/*
 * Tests how the application starts, partly by calling its classes in this process and partly by
 * running the built quillmoor program that lies beside the test program. Runs of the real program
 * get a temporary folder as their home or as their XDG folders, so that the store, the preferences
 * and the marker file end up where a test can look at them. Windows of that program are found by
 * process ID with xdotool, so these tests need a display. The keyring tests follow one path:
 * startWindow brings the program up, a condition is awaited, end kills it, and then the keyring
 * and the files are examined.
 */
#include "Quillmoor/app/FatalErrorWindow.h"
#include "Quillmoor/app/SingleInstance.h"
#include "Quillmoor/app/StoreFolder.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/store/StoreError.h"
#include "Quillmoor/ui/Button.h"
#include "Quillmoor/ui/Label.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "tests/Quillmoor/keys/SecretTool.h"
#include "tests/support/Support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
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
    // A claim belongs to its folder, so another folder can be claimed while the first claim is
    // still held.
    EXPECT_TRUE(SingleInstance::claim(otherFolder.path()));

    const QSignalSpy calls(first.get(), &SingleInstance::activationRequested);
    for (int count = 1; count <= 2; ++count) {
        // A refused claim comes back empty and calls the holder as well. The call arrives with a
        // delay and is therefore awaited. The second round shows that the holder goes on listening
        // after it has been called once.
        EXPECT_FALSE(SingleInstance::claim(folder.path()));
        EXPECT_TRUE(eventually([&] { return calls.size() == count; }));
    }
    // Destroying the holder is what frees the folder; without this the last claim would be refused
    // like the two in the loop.
    first.reset();
    EXPECT_TRUE(SingleInstance::claim(folder.path()));
}

TEST(StoreFolder, OfASelfTestIsFreshPrivateAndNoLink)
{
    // The checks below mean something only if each call yields the same path: the old store is put
    // there, and later a link takes its place.
    const QString folder = makeStoreFolder(true);
    writeFile(folder + "/Quillmoor.store", "old");
    EXPECT_TRUE(QDir(makeStoreFolder(true)).isEmpty());

    const QTemporaryDir target;
    writeFile(target.filePath("precious"), "keep");
    // rmdir removes only empty folders, so this step depends on the call above having cleared out
    // the old store. The link then leads from the expected path to a folder with somebody else's
    // file.
    ASSERT_TRUE(QDir().rmdir(folder) && QFile::link(target.path(), folder));
    const QFileInfo made(makeStoreFolder(true));
    EXPECT_FALSE(made.isSymLink());
    // In Qt's permission flags 0x70 stands for the group and 0x07 for others, so neither may read,
    // write or enter the folder.
    EXPECT_EQ(made.permissions() & 0x77, 0);
    // Making the folder fresh has to remove the link itself. Emptying the folder through the link
    // would delete this file.
    EXPECT_TRUE(QFile::exists(target.filePath("precious")));
}

TEST(Start, TheDryRunOpensTheUsersStoreFirstAndTheSchemaModeComesBeforeIt)
{
    const QTemporaryDir home;
    // The set starts empty instead of as a copy of the test's own environment, so it carries no
    // XDG_DATA_HOME that would lead the store away from the temporary home.
    QProcessEnvironment environment;
    environment.insert("HOME", home.path());
    const auto run = [&](const QStringList& arguments) {
        return runTool(QCoreApplication::applicationDirPath() + "/quillmoor", arguments, {}, environment).status;
    };

    // Given both arguments, the schema mode has to win and end before a store is opened; the home
    // that is still empty afterwards proves it.
    EXPECT_EQ(run({"--init-cloudkit-schema", "--import-dry-run"}), 0);
    // Hidden entries must be included, because a store would appear below .local, which a plain
    // listing leaves out.
    EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // The counterpart in the same home: the dry run alone does create the store, so the emptiness
    // above was looked for in the right place.
    EXPECT_EQ(run({"--import-dry-run"}), 0);
    EXPECT_TRUE(QFile::exists(home.filePath(".local/share/quillmoorapp/Quillmoor.store")));
}

TEST(Start, AStoreThatCannotBeOpenedIsShownInAWindowAndLeftAsItWas)
{
    const QTemporaryDir home;
    const QString store = home.filePath(".local/share/quillmoorapp/Quillmoor.store");
    // Begins with the text that SQLite files begin with and goes on with filler, so the file
    // exists and looks like a database but cannot be opened as one.
    const QByteArray damaged = "SQLite format 3" + QByteArray(4096, '\x5a');
    writeFile(store, damaged);
    // This run shows a window and so needs the display settings of the session. Only the XDG
    // folders are taken out, so that the data folder falls back to .local/share below HOME, where
    // the damaged file lies.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.remove("XDG_CONFIG_HOME");
    environment.remove("XDG_DATA_HOME");

    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(QCoreApplication::applicationDirPath() + "/quillmoor", {});
    ASSERT_TRUE(app.waitForStarted());
    // With --sync the search blocks until such a window is visible. The timeout around it turns a
    // window that does not come within 20 seconds into a failed status instead of a test that
    // hangs.
    const ToolResult window = runTool("timeout", {"20", "xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                                  QString::number(app.processId()), "--name", "^Quillmoor$"});
    ASSERT_EQ(window.status, 0) << window.err.toStdString();
    // waitForFinished returns false when the time runs out, so false is the good result here: the
    // program is still waiting for the user.
    EXPECT_FALSE(app.waitForFinished(300)) << "it ended before the window was closed";
    // The key goes to the window that has the focus, which is why the window is activated first.
    // Return alone must be enough to close it.
    EXPECT_EQ(runTool("xdotool", {"windowactivate", "--sync", window.out.trimmed(), "key", "Return"}).status, 0);

    ASSERT_TRUE(app.waitForFinished(20'000));
    // Tells an orderly end from a crash; the exit code means something only after a normal exit.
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
    // A plain file stands where the store's folder should be, so no store can be created below it.
    // This case needs the other message, since there is no existing store that could stay
    // unchanged.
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
        // Queued before the window opens, because showFatalError returns only once the window is
        // closed. The timer fires while the window is up, collects the texts and clicks the
        // button; without that click the test would stand still.
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                // Other top-level widgets may exist in the test program, so the window is
                // recognised by its object name.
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
        // Exactly one label gives the cause, and the pattern asks for at least one character after
        // the colon, so an empty cause fails.
        EXPECT_EQ(texts.filter(QRegularExpression("^Datenbank lässt sich nicht öffnen: .+")).size(), 1) << shown;
        EXPECT_TRUE(texts.contains(aboutFile)) << shown;
    }
    EXPECT_EQ(readRegularFile(damaged + "/Quillmoor.store"), "SQLite format 3" + QByteArray(4096, '\x5a'));
}

/// The real program with its data and preferences in this folder, the app lock off, once its window is shown.
std::unique_ptr<QProcess> startWindow(const QTemporaryDir& home)
{
    const QString preferences = home.filePath("quillmoorapp/preferences.json");
    // Written only if it is missing, so a second start in the same folder finds the preferences as
    // the first one left them.
    if (!QFile::exists(preferences))
        writeFile(preferences, R"({"security.appLock": false})");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both folders are the temporary folder itself, so the program's files lie in
    // home/quillmoorapp, where the paths in these tests expect them.
    environment.insert("XDG_DATA_HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());
    auto app = std::make_unique<QProcess>();
    app->setProcessEnvironment(environment);
    app->start(QCoreApplication::applicationDirPath() + "/quillmoor", {});
    const ToolResult window = runTool("timeout", {"20", "xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                                  QString::number(app->processId()), "--name", "^Quillmoor$"});
    // An ASSERT would not compile here, since it returns without a value and this function has to
    // return the process.
    EXPECT_EQ(window.status, 0) << window.err.toStdString();
    return app;
}

void end(QProcess& app)
{
    // kill gives the program no chance to finish its work, which is what a stop in the middle of a
    // move needs. Waiting for the end makes sure that nothing is written any more when the test
    // looks.
    app.kill();
    app.waitForFinished();
}

/// The libraries of the keyring and the TPM that a window of the real program has loaded once it has had time to
/// settle. libgcrypt is left out: the session bus's library brings it in through libsystemd, keyring or not.
QStringList keyringLibrariesOfAWindow(const QTemporaryDir& home, const std::function<bool()>& settled)
{
    const std::unique_ptr<QProcess> app = startWindow(home);
    EXPECT_TRUE(eventually(settled));
    QStringList libraries;
    // The list of mapped files exists only while the process lives, so it is read before end is
    // called.
    for (const QString& line :
         QString::fromUtf8(readRegularFile(QString("/proc/%1/maps").arg(app->processId()))).split('\n')) {
        // The part after the last slash, so "/usr/lib/libsecret-1.so.0" becomes
        // "libsecret-1.so.0".
        const QString file = line.section('/', -1);
        if (file.startsWith("libsecret") || file.startsWith("libgio") || file.startsWith("libtss2"))
            libraries.append(file);
    }
    end(*app);
    // A library is mapped in several segments, each with a line of its own, so the same name turns
    // up repeatedly.
    libraries.removeDuplicates();
    return libraries;
}

// Tests that use the real keyring. It outlives a single test, so it is cleared before and after
// each one.
class StartWithKeyring : public testing::Test {
protected:
    void SetUp() override
    {
        if (!KeyStore::useDataProtection())
            GTEST_SKIP() << "A build without sync moves no keyring items.";
        clearKeyring();
    }
    void TearDown() override { clearKeyring(); }

    const QTemporaryDir home;
    // The program creates this file once the move of the old items is done. It is initialised from
    // home, so home has to stay declared before it.
    const QString marker = home.filePath("quillmoorapp/keyring-moved");
};

TEST_F(StartWithKeyring, AnIdleWindowLoadsNeitherKeyringNorTpmLibrariesOnceNothingIsLeftToMove)
{
    // The first window still has to look for old items and therefore loads libsecret. This also
    // proves that the search through the mapped files finds the library when it is there.
    EXPECT_THAT(keyringLibrariesOfAWindow(home, [&] { return QFile::exists(marker); }),
                testing::Contains(testing::Truly([](const QString& file) { return file.startsWith("libsecret"); })));
    QElapsedTimer idle;
    idle.start();
    // The marker is left from the first window, so this one has nothing to move. The clock was
    // started before the program, so the three seconds include its start.
    EXPECT_THAT(keyringLibrariesOfAWindow(home, [&] { return idle.elapsed() > 3000; }), testing::IsEmpty());
}

TEST_F(StartWithKeyring, AMoveThatIsStoppedLosesNothingAndIsFinishedAtTheNextStart)
{
    const QString passwords = KeyStore::passwordService;
    QStringList accounts;
    for (int number = 0; number < 40; ++number) {
        // An item in the old form, with the attributes "keychain login"; its secret is its number,
        // so that mixed-up items would be noticed as well.
        accounts.append(uuidString(QUuid::createUuid()));
        secretTool({"store", "--label=Alt", "keychain", "login", "service", passwords, "account", accounts.last()},
                   QByteArray::number(number));
    }
    // Joins the secrets in the order of the accounts. A lost, changed or swapped one alters the
    // text, so a single comparison covers all forty.
    const auto secretsThere = [&] {
        QStringList found;
        for (const QString& account : std::as_const(accounts))
            found.append(secretTool({"lookup", "service", passwords, "account", account}).out);
        return found.join(' ');
    };
    const QString all = secretsThere();
    ASSERT_EQ(all.count(' '), 39);

    // The delays are meant to hit different points of the move. The rounds share one home and one
    // keyring, so each goes on from what the stop before it left behind.
    for (const int milliseconds : {0, 100, 200, 400}) {
        const std::unique_ptr<QProcess> app = startWindow(home);
        spin(std::chrono::milliseconds(milliseconds));
        end(*app);
        EXPECT_EQ(secretsThere(), all) << "stopped after " << milliseconds << " ms";
        // Whether the marker exists after a stop depends on timing. If it does, no old item may be
        // left, because later starts rely on it and would not move the rest.
        if (QFile::exists(marker)) {
            EXPECT_THAT(labels({"keychain", "login"}), testing::IsEmpty());
        }
    }
    const std::unique_ptr<QProcess> app = startWindow(home);
    EXPECT_TRUE(eventually([&] { return QFile::exists(marker); }));
    end(*app);
    EXPECT_EQ(secretsThere(), all);
    EXPECT_THAT(labels({"keychain", "login"}), testing::IsEmpty());
    // One item for each account: moves that were begun several times must not leave a second copy.
    EXPECT_EQ(labels({"service", passwords}).size(), accounts.size());
}

} // namespace qm::test
