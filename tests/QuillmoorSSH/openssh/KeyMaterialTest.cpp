/*
 * Checks reading, generating and re-encrypting private keys against ssh-keygen, in both
 * directions: its keys are probed here, and keys written here are opened by it. The fixture keeps
 * the files in a temporary folder and turns a refusal into its kind. Further tests damage a key
 * byte by byte and fix the JSON form in which key material is stored.
 */
#include "QuillmoorSSH/openssh/KeyMaterial.h"

#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Json.h"
#include "QuillmoorSSH/openssh/KeyContainer.h"
#include "QuillmoorSSH/openssh/OpenSSHKeyFile.h"
#include "QuillmoorSSH/openssh/WireWriter.h"
#include "tests/support/Support.h"

#include <QTemporaryDir>

namespace qm::test {
namespace {

using Kind = KeyMaterialError::Kind;

class KeyMaterialTest : public testing::Test {
protected:
    // A new path for each key keeps ssh-keygen from asking whether to overwrite. Two rounds of key
    // derivation and 1024 bits for RSA keep the tests quick. Further options stand last.
    Secret keygen(const QString& type, const QString& passphrase = {}, const QStringList& options = {})
    {
        const QString path = m_folder.filePath(QString::number(++m_count));
        const QStringList arguments{"-q", "-t", type, "-N", passphrase, "-a", "2", "-C", "me@work", "-f", path};
        const QStringList size = type == "rsa" ? QStringList{"-b", "1024"} : QStringList();
        EXPECT_EQ(runTool("ssh-keygen", arguments + size + options).status, 0);
        return Secret(readRegularFile(path));
    }

    // Overwrites the same file on each call. Only the standard output is returned, so a key that
    // ssh-keygen cannot open gives an empty text.
    QString askKeygen(const Secret& text, const QStringList& arguments)
    {
        const QString path = m_folder.filePath("ours");
        writeFile(path, text.view().toByteArray());
        return QString::fromUtf8(runTool("ssh-keygen", arguments + QStringList{"-f", path}).out).trimmed();
    }

    // Returns nothing when the key is accepted, so a comparison with nullopt means success.
    static std::optional<Kind> refusal(QByteArrayView text, const char* passphrase = "")
    {
        const auto error = thrownBy<KeyMaterialError>([&] { KeyMaterial::probe(Secret(text), Secret(passphrase)); });
        return error ? std::optional(error->kind()) : std::nullopt;
    }

