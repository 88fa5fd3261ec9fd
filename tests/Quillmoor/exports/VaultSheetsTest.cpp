/*
 * Drives the export and import sheets the way a user does, with controls found by their
 * identifiers. The settings section in a shown window opens the sheets; the helpers wait for a
 * control, then click, type or read its text, so a test reads as a sequence of user steps. File
 * dialogs are answered in code, with paths in a temporary folder. Work that goes on in the
 * background is awaited through the control that appears when it is done, which is why the order
 * of the steps matters. Two smaller tests check the rules for passwords and file names without a
 * window.
 */
#include "Quillmoor/exports/NewPassword.h"
#include "Quillmoor/exports/VaultExportSheet.h"
#include "Quillmoor/exports/VaultSettingsSection.h"
#include "Quillmoor/ui/Identifier.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorSSH/vault/Korvalune.h"
#include "tests/Quillmoor/exports/VaultFixture.h"
#include "tests/support/ScopedVariable.h"

#include <QDate>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>

namespace qm::test {
namespace {

class VaultSheetsTest : public VaultFixture {
protected:
    VaultSheetsTest()
    {
        m_window.setLayout(padded(20, vbox(0, {new VaultSettingsSection(context), Stretch()})));
        m_window.resize(720, 860);
        m_window.show();
    }

    static bool isShown(const QString& identifier) { return SelfTestFrames::find(identifier).has_value(); }

    /// Waits for the control to appear.
    template <typename Widget = QWidget>
    static Widget* control(const QString& identifier)
    {
        // Throws instead of recording a failure, so that the test ends here and the callers need
        // not handle a control that did not come.
        if (!eventually([&] { return isShown(identifier); }))
            throw std::runtime_error("never shown: " + identifier.toStdString());
        return qobject_cast<Widget*>(SelfTestFrames::find(identifier)->widget);
    }

    static void click(const QString& identifier) { control<QAbstractButton>(identifier)->click(); }
    static void type(const QString& identifier, const QString& text) { control<QLineEdit>(identifier)->setText(text); }
    static QString textOf(const QString& identifier) { return control<QLabel>(identifier)->text(); }

