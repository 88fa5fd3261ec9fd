/*
 * Checks the encrypted export file from its outer bytes down to the records inside. Fixed header
 * and payload texts are put together by hand with the cipher and key derivation, so that reading
 * is tested independently of seal, and single spots in them are changed to provoke each refusal.
 * Most checks compare the message that open fails with, where an empty text means that the file
 * was opened. The last tests bound the memory that large files and payloads may take.
 */
#include "QuillmoorSSH/vault/Korvalune.h"

#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorSSH/keys/Cipher.h"
#include "QuillmoorSSH/openssh/WireWriter.h"
#include "tests/support/Support.h"

#include <QTemporaryDir>

#include <sys/stat.h>

namespace qm::test {
namespace {

const Secret password("Fünf Wörter");
// Argon2 needs at least 8 KiB for each lane, so 32 KiB is the least that four lanes allow. The
// numbers must equal those in headerText, or assembled files would not open.
constexpr Argon2id::Parameters cheap{32, 1, 4};

// The salt must stand for the same sixteen bytes that assembled gives to deriveKey.
const QByteArray headerText =
    R"({"argon2":{"iterations":1,"memoryKiB":32,"parallelism":4},"cipher":"aes-256-gcm","contents":["hosts","passwords"],)"
    R"("created":812345678.1234567,"device":"Büro","kdf":"argon2id","salt":"MDEyMzQ1Njc4OWFiY2RlZg==","version":1})";

// Has to match the encoder's output byte for byte: keys in alphabetical order, UUIDs in upper
// case, no blanks, and 1.0 with its fraction so that it stays a double. The tests below replace
// pieces of this text, so a new record may not repeat a piece that is meant to occur once.
const QByteArray payloadText =
    R"({"contents":["hosts","passwords"],"device":"Büro","exportedAt":812345678.1234567,"format":1,)"
    R"("groups":[{"createdAt":1.5,"defaultUser":"anna","id":"00000000-0000-4000-8000-00000000000A",)"
    R"("keyID":"00000000-0000-4000-8000-00000000000B","name":"Heim","sortIndex":2,"tmuxDefault":true}],)"
    R"("hosts":[{"address":"nas.lan","authMethod":"key","colorHex":"#112233","createdAt":2.5,"detectedOS":"debian",)"
    R"("fontSize":14.5,"groupID":"00000000-0000-4000-8000-00000000000A","id":"00000000-0000-4000-8000-00000000000C",)"
    R"("lastConnectedAt":4.5,"legacyAlgorithms":true,"name":"nas","port":2222,"sortIndex":3,"startCommand":"top",)"
    R"("tagIDs":["00000000-0000-4000-8000-00000000000D"],"themeName":"Hell","tmuxMode":"off","updatedAt":3.5,"user":"u"}],)"
    R"("keys":[{"createdAt":5.5,"fingerprint":"SHA256:k","hasPassphrase":false,"id":"00000000-0000-4000-8000-00000000000B",)"
    R"("kind":"rsa","material":{"kind":"rsa","openSSH":"text"},"name":"Key","publicKeyOpenSSH":"ssh-rsa AAAA"}],)"
    R"("knownHosts":[{"addedAt":6.5,"deviceName":"Pi","fingerprint":"SHA256:h","hostPattern":"nas.lan",)"
    R"("id":"00000000-0000-4000-8000-00000000000E","keyType":"ssh-rsa","publicKey":"ssh-rsa BBBB","source":"tofu"}],)"
    R"("passwords":{"00000000-0000-4000-8000-00000000000C":"geheim"},)"
    R"("settings":{"a":{"bool":{"_0":true}},"b":{"int":{"_0":14}},"c":{"double":{"_0":1.0}},)"
    R"("d":{"string":{"_0":"x"}},"e":{"strings":{"_0":["y","z"]}}},)"
    R"("tags":[{"id":"00000000-0000-4000-8000-00000000000D","name":"prod"}]})";

/// A file as another installation would put it together.
QByteArray assembled(const QByteArray& header, const QByteArray& payload = payloadText)
{
    // Ten bytes of mark, four of length, then the header. This whole prefix is also authenticated
    // with the payload, so a header cannot be changed without breaking the decryption.
    const QByteArray prefix = WireWriter().bytes("KORVALUNE\n").string(header).take();
    const Secret key = Argon2id::deriveKey(password, "0123456789abcdef", cheap);
    return prefix + "twelve bytes" + Cipher{"AES-256-GCM", key.view(), "twelve bytes", prefix}.encrypt(payload);
}

// Replaces every occurrence. The check matters because a piece that is no longer found would leave
// the text as it was, and the case would test nothing.
QByteArray changed(QByteArray text, const char* from, const char* to)
{
    EXPECT_TRUE(text.contains(from)) << from;
    return text.replace(from, to);
}

// Gives an empty text when the file opens without an error.
QString refusal(const QByteArray& file, const Secret& attempt = password)
{
    return errorTextOf([&] { Korvalune::open(file, attempt); });
}

TEST(KorvaluneTest, ReadsAndWritesTheFormatToTheByte)
{
    const VaultPayload payload = Korvalune::open(assembled(headerText), password);
    EXPECT_EQ(payload.encode().text(), QString(payloadText));
    EXPECT_EQ(payload.hosts.first().updatedAt, Date{3.5});
    EXPECT_EQ(payload.settings["c"], VaultSetting(1.0));

    const QByteArray file = Korvalune::seal(payload, password, cheap);
    // The salt is new in each file, so it is taken over from the sealed one. The rest of the
    // header has to follow from the payload and the costs.
    const QByteArray header =
        changed(headerText, "MDEyMzQ1Njc4OWFiY2RlZg==", Korvalune::readHeader(file).salt.toBase64());
    EXPECT_EQ(file.left(14 + header.size()), assembled(header).left(14 + header.size()));
    // 42 is 14 bytes before the header, 12 of nonce and 16 of authentication tag.
    EXPECT_EQ(file.size(), 42 + header.size() + payloadText.size());
    EXPECT_EQ(Korvalune::open(file, password), payload);

    const QByteArray second = Korvalune::seal(payload, password, cheap);
    EXPECT_NE(Korvalune::readHeader(second).salt, Korvalune::readHeader(file).salt);
    // The nonce follows the header directly. GCM loses its protection if a nonce is used twice
    // with the same key.
    EXPECT_NE(second.mid(14 + header.size(), 12), file.mid(14 + header.size(), 12));
}

TEST(KorvaluneTest, RefusesEveryChangedByteAndEveryTruncation)
{
    // The key may be derived up to twice for each byte of the file, hence the small payload and
    // the lowest costs.
    const QByteArray file = Korvalune::seal({.device = "Pi"}, password, {8, 1, 1});
    ASSERT_EQ(refusal(file), "");
    const auto refusedWithAReason = testing::AnyOf(
        "Keine Quillmoor-Exportdatei (.korvalune).", "Datei beschädigt (Kopf).", "Datei beschädigt (Verfahren).",
        "Die Datei verlangt ungewöhnliche Schlüsselparameter und wird nicht geöffnet.",
        "Passwort falsch oder Datei beschädigt.");
    for (qsizetype i = 0; i < file.size(); ++i) {
        QByteArray damaged = file;
        // Flipping the lowest bit can leave a header that still reads well: version 1 becomes 0,
        // which is accepted, and only the authentication of the prefix then refuses the file.
        damaged[i] = char(damaged[i] ^ 1);
        EXPECT_THAT(refusal(damaged).toStdString(), refusedWithAReason) << i;
        // Runs from the empty file to the one that lacks just its last byte.
        EXPECT_THAT(refusal(file.left(i)).toStdString(), refusedWithAReason) << i;
    }
    EXPECT_EQ(refusal(file + '\0'), "Passwort falsch oder Datei beschädigt.");
    EXPECT_EQ(refusal(file, Secret("falsch")), "Passwort falsch oder Datei beschädigt.");
}

TEST(KorvaluneTest, SaysWhatIsWrongWithAHeader)
{
    const QString damaged = "Datei beschädigt (Kopf).";
    const QString method = "Datei beschädigt (Verfahren).";
    const QString cost = "Die Datei verlangt ungewöhnliche Schlüsselparameter und wird nicht geöffnet.";
    // The header may have up to 65536 bytes, padded here with blanks that JSON ignores. A version
    // above 1 is reported before missing fields are, while unknown fields do no harm. 4294967328
    // is 2^32 + 32 and would pass as 32 if it were cut to 32 bits, whereas 4000000000 fits and is
    // refused for its cost. Without its last four characters the salt is still valid base64 but
    // has 15 bytes instead of 16. Whole numbers may be written as 1.0 or 2e0, but 1.5 is damage.
    const std::pair<QByteArray, QString> cases[] = {
        {"", damaged},
        {headerText.leftJustified(65'536), ""},
        {headerText.leftJustified(65'537), damaged},
        {R"({"version":2})", "Die Datei stammt aus einer neueren Quillmoor-Version (Format 2)."},
        {changed(headerText, R"("version":1)", R"("version":0,"more":[])"), ""},
        {changed(headerText, "\"hosts\"", "\"Hosts\""), damaged},
        {changed(headerText, "Zg==", "Zg"), damaged},
        {changed(headerText, ":32", ":4294967328"), damaged},
        {changed(headerText, "Zg==", ""), method},
        {changed(changed(headerText, "argon2id", "Argon2id"), ":32", ":1"), method},
        {changed(headerText, ":32", ":4000000000"), cost},
        {changed(headerText, ":4}", ":4000000000}"), cost},
        {changed(changed(headerText, R"("version":1)", R"("version":1.0)"), ":4}", ":4.0}"), ""},
        {changed(headerText, R"("version":1)", R"("version":2e0)"),
         "Die Datei stammt aus einer neueren Quillmoor-Version (Format 2)."},
        {changed(headerText, R"("version":1)", R"("version":1.5)"), damaged},
        {changed(headerText, ":32", ":4294967328.0"), damaged},
    };
    // Each header is sealed with a key that fits, so an empty text proves that the file opened
    // completely, not just that its header was read.
    for (const auto& [header, text] : cases)
        EXPECT_EQ(refusal(assembled(header)), text) << header.left(300).constData();

    EXPECT_EQ(refusal(assembled(headerText).left(14)), "Keine Quillmoor-Exportdatei (.korvalune).");
    // One byte less than an empty payload needs for nonce and tag, so this is refused as a damaged
    // header, while the complete file with an empty payload gets as far as the content.
    EXPECT_EQ(refusal(assembled(headerText, "").chopped(1)), damaged);
    // The missing password is reported before the file is looked at.
    EXPECT_EQ(refusal("no export", Secret()), "Bitte ein Passwort eingeben.");
}

TEST(KorvaluneTest, DecodesThePayloadStrictly)
{
    const QString damaged = "Datei beschädigt (Inhalt).";
    // A missing themeName is damage, but null is allowed for lastConnectedAt. A setting must name
    // exactly one known type, with unknown names beside it ignored. Integers may be written as
    // 2222.0 or 3e0 if they are whole and fit 64 bits: -9223372036854775808 is the lowest that
    // passes, one less fails, and so do 9.3e18 and 1e400. UUIDs are read in either case, but X is
    // no hex digit.
    const std::tuple<const char*, const char*, QString> cases[] = {
        {R"("format":1)", R"("format":2)", "Die Datei stammt aus einer neueren Quillmoor-Version (Format 2)."},
        {R"("themeName":"Hell",)", "", damaged},
        {R"("settings")", R"("other")", damaged},
        {"2222", "\"2222\"", damaged},
        {R"(0C":"geheim")", R"(0X":"geheim")", damaged},
        {R"({"bool":)", R"({"int":{"_0":3},"bool":)", damaged},
        {R"({"bool":)", R"({"flag":)", damaged},
        {R"({"bool":)", R"({"other":1,"bool":)", ""},
        {"4.5,\"legacy", "null,\"legacy", ""},
        {"00000A", "00000a", ""},
        {"2222", "2222.0", ""},
        {R"("sortIndex":3,"startCommand")", R"("sortIndex":3e0,"startCommand")", ""},
        {"2222", "2222.5", damaged},
        {"2222", "1e400", damaged},
        {"2222", "9.3e18", damaged},
        {"2222", "-9223372036854775809", damaged},
        {"2222", "-9223372036854775808", ""},
        {R"("format":1)", R"("format":2.0)", "Die Datei stammt aus einer neueren Quillmoor-Version (Format 2)."},
        {R"("tags":[{)", R"("tags":[1,{)", damaged},
        {R"("tags":[{)", R"("tags":[[{"id":"00000000-0000-4000-8000-00000000000D","name":"x"}],{)", damaged},
        {R"("tags":[{)", R"("tags":[],"tags":[{)", ""},
    };
    for (const auto& [from, to, text] : cases)
        EXPECT_EQ(refusal(assembled(headerText, changed(payloadText, from, to))), text) << to;
    EXPECT_EQ(refusal(assembled(headerText, "")), damaged);

    // Being accepted is not enough: the values must also arrive as integers, and setting b must
    // keep the type that its name int gives it.
    const QByteArray wholeFloats = changed(changed(payloadText, "2222", "2222.0"), R"("_0":14})", R"("_0":14.0})");
    const VaultPayload payload = Korvalune::open(assembled(headerText, wholeFloats), password);
    EXPECT_EQ(payload.hosts.first().port, 2222);
    EXPECT_EQ(payload.settings["b"], VaultSetting(qint64(14)));
}

TEST(KorvaluneTest, ReadsNeitherPipesNorHugeFiles)
{
    const QTemporaryDir folder;
    // Opening a pipe that nobody writes to would normally block, so this test would hang if
    // readFile did not refuse it.
    ASSERT_EQ(mkfifo(qPrintable(folder.filePath("pipe")), 0600), 0);
    EXPECT_THROW(Korvalune::readFile(folder.filePath("pipe")), FileError);

    writeFile(folder.filePath("film"), {});
    // Grows the file to 8 GiB, mostly without using disk space. It lacks the mark at its start, so
    // the error is about the format and not about the size.
    ASSERT_TRUE(QFile::resize(folder.filePath("film"), 8LL << 30));
    EXPECT_THROW(Korvalune::readFile(folder.filePath("film")), KorvaluneError);

    const QByteArray file = assembled(headerText);
    writeFile(folder.filePath("small"), file);
    EXPECT_EQ(Korvalune::readFile(folder.filePath("small")), file);
    writeFile(folder.filePath("huge"), file);
    // One byte above 256 MiB, behind a genuine beginning, so that only the size can be the reason
    // to refuse it.
    ASSERT_TRUE(QFile::resize(folder.filePath("huge"), (256 << 20) + 1));
    const double rise =
        peakMemoryRiseOf([&] { EXPECT_THROW(Korvalune::readFile(folder.filePath("huge")), FileError); });
    // In MiB, far below the file's size, so the file cannot have been read into memory before it
    // was refused.
    EXPECT_LT(rise, 16);
}

/// Hosts, each with a trusted key.
VaultPayload largePayload(int hosts)
{
    VaultPayload payload;
    for (int index = 0; index < hosts; ++index) {
        const QString name = QString("node%1").arg(index);
        payload.hosts.append({.id = QUuid::createUuid(), .name = name, .address = name + ".example", .user = "u"});
        payload.knownHosts.append(
            {.id = QUuid::createUuid(), .hostPattern = name + ".example", .keyType = "ssh-ed25519"});
    }
    return payload;
}

TEST(KorvaluneTest, ALargeFileIsDecryptedAsItIsReadAndNotHeldTwice)
{
    const VaultPayload payload = largePayload(50'000);
    const Secret text = payload.encode();
    const QByteArray file = Korvalune::seal(payload, password, cheap);
    const double textMebibytes = double(text.size()) / (1 << 20);

    VaultPayload decoded;
    // Reading the plain text sets the baseline, as the records themselves take memory in both
    // measurements.
    const double reading = peakMemoryRiseOf([&] { decoded = VaultPayload::decode(text.view()); });
    // Frees the first result, so that the second measurement starts from the same state.
    decoded = {};
    const double opening = peakMemoryRiseOf([&] { decoded = Korvalune::open(file, password); });
    EXPECT_EQ(decoded, payload);
    // The decrypted text held whole would add all of its size.
    EXPECT_LT(opening, reading + 0.75 * textMebibytes) << reading << " MiB to read the text alone";
    // The tag can be checked only after the last byte, so a wrong key sends garbage to the payload
    // reader first. The message must still blame the password and not the content.
    EXPECT_EQ(refusal(file, Secret("falsch")), "Passwort falsch oder Datei beschädigt.");
}

TEST(KorvaluneTest, ALargePayloadIsReadWithoutATreeOfItsWholeText)
{
    VaultPayload payload;
    for (int index = 0; index < 20'000; ++index) {
        const QString name = QString("node%1").arg(index);
        payload.hosts.append({.id = QUuid::createUuid(), .name = name, .address = name + ".example", .user = "u"});
        payload.knownHosts.append(
            {.id = QUuid::createUuid(), .hostPattern = name + ".example", .keyType = "ssh-ed25519"});
    }
    const Secret text = payload.encode();
    VaultPayload decoded;
    // Without the check below, as under the address sanitizer, the number has no use.
    [[maybe_unused]] const double rise = peakMemoryRiseOf([&] { decoded = VaultPayload::decode(text.view()); });
    EXPECT_EQ(decoded, payload);
#ifndef __SANITIZE_ADDRESS__
    // The records alone take about twice as much as their text; the address sanitizer adds its own.
    EXPECT_LT(rise, 3.0 * double(text.size()) / (1 << 20));
#endif
}

} // namespace
} // namespace qm::test
