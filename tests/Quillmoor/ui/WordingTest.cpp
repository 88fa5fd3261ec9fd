/*
 * Collects the texts passed to Tr::tr by scanning the program's sources, translates each one and
 * searches the result for words and key signs that do not belong on this platform. Reading the
 * sources also covers texts that no other test brings to the screen.
 */
#include "Quillmoor/ui/Appearance.h"
#include "QuillmoorPlatform/base/Tr.h"
#include "tests/support/Rig.h"
#include "tests/support/Support.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace qm::test {

namespace {

/// Reads the text of a run of adjacent string literals, such as "a" "\n" "b".
QString literalText(const QString& literals)
{
    // A backslash is matched together with the character after it, so an escaped quote does not
    // end the literal.
    static const QRegularExpression literal(R"re("((?:[^"\\]|\\.)*)")re");
    QString text;
    for (const QRegularExpressionMatch& part : literal.globalMatch(literals))
        text += part.captured(1);
    return text.replace("\\n", "\n").replace("\\\"", "\"").replace("\\\\", "\\");
}

/// Every text that the program's code passes to Tr::tr, with the file it stands in.
QList<std::pair<QString, QString>> shownTexts()
{
    // Captures the whole run of adjacent literals that starts right after the parenthesis. A call
    // that begins with a variable does not match and is left out.
    static const QRegularExpression call(R"re(Tr::tr\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+))re");
    QList<std::pair<QString, QString>> texts;
    for (const char* library : {"Quillmoor", "QuillmoorPlatform", "QuillmoorSSH", "QuillmoorTerminal"}) {
        QDirIterator files(sourcePath(library), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            const QString code = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch& match : call.globalMatch(code))
                texts.append({literalText(match.captured(1)), file.fileName()});
        }
    }
    return texts;
}

} // namespace

TEST(Wording, NamesNoMacKeyAndNoAppleServiceOnThisPlatform)
{
    // Has to come before the first Tr::tr below, so that the texts are checked in the wording
    // installed here.
    installWording();
    static const QRegularExpression foreign(
        R"re([⌘⇧⌥⌃⌫]|\bMacs?\b|Finder|Apple|iCloud|iPhone|iPad|Secure.Enclave|Touch ID|Systemeinstellungen|ssh-rsa|Quillmoor →)re");
    const auto texts = shownTexts();
    // Guards against a wrong path or pattern, which would leave the list empty and the loop
    // without any check.
    EXPECT_GT(texts.size(), 500);
    for (const auto& [source, file] : texts) {
        const QString shown = Tr::tr(source.toUtf8().constData());
        EXPECT_FALSE(shown.contains(foreign)) << file.toStdString() << ": " << shown.toStdString();
        // A name in braces with a leading capital, such as {CloseTab}, is a placeholder that was
        // not filled in.
        EXPECT_FALSE(shown.contains(QRegularExpression(R"re(\{[A-Z][A-Za-z0-9]*\})re")))
            << file.toStdString() << ": " << shown.toStdString();
    }
}

} // namespace qm::test
