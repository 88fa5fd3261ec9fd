/*
 * Checks the help pages, their Linux wording and the bundled licence list. The first test shows
 * the index and reads its rows back from the screen through identifiers(), then looks at the
 * blocks of single topics and at the formatting of an opened one. The second test runs the titles,
 * summaries and blocks of the topics through the translation in linux.qm. The third feeds
 * LicenseEntry::decode() small hand-made lists before it looks at the real one.
 */
#include "Quillmoor/help/HelpTopic.h"
#include "Quillmoor/help/HelpView.h"
#include "Quillmoor/help/LicenseEntry.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/SelectableText.h"
#include "tests/support/Support.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTranslator>

namespace qm::test {
namespace {

using testing::IsEmpty;

/// From the top of the window down.
QStringList identifiers(const QString& prefix)
{
    QList<SelfTestFrames::Control> controls = SelfTestFrames::all(prefix);
    // Sorting by the top edge makes the result say what a reader sees, whatever order the controls
    // are reported in.
    std::ranges::sort(controls, {}, [](const SelfTestFrames::Control& control) { return control.frame.top(); });
    QStringList names;
    for (const SelfTestFrames::Control& control : controls)
        names.append(control.identifier);
    return names;
}

TEST(Help, ListsTheTopicsInOrderAndKeepsTheirTextsAsWritten)
{
    HelpView index;
    index.resize(640, 1200);
    index.show();
    // The rows are looked up by their frames on the screen, so the window has to be up before
    // identifiers() asks for them.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&index));
    const QStringList rows = identifiers("help.");
    EXPECT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.first(), "help.start");
    EXPECT_EQ(rows.last(), "help.trouble");

    const HelpTopic& hosts = HelpTopic::all().at(1);
    EXPECT_EQ(hosts.blocks.first().heading, std::nullopt);
    const QString& steps = HelpTopic::all().first().blocks.at(1).text;
    // Four line breaks make five lines in a single block, so a numbered list stays one text with
    // its numbers written out.
    EXPECT_EQ(steps.count('\n'), 4);
    EXPECT_TRUE(steps.startsWith("1. Unter"));

    HelpTopicView terminal(HelpTopic::all().at(2));
    const auto texts = terminal.findChildren<SelectableText*>();
    ASSERT_EQ(texts.size(), 4);
    const QTextDocument& local = *texts.at(1)->document();
    EXPECT_TRUE(local.toPlainText().startsWith("Ganz oben in der Host-Liste steht Lokales Terminal:"));
    const QTextCursor word = local.find("Lokales Terminal");
    // find() returns a cursor with the match selected, and charFormat() then describes the last
    // character of the match.
    EXPECT_EQ(word.charFormat().fontWeight(), QFont::DemiBold);
}

TEST(Help, SpeaksOfThisSystemInTheLinuxWording)
{
    // Whatever names the other platform's parts must be reworded here, the whole text at once.
    QTranslator wording;
    ASSERT_TRUE(wording.load(":/linux.qm"));
    const QStringList foreign{"Secure Enclave", "Secure-Enclave", "iCloud", "Apple", "Mac", "Finder", "Touch ID", "⌘"};
    const auto check = [&](const QString& text) {
        // A text without such a word needs no entry in the translation, and asking for one would
        // give an empty string.
        if (std::ranges::none_of(foreign, [&](const QString& word) { return text.contains(word); }))
            return;
        // The whole German text is the lookup key. Changing a single character of it in the topic
        // loses the entry, and translate() then returns an empty string.
        const QString reworded = wording.translate("Quillmoor", text.toUtf8().constData());
        EXPECT_FALSE(reworded.isEmpty()) << qPrintable(text);
        for (const QString& word : foreign)
            EXPECT_FALSE(reworded.contains(word)) << qPrintable(reworded);
    };
    for (const HelpTopic& topic : HelpTopic::all()) {
        check(topic.title);
        check(topic.summary);
        for (const HelpBlock& block : topic.blocks) {
            // A block without a heading yields an empty text, which contains none of the words and
            // so passes.
            check(block.heading.value_or(QString()));
            check(block.text);
        }
    }
}

TEST(Help, ReadsTheLicenceListWholeOrNotAtAll)
{
    // The object is left open at its end so that each case can close it or add further fields.
    const QByteArray one = R"({"name": "a", "version": "1", "license": "MIT", "url": "", "text": "t")";
    EXPECT_THAT(LicenseEntry::decode("[]"), IsEmpty());
    // The first entry is complete and the second has only a name. The result is empty, not one
    // entry long.
    EXPECT_THAT(LicenseEntry::decode("[" + one + "}, {\"name\": \"b\"}]"), IsEmpty());
    EXPECT_THAT(LicenseEntry::decode("{}"), IsEmpty());
    EXPECT_THAT(LicenseEntry::decode("not json"), IsEmpty());
    // A notice of null counts as none, and the unknown field "more" does not spoil the entry.
    const QList<LicenseEntry> entries =
        LicenseEntry::decode("[" + one + ", \"notice\": null, \"more\": 1}, " + one + ", \"notice\": \"n\"}]");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).notice, std::nullopt);
    EXPECT_EQ(entries.at(1).notice, "n");

    const QList<LicenseEntry>& bundled = LicenseEntry::all();
    ASSERT_GE(bundled.size(), 10);
    EXPECT_EQ(bundled.first().name, "Qt");
    for (const LicenseEntry& entry : bundled) {
        EXPECT_FALSE(entry.version.isEmpty()) << qPrintable(entry.name);
        EXPECT_GT(entry.text.size(), 500) << qPrintable(entry.name);
    }
}

} // namespace
} // namespace qm::test