    QTemporaryDir m_folder;
    int m_count = 0;
};

TEST_F(KeyMaterialTest, SshKeygenOpensGeneratedKeys)
{
    const auto [material, info] = KeyMaterial::generateEd25519("Büro");

    EXPECT_EQ(askKeygen(material.openSSH, {"-y"}), info.publicKeyOpenSSH + " Büro");
    // The output of -l is bits, fingerprint, comment and type, so field 1 is the fingerprint.
    EXPECT_EQ(askKeygen(material.openSSH, {"-l"}).section(' ', 1, 1), info.fingerprint);
    EXPECT_FALSE(info.encrypted);
    EXPECT_NE(KeyMaterial::generateEd25519("Büro").info.fingerprint, info.fingerprint);
}

TEST_F(KeyMaterialTest, OpensEveryAesCipher)
{
    for (const char* cipher : {"aes128-ctr", "aes192-ctr", "aes256-ctr", "aes128-cbc", "aes192-cbc", "aes256-cbc",
                               "aes128-gcm@openssh.com", "aes256-gcm@openssh.com"}) {
        SCOPED_TRACE(cipher);
        const Secret text = keygen("ed25519", "größer", {"-Z", cipher});
        const auto [material, info] = KeyMaterial::probe(text, Secret("größer"));

        EXPECT_TRUE(info.encrypted);
        // Opening with an empty passphrase proves that the decrypted file is no longer protected.
        EXPECT_EQ(askKeygen(OpenSSHKeyFile::decrypt(material), {"-y", "-P", ""}), info.publicKeyOpenSSH + " me@work");
        // A wrong passphrase and a missing one are told apart, and the missing one is reported
        // without a guess at the key.
        EXPECT_EQ(refusal(text.view(), "kleiner"), Kind::wrongPassphrase);
        EXPECT_EQ(refusal(text.view()), Kind::passphraseRequired);
    }
}

TEST_F(KeyMaterialTest, SshKeygenOpensReencryptedKeys)
{
    for (const auto& [type, passphrase] : {std::pair("ed25519", ""), {"rsa", ""}, {"rsa", "old one"}}) {
        SCOPED_TRACE(type);
        const Secret text = keygen(type, passphrase);
        // The passphrase is offered for unprotected keys too, and must then not be kept in the
        // material.
        const auto [material, info] = KeyMaterial::probe(text, Secret("old one"));
        EXPECT_EQ(rawValue(material.kind), type);
        EXPECT_EQ(material.passphrase.has_value(), info.encrypted);
        EXPECT_EQ(askKeygen(text, {"-l"}).section(' ', 1, 1), info.fingerprint);

        const Secret renewed = OpenSSHKeyFile::reencrypt(material, Secret("new one"));
        EXPECT_EQ(askKeygen(renewed, {"-y", "-P", "new one"}), info.publicKeyOpenSSH + " me@work");
        // The former passphrase, or none for a key that had none, must no longer open the file.
        EXPECT_EQ(askKeygen(renewed, {"-y", "-P", passphrase}), "");
        EXPECT_THROW(OpenSSHKeyFile::reencrypt(material, Secret()), KeyMaterialError);
    }
}

TEST_F(KeyMaterialTest, AcceptsAKeyThatWasPastedUntidily)
{
    QByteArray text = keygen("ed25519").view().toByteArray();
    // Windows line ends and indented lines must not matter.
    EXPECT_EQ(refusal("\n  " + text.replace("\n", "\r\n  ")), std::nullopt);
}

TEST_F(KeyMaterialTest, SaysWhatItCannotRead)
{
    EXPECT_EQ(errorTextOf([&] { KeyFileInfo(keygen("ecdsa").view()); }),
              "Key-Typ ecdsa-sha2-nistp256 wird nicht unterstützt (nur Ed25519 und RSA).");
    EXPECT_EQ(refusal(keygen("rsa", "", {"-m", "PEM"}).view()), Kind::notOpenSSHFormat);
    EXPECT_EQ(refusal(""), Kind::notOpenSSHFormat);
    for (const char* cipher : {"chacha20-poly1305@openssh.com", "3des-cbc"})
        EXPECT_EQ(refusal(keygen("ed25519", "secret", {"-Z", cipher}).view(), "secret"), Kind::unsupportedCipher);

    const QByteArray text = keygen("ed25519").view().toByteArray();
    // Two keys in one text are refused rather than the first being taken.
    EXPECT_EQ(refusal(text + text), Kind::malformed);

    KeyContainer endless = KeyContainer::fromText(keygen("ed25519", "secret").view());
    // The options are a salt followed by the number of rounds. Four billion would keep the
    // derivation busy practically for ever, so the count must be refused before it starts.
    endless.kdfOptions = WireWriter().string("salt").uint32(4'000'000'000).take();
    EXPECT_EQ(refusal(endless.toText().view(), "secret"), Kind::malformed);
}

TEST_F(KeyMaterialTest, NoticesEveryTruncationAndEveryDamagedNumber)
{
    for (const char* type : {"ed25519", "rsa"}) {
        // The first and last line are the armour, and the base64 between them joins into the
        // binary body.
        const QList<QByteArray> lines = keygen(type).view().toByteArray().trimmed().split('\n');
        const QByteArray body = QByteArray::fromBase64(lines.mid(1, lines.size() - 2).join());
        const auto armoured = [&](const QByteArray& bytes) -> QByteArray {
            return lines.first() + '\n' + bytes.toBase64() + '\n' + lines.last();
        };
        const qsizetype comment = body.lastIndexOf("me@work");
        // The cipher and the key derivation are both named "none" here, and the last occurrence is
        // the latter.
        const qsizetype kdfName = body.lastIndexOf("none");

        for (qsizetype i = 0; i < body.size(); ++i) {
            EXPECT_EQ(refusal(armoured(body.left(i))), Kind::malformed) << type << " cut at " << i;
            QByteArray damaged = body;
            // Flips the highest and the lowest bit, so the byte is certain to change.
            damaged[i] = char(damaged[i] ^ 0x81);
            // Damage goes unnoticed only in the 7 bytes of the comment and the 4 of the
            // derivation's name, neither of which is part of the key.
            const bool harmless = (i >= comment && i < comment + 7) || (i >= kdfName && i < kdfName + 4);
            EXPECT_EQ(!refusal(armoured(damaged)), harmless) << type << " damaged at " << i;
        }
        EXPECT_EQ(errorTextOf([&] { KeyMaterial::probe(Secret(armoured(body.chopped(body.size() / 2)))); }),
                  "Key-Datei beschädigt (Daten unvollständig).");
    }
}

TEST(PrivateKeyMaterialTest, HasAFixedJsonForm)
{
    PrivateKeyMaterial material{SSHKeyKind::rsa, Secret("a\nb")};
    // An absent passphrase is left out when writing, while reading also takes an explicit null for
    // it.
    EXPECT_EQ(material.encode().text(), R"({"kind":"rsa","openSSH":"a\nb"})");
    EXPECT_EQ(PrivateKeyMaterial::decode(R"({"kind":"rsa","openSSH":"a\nb","passphrase":null})"), material);

    material.passphrase = Secret("größer");
    EXPECT_EQ(PrivateKeyMaterial::decode(material.encode().view()), material);
    EXPECT_THROW(PrivateKeyMaterial::decode(R"({"kind":"dsa","openSSH":""})"), JsonError);
}

} // namespace
} // namespace qm::test
