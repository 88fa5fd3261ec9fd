#include "Quillmoor/selftest/CheckLog.h"
#include "Quillmoor/selftest/ExternalTool.h"
#include "QuillmoorPlatform/base/Files.h"
#include "tests/support/Support.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace qm::test {

using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

constexpr auto validConfig = R"({"outDir": "out", "keyFile": "none", "localHost": null, "unknown": 1,
    "keyHost": {"address": "127.0.0.1", "port": 1, "user": "u"}, "pwPassword": "geheim-123",
    "pwHost": {"address": "127.0.0.1", "port": 2, "user": "u"}, "unreachable": "127.0.0.99"})";

/// Works in a folder of its own, so that every path is a bare name.
class SelfTestLaunch : public testing::Test {
protected:
    SelfTestLaunch() { QDir::setCurrent(m_folder.path()); }
    ~SelfTestLaunch() override { QDir::setCurrent(m_previous); }

    static ToolResult launch(const QStringList& arguments = {"config.json"})
    {
        return runTool(QCoreApplication::applicationDirPath() + "/quillmoor", QStringList("--selftest") + arguments);
    }

    static std::string contents(const QString& path) { return readRegularFile(path).toStdString(); }

private:
    const QString m_previous = QDir::currentPath();
    const QTemporaryDir m_folder;
};

} // namespace

TEST_F(SelfTestLaunch, RefusesAMissingOrBadConfigurationWithStatus2)
{
    const auto expectRefusal = [](const char* reason) {
        const ToolResult result = launch();
        EXPECT_EQ(result.status, 2);
        EXPECT_THAT(contents("load-error.txt"), StartsWith(reason));
        EXPECT_EQ(result.err.toStdString(), contents("load-error.txt") + '\n');
        EXPECT_FALSE(result.err.contains("geheim"));
    };
    expectRefusal("Konfiguration nicht lesbar: config.json");
    for (const auto& [good, bad] : {std::pair{R"("port": 1)", R"("port": "1")"},
                                    {"unreachable", "other"},
                                    {R"("out")", R"("")"},
                                    {R"(geheim-123")", "geheim-123"}}) {
        SCOPED_TRACE(bad);
        writeFile("config.json", QByteArray(validConfig).replace(good, bad));
        expectRefusal("Konfiguration fehlerhaft: ");
    }
    EXPECT_EQ(launch({}).status, 2);
}

TEST_F(SelfTestLaunch, AShortenedRunSaysSoAndFailsWithoutItsReport)
{
    constexpr auto marker = "/tmp/qm-selftest-nur-titelleiste";
    writeFile(marker, {});
    const auto removeMarker = qScopeGuard([] { QFile::remove(marker); });
    writeFile("config.json", validConfig);
    EXPECT_EQ(launch().status, 0);
    EXPECT_THAT(contents("out/report.txt"), HasSubstr("\nHINWEIS "));

    ASSERT_TRUE(QFile::remove("out/report.txt") && QDir().mkdir("out/report.txt"));
    const ToolResult result = launch();
    EXPECT_THAT(result.out.toStdString(), EndsWith(" ok, 0 Fehler\n"));
    EXPECT_EQ(result.status, 1);
}

TEST_F(SelfTestLaunch, AFailedCheckFailsTheRunAndNoOldReportSurvivesTheStart)
{
    writeFile("out/report.txt", "ERGEBNIS: 9 ok, 0 Fehler");
    writeFile("out/progress.txt", "earlier\n");
    selftest::CheckLog log("out");
    EXPECT_FALSE(QFile::exists("out/report.txt"));

    log.check("a", true, "hidden");
    log.check("b", false);
    log.check("c", false, "why");
    EXPECT_FALSE(log.conclude());
    const std::string report = "OK     a\nFEHLER b\nFEHLER c  [why]\nERGEBNIS: 1 ok, 2 Fehler";
    EXPECT_EQ(contents("out/report.txt"), report);
    EXPECT_EQ(contents("out/progress.txt"), "earlier\n" + report + '\n');
}

TEST(SelfTestTool, GivesBothStreamsAndNeverWaitsForInput)
{
    const selftest::ProcessOutcome outcome =
        selftest::runProcessToEnd("/bin/sh", {"-c", "cat; echo \"$0\"; echo err >&2; exit 3", "$HOME *"});
    EXPECT_EQ(outcome.output, "$HOME *\nerr\n");
    EXPECT_EQ(outcome.exitCode, 3);

    const selftest::ProcessOutcome missing = selftest::runProcessToEnd("/nonexistent", {});
    EXPECT_FALSE(missing.output.isEmpty());
    EXPECT_EQ(missing.exitCode, std::nullopt);
    EXPECT_EQ(selftest::runProcessToEnd("/bin/sh", {"-c", "kill -9 $$"}).exitCode, std::nullopt);
}

} // namespace qm::test
