/*
 * Drives the key and known host screens the way a user does, finding controls by their visible
 * texts in the topmost sheet or else in the window. After the clicks it compares what the screen
 * shows with the records on disk, the keyring labels and the clipboard. Failures are provoked by
 * locking the keyring or by breaking the store, and each must be reported and leave the old state
 * usable for another try.
 */
#include "Quillmoor/keys/KeyService.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/keyviews/KeysImportSheet.h"
#include "Quillmoor/keyviews/KeysView.h"
#include "Quillmoor/keyviews/KnownHostCards.h"
#include "Quillmoor/keyviews/KnownHostsView.h"
#include "Quillmoor/keyviews/PublicKeyText.h"
#include "Quillmoor/ui/Identifier.h"
#include "Quillmoor/ui/Label.h"
#include "Quillmoor/ui/TextField.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "tests/Quillmoor/keys/ScreenFixture.h"
#include "tests/support/LockedKeyring.h"

#include <QClipboard>

#include <sys/stat.h>

namespace qm::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class KeyScreensTest : public ScreenFixture {
protected:
    KeysImportSheet* openImportSheet()
    {
        // The window is the parent, so the sheet attaches to it and is where the texts are then
        // looked for.
        auto* sheet = new KeysImportSheet(context, &window);
        sheet->open();
        return sheet;
    }

    void trustNewKey(const QString& pattern)
    {
        // Generates a new key on every call, so trusting one pattern twice gives two contradicting
        // records and not a duplicate.
        KeyService::addKnownHost({pattern, KeyMaterial::generateEd25519("").info.publicKeyOpenSSH, "tofu"}, context);
    }
};

TEST_F(KeyScreensTest, AKeyIsMadeRenamedAndDeletedAndEveryFailureIsShown)
{
    window.layout()->addWidget(new KeysView(context));
    press("Neuer Key …");
    find<TextField>("")->setText("Mein Rechner");
    {
        const LockedKeyring locked;
        press("Erzeugen");
        EXPECT_TRUE(shows("gesperrt"));
    }
    // The failed attempt leaves the sheet open with the name still in it, so pressing again is
    // enough once the keyring is unlocked.
    press("Erzeugen");
    press("Public Key kopieren");
    press("Fertig");
    EXPECT_EQ(QApplication::clipboard()->text(), onDisk<SSHKeyRef>().value(0).publicKeyOpenSSH);

    const auto rename = [&] {
        choose(find<Label>("Mein Rechner"), "Umbenennen …");
        find<TextField>("Mein Rechner")->setText("Laptop");
        press("Umbenennen");
    };
    breakSaving("SSHKeyRef");
    rename();
    EXPECT_TRUE(shows("Umbenennen fehlgeschlagen"));
    press("OK");
    // Looks for the old name, which the failed renaming must have left on the card.
    choose(find<Label>("Mein Rechner"), "Löschen …");
    press("Löschen");
    EXPECT_TRUE(shows("Löschen fehlgeschlagen"));
    press("OK");

    mendSaving();
    rename();
    choose(find<Label>("Laptop"), "Löschen …");
    press("Löschen");
    EXPECT_TRUE(shows("Noch keine Keys"));
    EXPECT_THAT(keyLabels(), IsEmpty());
}

TEST_F(KeyScreensTest, TheDeviceKeyIsMadeCopiedWholeAndDeleted)
{
    window.layout()->addWidget(new KeysView(context));
    press("Geräteschlüssel anlegen");
    press("Public Key kopieren");
    const QString line = QApplication::clipboard()->text();
    EXPECT_TRUE(line.startsWith("ecdsa-sha2-nistp256 "));

    PublicKeyText narrow(line, 2);
    narrow.resize(200, 50);
    narrow.show();
    narrow.selectAll();
    // The clipboard still holds the line from the button. Unless cleared, it would satisfy the
    // last check even if copy() did nothing.
    QApplication::clipboard()->clear();
    narrow.copy();
    // The widget shortens only what it displays; copying the selection still gives the whole line,
    // without the ellipsis.
    EXPECT_TRUE(narrow.toPlainText().contains("…"));
    EXPECT_EQ(QApplication::clipboard()->text(), line);

    press("Löschen …");
    press("Löschen");
    EXPECT_TRUE(find<Button>("Geräteschlüssel anlegen"));
    EXPECT_EQ(KeyStore::loadDeviceKey(), std::nullopt);
}

TEST_F(KeyScreensTest, TheImportSheetSaysWhyAFileIsOfNoUse)
{
    KeysImportSheet* sheet = openImportSheet();
    // Opening a pipe that has no writer would normally block, so the file's type has to be checked
    // before it is read.
    ASSERT_EQ(mkfifo(qPrintable(folder.filePath("pipe")), 0600), 0);
    // This is 1,048,577 bytes, one more than 1 MiB.
    writeFile(folder.filePath("big"), QByteArray((1 << 20) + 1, 'x'));
    // 0xE4 is "ä" in Latin-1, but in UTF-8 it starts a sequence of three bytes and is invalid
    // alone.
    writeFile(folder.filePath("latin"), "\xe4");
    writeFile(folder.filePath("notes"), "text");
    for (const auto& [name, message] : {std::pair{"pipe", "Keine reguläre Datei"},
                                        {"big", "big: "},
                                        {"missing", "missing: "},
                                        {"latin", "nicht UTF-8-kodiert"},
                                        {"notes", "Kein OpenSSH-Key"}}) {
        // The same sheet reads one file after another, so every message has to appear in spite of
        // the one before.
        sheet->readFile(folder.filePath(name));
        EXPECT_TRUE(shows(message));
    }
}

