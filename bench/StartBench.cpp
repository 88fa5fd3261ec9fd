#include "Quillmoor/app/RootView.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/ui/Appearance.h"
#include "Quillmoor/ui/SearchField.h"
#include "bench/Bench.h"
#include "tests/support/Support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace qm::bench {
namespace {

using namespace test;

constexpr int manyHosts = 5000;

/// Data and settings folders for a start. Quillmoor's app lock is off in them, so that its window shows the host list
/// and not the lock prompt.
class Home {
public:
    Home()
    {
        QDir().mkpath(dataFolder());
        writeFile(configFolder() + "/quillmoorapp/preferences.json", R"({"security.appLock": false})");
    }

    QString dataFolder() const { return m_folder.filePath("data"); }
    QString configFolder() const { return m_folder.filePath("config"); }

private:
    const QTemporaryDir m_folder;
};

/// A program from its start until the window manager has shown its window and made it the active one.
class StartedProgram {
public:
    StartedProgram(const QString& program, const Home& home)
    {
        QProcess spy;
        spy.start("xprop", {"-spy", "-root", "_NET_ACTIVE_WINDOW"});
        spy.waitForReadyRead();
        spy.readAll();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", home.dataFolder());
        environment.insert("XDG_CONFIG_HOME", home.configFolder());
        m_process.setProcessEnvironment(environment);
        m_milliseconds = 1000 * secondsOf([&] {
                             m_process.start(program, {});
                             do {
                                 if (!spy.waitForReadyRead())
                                     throw Error(program + " showed no window: " + m_process.readAllStandardError());
                             } while (spy.readAll().endsWith(" 0x0\n"));
                         });
        end(spy);
    }

    ~StartedProgram()
    {
        end(m_process);
        // Lets the window manager forget the window before the next one is waited for.
        spin(200ms);
    }

    double milliseconds() const { return m_milliseconds; }

    double idleMebibytes() const
    {
        spin(2s);
        QFile status(QString("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            throw Error(m_process.program() + " has ended");
        return QRegularExpression(R"(VmRSS:\s*(\d+))").match(status.readAll()).captured(1).toDouble() / 1024;
    }

private:
    static void end(QProcess& process)
    {
        process.kill();
        process.waitForFinished();
    }

    QProcess m_process;
    double m_milliseconds = 0;
};

QString quillmoor()
{
    return QCoreApplication::applicationDirPath() + "/quillmoor";
}

void addManyHosts(ModelContext& context)
{
    context.transaction([&] {
        HostGroup group;
        for (int number = 0; number < manyHosts; ++number) {
            if (number % 100 == 0)
                context.insert(group = HostGroup(QString("Rack %1").arg(number / 100)));
            // Not in the order of their names, so that the list has to sort them.
            Host host(QString("node%1").arg(number * 37 % manyHosts), QString("h%1.example").arg(number), 22, "admin");
            host.groupID = group.id;
            context.insert(host);
        }
    });
}

/// From the key to the painted list, for each key of a search that is typed and deleted again, twice.
std::vector<double> searchKeys(ModelContext& context)
{
    installAppearance();
    RootView window(context);
    window.show();
    auto* field = window.findChild<SearchField*>();
    if (!field || !QTest::qWaitForWindowExposed(&window))
        throw Error("the host list shows no search field");

    std::vector<double> milliseconds;
    for (const char key : std::string_view("node42\b\b\b\b\b\bnode42\b\b\b\b\b\b")) {
        milliseconds.push_back(1000 * secondsOf([&] {
                                   QTest::keyClick(field, key);
                                   QCoreApplication::processEvents();
                                   window.repaint();
                               }));
    }
    std::ranges::sort(milliseconds);
    return milliseconds;
}

const Benchmark start("start", [] {
    const Home home;
    const auto timeOf = [&](const QString& program) {
        return [&home, program] { return StartedProgram(program, home).milliseconds(); };
    };
    const auto memoryOf = [&](const QString& program) {
        return [&home, program] { return StartedProgram(program, home).idleMebibytes(); };
    };
    report(
        {"start to visible window", "ms", "konsole", medians(11, timeOf(quillmoor()), timeOf("konsole")), atMost(0.6)});
    report({"idle memory", "MiB", "konsole", medians(3, memoryOf(quillmoor()), memoryOf("konsole")), atMost(0.8)});
});

const Benchmark hosts("hosts", [] {
    const Home empty;
    const Home full;
    ModelContainer store(full.dataFolder() + "/quillmoorapp");
    addManyHosts(store.mainContext());

    const auto timeWith = [](const Home& home) {
        return [&home] { return StartedProgram(quillmoor(), home).milliseconds(); };
    };
    report({"start with 5000 hosts", "ms", "no hosts", medians(11, timeWith(full), timeWith(empty)), atMost(2)});
    const std::vector<double> keys = searchKeys(store.mainContext());
    report({"search key, 5000 hosts, median", "ms", "limit", {keys[keys.size() / 2], 50}, atMost(1)});
    report({"search key, 5000 hosts, slowest", "ms", "limit", {keys.back(), 50}, atMost(1)});
});

} // namespace
} // namespace qm::bench