    void answerFileDialog(const QString& path)
    {
        QFileDialog* dialog = nullptr;
        ASSERT_TRUE(eventually([&] { return (dialog = qobject_cast<QFileDialog*>(attachedSheet(&m_window))); }));
        // The name that Qt gives the input field in its own file dialog; a native dialog of the
        // platform would have no such child.
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
        // QFileDialog declares accept as protected, while it is public in QDialog. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    }

    // Fills in the export sheet and starts it, then returns while the export is still at work. The
    // caller answers the file dialog or cancels.
    static void startExport()
    {
        click("vault.export");
        click("vaultexport.content.privateKeys");
        type("vaultexport.password", "long enough");
        type("vaultexport.repeat", "long");
        // A repetition that does not match keeps the button off, even though the password itself
        // is long enough.
        EXPECT_FALSE(control("vaultexport.go")->isEnabled());
        type("vaultexport.repeat", "long enough");
        click("vaultexport.go");
        // Switched off at once, so that a second click cannot start the export twice.
        EXPECT_FALSE(control("vaultexport.go")->isEnabled());
    }

    QTemporaryDir m_files;
    QWidget m_window;
};

TEST(NewPasswordTest, CountsCharactersAsTheUserSeesThem)
{
    // The family is one character to the user but three emoji with two joiners, 8 UTF-16 units, in
    // the string. Six digits and the family are thus 7 characters and too few; with seven digits
    // they are 8 and pass.
    EXPECT_EQ((NewPassword{"123456👨‍👩‍👧", "other"}.problem()), "Mindestens 8 Zeichen.");
    EXPECT_EQ((NewPassword{"1234567👨‍👩‍👧", "other"}.problem()), "Die Wiederholung stimmt nicht.");
    // An empty repetition is no reason to complain yet, but the password is not accepted until it
    // is repeated.
    EXPECT_EQ((NewPassword{"12345678", ""}.problem()), "");
    EXPECT_FALSE((NewPassword{"12345678", ""}.isValid()));
    EXPECT_FALSE(NewPassword().isValid());
}

TEST(VaultExportSheetTest, ProposesANameThatIsSafeForAFile)
{
    // Each character that is not kept becomes a hyphen: the space and both brackets in the first
    // case, the space and the whole family emoji in the last. The hyphen before the date is added
    // to these. Letters with combining marks stay, and "u" with a separate diaeresis becomes a
    // single "ü".
    const std::pair<QString, QString> cases[] = {
        {"Büro/PC (2)", "Quillmoor-Büro-PC--2--2025-01-31"},
        {"Bu\u0308ro", "Quillmoor-Büro-2025-01-31"},
        {"क्षेत्र", "Quillmoor-क्षेत्र-2025-01-31"},
        {"Annas 👨‍👩‍👧", "Quillmoor-Annas---2025-01-31"},
    };
    for (const auto& [device, name] : cases)
        EXPECT_EQ(VaultExportSheet::defaultFileName(device, QDate(2025, 1, 31)), name) << device.toStdString();
}

TEST_F(VaultSheetsTest, AFileGoesOutAndComesBackThroughTheDialogs)
{
    // The host gets a key that has a record but no private part, so the file will name a key that
    // it cannot deliver.
    context.update<Host>(host.id, [&](Host& stored) { stored.keyID = add(SSHKeyRef("Verloren")).id; });
    startExport();
    answerFileDialog(m_files.filePath("Backup"));
    // The dialog was given no ending, so the sheet added it.
    EXPECT_EQ(textOf("vaultexport.done"), "Gespeichert: Backup.korvalune");
    EXPECT_FALSE(QFileInfo(m_files.filePath("Backup.korvalune")).permissions() & (QFile::ReadGroup | QFile::ReadOther));
    click("vaultexport.close");

    // The key goes first, because its ID is read from the host, which is removed in the next step.
    context.remove<SSHKeyRef>(*context.get<Host>(host.id)->keyID);
    context.remove<Host>(host.id);
    // The same host pattern now has another public key than in the file, which makes it a
    // conflict.
    context.update<KnownHost>(knownHost.id, [](KnownHost& stored) { stored.publicKey = "ssh-rsa BBBB"; });
    writeFile(m_files.filePath("notes.korvalune"), "not an export at all");

    click("vault.import");
    // The test file is offered only when QM_UITEST is set, as in a later test.
    EXPECT_FALSE(isShown("vaultimport.testfile"));
    click("vaultimport.file");
    answerFileDialog(m_files.filePath("notes.korvalune"));
    EXPECT_EQ(textOf("vaultimport.error"), "Keine Quillmoor-Exportdatei (.korvalune).");
    click("vaultimport.file");
    answerFileDialog(m_files.filePath("Backup.korvalune"));
    // The contents are shown before a password is entered, so they can be read without decrypting
    // the file.
    EXPECT_EQ(textOf("vaultimport.contents"),
              "Hosts, Gruppen und Tags, Private SSH-Schlüssel, Known Hosts, Einstellungen");

    type("vaultimport.password", "wrong");
    click("vaultimport.decrypt");
    // After a wrong password the sheet stays usable, and the right one can be entered in the same
    // place.
    EXPECT_EQ(textOf("vaultimport.error"), "Passwort falsch oder Datei beschädigt.");
    type("vaultimport.password", "long enough");
    click("vaultimport.decrypt");
    EXPECT_EQ(textOf("vaultimport.plan.newHosts"), "1");
    EXPECT_TRUE(textOf("vaultimport.missingKeys").contains("Verloren"));
    EXPECT_TRUE(textOf("vaultimport.conflicts").contains(knownHost.hostPattern));

    // These clicks take hosts and known hosts out of the selection. What remains would change
    // nothing, so the sheet says so and cannot be applied.
    click("vaultimport.content.hosts");
    click("vaultimport.content.knownHosts");
    EXPECT_TRUE(control("vaultimport.nothing"));
    EXPECT_FALSE(control("vaultimport.apply")->isEnabled());
    click("vaultimport.content.hosts");
    // Decrypting and choosing only plan the import; nothing has been written so far.
    EXPECT_FALSE(context.get<Host>(host.id));

    // The import took the payload over and cannot be repeated from this sheet: the file is imported anew.
    breakSaving();
    click("vaultimport.apply");
    EXPECT_TRUE(control("vaultimport.error"));
    EXPECT_FALSE(control("vaultimport.apply")->isEnabled());
    mendSaving();
    click("vaultimport.cancel");
    click("vault.import");
    click("vaultimport.file");
    answerFileDialog(m_files.filePath("Backup.korvalune"));
    type("vaultimport.password", "long enough");
    click("vaultimport.decrypt");
    // Known hosts are deselected, so the summary names just the host and the conflicting entry
    // stays as it is.
    click("vaultimport.content.knownHosts");
    click("vaultimport.apply");
    EXPECT_EQ(textOf("vaultimport.summary"), "1 neuer Host");
    EXPECT_EQ(onDisk<Host>().size(), 1);
    EXPECT_EQ(onDisk<KnownHost>().size(), 1);
}

TEST_F(VaultSheetsTest, AHintOfManyLinesIsShownWhole)
{
    QList<QUuid> lost;
    for (int index = 1; index <= 8; ++index) {
        Host other(QString("pi%1").arg(index), "pi.lan", 22, "anna");
        // emplace_back returns the stored ID, so the key is created, remembered for its removal
        // and given to the host in one step.
        other.keyID = lost.emplace_back(add(SSHKeyRef(QString("Verlorener Schlüssel %1").arg(index))).id);
        add(other);
    }
    startExport();
    answerFileDialog(m_files.filePath("Backup"));
    click("vaultexport.close");
    // The keys are removed only after the export, so the file's hosts refer to eight keys that are
    // found neither in the store nor in the file.
    for (const QUuid& id : lost)
        context.remove<SSHKeyRef>(id);

    click("vault.import");
    click("vaultimport.file");
    answerFileDialog(m_files.filePath("Backup.korvalune"));
    type("vaultimport.password", "long enough");
    click("vaultimport.decrypt");
    auto* hint = control<QLabel>("vaultimport.missingKeys");
    EXPECT_TRUE(hint->text().contains("Verlorener Schlüssel 8"));
    spin(100ms);
    // First makes sure that the text does take more than two lines at this width; otherwise the
    // next check would hold for a short hint too.
    EXPECT_GT(hint->heightForWidth(hint->width()), 2 * hint->fontMetrics().height());
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
}

TEST_F(VaultSheetsTest, ASheetCanBeClosedWhileItWorks)
{
    // With this variable set, the export finishes without a file dialog and the import offers the
    // file it wrote.
    const ScopedVariable uiTest("QM_UITEST", "1");
    startExport();
    // Closes the sheet while the export is running. The next export has to work all the same.
    click("vaultexport.cancel");
    // The lock is off only while the file is written, so the file holds "off" and meets a lock
    // that is on again at the import.
    settings::appLock.set(false);
    startExport();
    EXPECT_EQ(textOf("vaultexport.done"), "Gespeichert: uitest.korvalune (1 Hosts)");
    click("vaultexport.close");
    settings::appLock.set(true);

    // The first round closes the sheet while it decrypts; the second leaves it open and is used
    // for the checks that follow.
    for (const bool closes : {true, false}) {
        click("vault.import");
        click("vaultimport.testfile");
        type("vaultimport.password", "long enough");
        click("vaultimport.decrypt");
        if (closes)
            click("vaultimport.cancel");
    }
    EXPECT_EQ(textOf("vaultimport.plan.unchangedHosts"), "1");
    EXPECT_EQ(textOf("vaultimport.plan.settings"), "1");

    click("vaultimport.apply");
    EXPECT_EQ(textOf("vaultimport.appLockKept"),
              "Die App-Sperre bleibt an, ausschalten nur unter Einstellungen → Allgemein.");
    // One line, not a sentence with a word left over on a second.
    const auto* kept = control<QLabel>("vaultimport.appLockKept");
    spin(50ms);
    // The height at the real width equals the height with unlimited width, which holds only if
    // nothing wraps.
    EXPECT_EQ(kept->heightForWidth(kept->width()), kept->heightForWidth(QWIDGETSIZE_MAX)) << kept->width();
    EXPECT_TRUE(settings::appLock.get());
}

TEST_F(VaultSheetsTest, TheOpenSSHExportWarnsOfAdminKeysAndSparesTheUsersConfig)
{
    add(Host("pi", "pi.lan", 22, "anna"));
    writeFile(m_files.filePath("config"), "mine");
    writeFile(m_files.filePath("quillmoor/config"), "earlier");

    click("vault.openssh");
    // A host that appears while the sheet is open is listed but not ticked, so nothing is exported
    // that the user has not chosen. Those present at the start are ticked, so the next click takes
    // "pi" out.
    add(Host("added meanwhile", "late.lan", 22, ""));
    EXPECT_FALSE(control<QAbstractButton>("opensshexport.host.added meanwhile")->isChecked());
    click("opensshexport.host.pi");
    click("opensshexport.withKeys");
    type("opensshexport.passphrase", "long enough");
    type("opensshexport.repeat", "long enough");
    // The host has no user of its own; "root" comes from its group, and the warning has to take
    // that into account.
    EXPECT_TRUE(textOf("opensshexport.adminWarning").contains("root@nas"));
    EXPECT_FALSE(control("opensshexport.go")->isEnabled());
    click("opensshexport.adminConfirm");
    click("opensshexport.go");
    // The chosen folder is the parent; the export goes into "quillmoor" below it, so the config
    // beside it stays the user's.
    answerFileDialog(m_files.path());

    QAbstractButton* replace = control<QAbstractButton>("opensshexport.replace");
    // As long as the question is open, the earlier export must still be there unchanged.
    EXPECT_EQ(readRegularFile(m_files.filePath("quillmoor/config")), "earlier");
    replace->click();
    EXPECT_EQ(textOf("opensshexport.done"), "Gespeichert: quillmoor");
    // The sheet is still open here, so the list of hosts changes under an export that is already
    // finished.
    add(Host("added afterwards", "later.lan", 22, ""));

    const QByteArray config = readRegularFile(m_files.filePath("quillmoor/config"));
    EXPECT_TRUE(config.contains("Host nas") && !config.contains("Host pi"));
    EXPECT_TRUE(QFile::exists(m_files.filePath("quillmoor/Arbeit")));
    EXPECT_EQ(readRegularFile(m_files.filePath("config")), "mine");
}

TEST_F(VaultSheetsTest, TheOpenSSHExportNamesAnAdminHostOfAnyLengthInALine)
{
    // About a million characters, so a warning that repeated the name in full would be far above
    // the limit checked below.
    const QString name = QString("x").repeated(1 << 20);
    add(Host(name, "long.lan", 22, "root"));

    click("vault.openssh");
    click("opensshexport.withKeys");
    const QString warning = textOf("opensshexport.adminWarning");
    EXPECT_TRUE(warning.contains("root@xxx"));
    EXPECT_LT(warning.size(), 10'000);
}

TEST_F(VaultSheetsTest, TheImportShowsADeviceNameOfAnyLengthInItsRows)
{
    // As long as the header of a file may be.
    VaultPayload payload;
    payload.device = QString("y").repeated(60'000);
    writeFile(m_files.filePath("Long.korvalune"), Korvalune::seal(payload, Secret("long enough"), {8, 1, 1}));

    click("vault.import");
    click("vaultimport.file");
    answerFileDialog(m_files.filePath("Long.korvalune"));
    // Called just to wait: the password field appears once the file has been read, and then the
    // rows with the device name exist too.
    control("vaultimport.password");
    for (const QLabel* label : attachedSheet(&m_window)->findChildren<QLabel*>())
        EXPECT_LT(label->text().size(), 10'000);
}

} // namespace
} // namespace qm::test