TEST_F(KeyScreensTest, TheImportSheetNamesTheKeyAfterItsFile)
{
    KeysImportSheet* sheet = openImportSheet();
    // The typed name is there to be replaced: reading a file puts the name taken from that file in
    // its place.
    find<TextField>("Importierter Key")->setText("getippt");
    // Only a final ".pub" or ".key" is dropped, so "backup.2024.key" keeps "backup.2024". A name
    // with just a leading dot stays whole.
    for (const auto& [file, name] : {std::pair{"id_ed25519", "id_ed25519"},
                                     {"id_ed25519.pub", "id_ed25519"},
                                     {"backup.2024.key", "backup.2024"},
                                     {".work", ".work"}}) {
        // The content is no key at all; the name is taken from the path regardless.
        writeFile(folder.filePath(file), "text");
        sheet->readFile(folder.filePath(file));
        const QList<TextField*> fields = sheet->findChildren<TextField*>();
        EXPECT_TRUE(std::ranges::any_of(fields, [&](const TextField* field) { return field->text() == name; })) << file;
    }
}

TEST_F(KeyScreensTest, TheImportSheetStoresOnlyAKeyThatOpensAndOnlyOnce)
{
    const QString file = folder.filePath("work.key");
    // One derivation round, set by -a 1, keeps encrypting and opening the key fast.
    runTool("ssh-keygen", {"-t", "ed25519", "-a", "1", "-N", "phrase", "-f", file});
    const auto import = [&](const QString& passphrase) {
        find<PasswordField>("")->setText(passphrase);
        press("Importieren");
    };

    openImportSheet()->readFile(file);
    import("phrase");
    // Cancels straight after an import with the right passphrase. The empty keyring checked below
    // shows that this stored nothing.
    press("Abbrechen");

    openImportSheet()->readFile(file);
    import("wrong");
    EXPECT_TRUE(shows("Passphrase falsch."));
    EXPECT_THAT(keyLabels(), IsEmpty());
    import("phrase");
    // Waits until the sheet has closed, which marks the end of the successful import, before the
    // same file is tried again.
    ASSERT_TRUE(eventually([&] { return front() == &window; }));

    openImportSheet()->readFile(file);
    import("phrase");
    EXPECT_TRUE(shows("Dieser Key ist schon vorhanden (work)."));
    EXPECT_THAT(keyLabels(), ElementsAre("Quillmoor Key: work"));
}

TEST_F(KeyScreensTest, AnErrorThatNamesAKeyOfAnyLengthTakesALine)
{
    // A name from another device, far longer than a field lets anyone type.
    const KeyMaterial::Key key = KeyMaterial::generateEd25519("long");
    KeyService::importKey(key.material, key.info, QString("n").repeated(1 << 20), context);
    const QString file = folder.filePath("long");
    // The key is written without a passphrase, so pressing the button leads directly to the check
    // for duplicates.
    writeFile(file, key.material.openSSH.view().toByteArray());

    KeysImportSheet* sheet = openImportSheet();
    sheet->readFile(file);
    press("Importieren");
    const QLabel* line = sheet->errorLine()->label();
    ASSERT_TRUE(eventually([&] { return !line->text().isEmpty(); }));
    EXPECT_TRUE(line->text().startsWith("Dieser Key ist schon vorhanden (nnn"));
    // The stored name has 1,048,576 characters, so the message must have shortened it to stay
    // below 10,000.
    EXPECT_LT(line->text().size(), 10'000);
}

TEST_F(KeyScreensTest, KnownHostsAreFoundByPatternFingerprintOrHostName)
{
    for (const char* pattern : {"node10", "node2", "10.0.0.5", "[10.0.0.5]:2222"})
        trustNewKey(pattern);
    const KnownHostList list(context.all<KnownHost>(), {Host("Web", "10.0.0.5", 2222, "admin")});
    const auto patterns = [&](const QString& search) {
        QStringList found;
        for (const KnownHostList::Row& row : list.matching(search))
            found.append(row.entry.hostPattern);
        return found;
    };

    // Blanks around the text and its case do not matter. Numbers sort by value, so node2 precedes
    // node10 although it was added later.
    EXPECT_THAT(patterns(" NODE\t"), ElementsAre("node2", "node10"));
    EXPECT_THAT(patterns(context.all<KnownHost>().first().fingerprint.toUpper()), ElementsAre("node10"));
    EXPECT_THAT(patterns("web"), testing::Contains("[10.0.0.5]:2222"));
    // The key type is not searched; otherwise this text would match every row.
    EXPECT_THAT(patterns("ssh-ed25519"), IsEmpty());
}

TEST_F(KeyScreensTest, DeletingOneOfTwoContradictingHostKeysLiftsTheConflict)
{
    window.layout()->addWidget(new KnownHostsView(context));
    trustNewKey("nas");
    trustNewKey("nas");
    const KnownHost second = context.all<KnownHost>().last();
    const auto deleteFirst = [&] {
        // The menu opens near the top edge of the cards, so it belongs to the first of the two
        // entries.
        choose(window.findChild<KnownHostCards*>(), "Löschen …");
        press("Löschen");
    };

    EXPECT_TRUE(shows("Widersprüchliche Host-Keys bei nas."));
    breakSaving("KnownHost");
    deleteFirst();
    EXPECT_TRUE(shows("Löschen fehlgeschlagen"));
    press("OK");
    EXPECT_TRUE(SelfTestFrames::find("knownhosts.conflict"));

    mendSaving();
    deleteFirst();
    EXPECT_FALSE(SelfTestFrames::find("knownhosts.conflict"));
    // The second key must be the survivor, which proves that the entry under the menu was deleted
    // and not just one of the pair.
    EXPECT_THAT(onDisk<KnownHost>(), ElementsAre(second));
}

} // namespace
} // namespace qm::test
