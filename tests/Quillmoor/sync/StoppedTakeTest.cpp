#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/store/Sqlite.h"
#include "Quillmoor/sync/RecordMirror.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Json.h"
#include "tests/Quillmoor/sync/SharedCloud.h"
#include "tests/support/Support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

namespace qm::test {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers slow the program down about tenfold; a fifth of the catalogue still takes it in many steps.
constexpr int catalogue = 10000;
#else
constexpr int catalogue = 50000;
#endif

/// The program itself as the second device, with its data and preferences in a folder of its own whose `cloud` is
/// the shared one.
class ProgramDevice {
public:
    enum class Stop { kill, quit, terminate };

    explicit ProgramDevice(const SharedCloud& shared) : m_home(shared.root.filePath("program"))
    {
        QDir().mkpath(dataFolder());
        QFile::link(shared.cloud(), dataFolder() + "/cloud");
        // Off, so that the window shows the host list and not the lock prompt.
        writeFile(dataFolder() + "/preferences.json", R"({"security.appLock": false})");
    }

    ~ProgramDevice()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    QString dataFolder() const { return m_home + "/quillmoorapp"; }

    void start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_home);
        environment.insert("XDG_DATA_HOME", m_home);
        environment.insert("XDG_CONFIG_HOME", m_home);
        m_process.setProcessEnvironment(environment);
        m_process.start(QCoreApplication::applicationDirPath() + "/quillmoor", {});
        ASSERT_TRUE(m_process.waitForStarted());
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }

    void stop(Stop how)
    {
        switch (how) {
        case Stop::kill: ::kill(pid_t(m_process.processId()), SIGKILL); break;
        case Stop::terminate: ::kill(pid_t(m_process.processId()), SIGTERM); break;
        case Stop::quit: {
            const QString pid = QString::number(m_process.processId());
            const ToolResult window = runTool("timeout", {"20", "xdotool", "search", "--sync", "--onlyvisible", "--pid",
                                                          pid, "--name", "^Quillmoor$"});
            ASSERT_EQ(window.status, 0) << window.err.toStdString();
            ASSERT_EQ(
                runTool("xdotool", {"windowactivate", "--sync", window.out.trimmed(), "key", "ctrl+shift+q"}).status,
                0);
            break;
        }
        }
        ASSERT_TRUE(m_process.waitForFinished(20'000));
        if (how == Stop::quit) {
            EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        }
    }

    /// How many rows a table of its store holds now, as another reader of the database sees it.
    qsizetype stored(const char* table) const
    {
        const QString path = dataFolder() + "/Quillmoor.store";
        if (!QFile::exists(path))
            return 0;
        try {
            sqlite::Connection store(path);
            sqlite::Statement count(store, QByteArray("SELECT count(*) FROM ") + table);
            return count.step() ? count.integer(0) : 0;
        } catch (const sqlite::Failure&) {
            return 0;
        }
    }
    qsizetype storedHosts() const { return stored("Host"); }

    /// The records of its file in the cloud folder, once it has written one.
    Json ownFile() const
    {
        const QString id = QString::fromLatin1(readRegularFile(dataFolder() + "/device-id").trimmed());
        return json::parse(readRegularFile(dataFolder() + "/cloud/" + id + ".records.json"));
    }

private:
    QString m_home;
    QProcess m_process;
};

struct Edits {
    QList<QUuid> changed;
    QList<QUuid> deleted;
};

} // namespace

TEST(StoppedTake, ADeviceStoppedWhileTakingInKeepsWhatTheOtherDidMeanwhile)
{
    const SharedCloud shared;
    ModelContainer store(shared.dataFolder("a"));
    ModelContext& a = store.mainContext();
    RecordMirror mirror(a, shared.dataFolder("a"));
    a.transaction([&] {
        for (int number = 0; number < catalogue; ++number)
            a.insert(Host(QString("node%1").arg(number), QString("h%1.example").arg(number), 22, "admin"));
    });
    await(mirror.exchange());

    ProgramDevice b(shared);
    Edits edits;
    const auto hostsOnB = [&] {
        ModelContainer seen(b.dataFolder());
        return seen.mainContext().all<Host>();
    };
    // Each stop comes when the program has taken in some of the hosts, and the restart takes in the rest.
    const std::vector<std::pair<ProgramDevice::Stop, qsizetype>> stops{
        {ProgramDevice::Stop::kill, catalogue * 2 / 25},
        {ProgramDevice::Stop::quit, catalogue * 8 / 25},
        {ProgramDevice::Stop::terminate, catalogue * 14 / 25},
        {ProgramDevice::Stop::kill, catalogue * 4 / 5},
    };
    for (const auto& [how, taken] : stops) {
        SCOPED_TRACE(taken);
        b.start();
        ASSERT_TRUE(eventually([&] { return b.storedHosts() >= taken || !b.isRunning(); }, 120s));
        b.stop(how);
        ASSERT_LT(b.storedHosts(), catalogue - qsizetype(edits.deleted.size())) << "it took in all before the stop";
        ASSERT_GT(b.stored("notes"), 0) << "the stop came before the state held what it took";

        // Meanwhile A changes an address and deletes a host, both among those that B has taken in.
        const QList<Host> onB = hostsOnB();
        ASSERT_GE(onB.size(), taken);
        // Each round edits hosts that no round before has edited.
        const auto untouched = [&](qsizetype index) {
            while (edits.changed.contains(onB[index].id) || edits.deleted.contains(onB[index].id))
                ++index;
            return onB[index];
        };
        const Host changed = untouched(onB.size() / 2);
        const Host deleted = untouched(onB.size() / 3);
        a.update<Host>(changed.id, [&](Host& host) { host.address = "neu-" + host.address; });
        a.remove<Host>(deleted.id);
        edits.changed.append(changed.id);
        edits.deleted.append(deleted.id);
        await(mirror.exchange());
    }

    // At last it runs through, and ends normally once its file holds every host, or the mark of its deletion.
    const qsizetype remaining = catalogue - edits.deleted.size();
    b.start();
    ASSERT_TRUE(eventually(
        [&] {
            try {
                return json::member(b.ownFile(), "records").size() >= catalogue;
            } catch (const Error&) {
                return false;
            }
        },
        180s));
    b.stop(ProgramDevice::Stop::quit);
    await(mirror.exchange());

    const Json records = json::member(b.ownFile(), "records");
    const QString ownID = QString::fromLatin1(readRegularFile(b.dataFolder() + "/device-id").trimmed());
    qsizetype ownStamps = 0;
    for (const auto& [key, stored] : records.items())
        ownStamps += json::field<QUuid>(stored, "origin") == QUuid::fromString(ownID);
    EXPECT_EQ(ownStamps, 0) << "it changed nothing, so it stamped nothing as its own";

    QHash<QUuid, QString> addressesOnB;
    for (const Host& host : hostsOnB())
        addressesOnB.insert(host.id, host.address);
    EXPECT_EQ(addressesOnB.size(), remaining);
    EXPECT_EQ(a.all<Host>().size(), remaining);
    for (const QUuid& id : edits.changed) {
        ASSERT_TRUE(a.get<Host>(id));
        EXPECT_THAT(a.get<Host>(id)->address.toStdString(), testing::StartsWith("neu-"));
        EXPECT_EQ(addressesOnB.value(id), a.get<Host>(id)->address);
    }
    for (const QUuid& id : edits.deleted) {
        EXPECT_FALSE(a.get<Host>(id));
        EXPECT_FALSE(addressesOnB.contains(id));
    }
}

} // namespace qm::test
