/*
 * Walks each sheet and prompt with Return, Escape, Space and typed text, and checks what the keys
 * triggered on screen and in the store. A walk opens its sheet over one window, sends keys to
 * whichever window has the focus, waits for controls by their identifiers and ends by reading back
 * what was saved. The keys depend on the focus that the previous step left, so the order of steps
 * within a walk matters. The walks are member functions that a parameterised test runs one at a
 * time, each on a new fixture.
 */
#include "Quillmoor/exports/VaultSettingsSection.h"
#include "Quillmoor/hosts/GroupEditorSheet.h"
#include "Quillmoor/hosts/HostEditorSheet.h"
#include "Quillmoor/keyviews/KeysImportSheet.h"
#include "Quillmoor/keyviews/KeysNewKeySheet.h"
#include "Quillmoor/run/UITestFiles.h"
#include "Quillmoor/sshimport/ImportPreviewView.h"
#include "Quillmoor/tabs/PasswordPrompt.h"
#include "Quillmoor/tabs/TrustPrompt.h"
#include "Quillmoor/ui/Identifier.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorSSH/openssh/HostKeyInfo.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "tests/Quillmoor/exports/VaultFixture.h"
#include "tests/support/ScopedVariable.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace qm::test {
namespace {

/// Walks a sheet or prompt through its pages with the keys a user presses, as the X server delivers them: to the
/// window that has the keyboard focus, which hands them to its focus widget.
class SheetKeys : public VaultFixture {
public:
    SheetKeys()
    {
        m_window.setLayout(padded(20, vbox(0, {new VaultSettingsSection(context), Stretch()})));
        m_window.resize(900, 860);
        m_window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    /// The sheet on top, or the window itself when none is open.
    QWidget* top() const
    {
        QWidget* sheet = attachedSheet(&m_window);
        return sheet ? sheet : const_cast<QWidget*>(&m_window);
    }

    // Waits until the focus is on the top sheet's window, so that a key is not sent to a window
    // that is about to lose it. top() is asked again on every poll, which follows a sheet that
    // opens or closes meanwhile.
    QWindow* focusWindow() const
    {
        EXPECT_TRUE(eventually([&] { return QGuiApplication::focusWindow() == top()->windowHandle(); }))
            << top()->metaObject()->className();
        return QGuiApplication::focusWindow();
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(focusWindow(), key, modifiers);
        // Lets the sheet act on the key, by changing page or moving the focus, before the next one
        // is sent.
        spin(20ms);
    }

    void typeHere(const QString& text) const
    {
        // The key code is that of the upper-case letter while the text keeps its case: 'l' goes
        // out as Key_L with the text "l", and 'ü' as Key_Udiaeresis. A line break becomes a real
        // Return, which in a single-line field may trigger the default button.
        for (const QChar character : text) {
            if (character == '\n')
                QTest::keyClick(focusWindow(), Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, focusWindow(), Qt::Key(character.toUpper().unicode()), character,
                                    Qt::NoModifier);
        }
    }

    // Waits for the control and throws if it never comes, which ends the walk at once instead of
    // going on with a null widget.
    static QWidget* control(const QString& identifier)
    {
        if (!eventually([&] { return SelfTestFrames::find(identifier).has_value(); }))
            throw std::runtime_error("never shown: " + identifier.toStdString());
        return SelfTestFrames::find(identifier)->widget;
    }

    // The identifier must belong to a QLabel, since the result of the cast is used directly.
    static QString textOf(const QString& identifier) { return qobject_cast<QLabel*>(control(identifier))->text(); }

    /// With the mouse, which focuses what it clicks if that takes the focus.
    void click(const QString& identifier) const
    {
        QWidget* widget = control(identifier);
        // A click on a disabled widget would be lost without a trace.
        ASSERT_TRUE(eventually([&] { return widget->isEnabled(); })) << identifier.toStdString();
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    void typeInto(const QString& identifier, const QString& text) const
    {
        click(identifier);
        typeHere(text);
    }

    /// Waits until the sheet on top holds a button with the title; a button of a page that is gone does not count.
    bool showsButton(const QString& title) const
    {
        return eventually([&] {
            // Searched anew on each poll, because changing the page may replace the buttons.
            const auto buttons = top()->findChildren<QAbstractButton*>();
            return std::ranges::any_of(buttons, [&](auto* button) {
                return button->text() == title && button->isVisible() && button->isEnabled();
            });
        });
    }

    bool closes() const
    {
        // Looks again after 200 ms, so that a sheet which gives way to another one does not count
        // as closed.
        return eventually([&] { return !attachedSheet(&m_window); }) && (spin(200ms), !attachedSheet(&m_window));
    }

    /// Writes the export file that the import walks read, with the host "nas" in it, and removes that host here.
    void exportAndForgetTheHost()
    {
        // There is no click between the two passwords: the first Return has to leave the focus
        // where the second is typed.
        click("vault.export");
        typeInto("vaultexport.password", "long enough");
        press(Qt::Key_Return);
        typeHere("long enough");
        press(Qt::Key_Return);
        ASSERT_TRUE(eventually([] { return SelfTestFrames::find("vaultexport.done").has_value(); }));
        click("vaultexport.close");
        ASSERT_TRUE(closes());
        // With the host gone from the store, an import of the file counts it as new instead of as
        // one that is already there.
        context.remove<Host>(host.id);
    }

    void decryptTheTestFile()
    {
        exportAndForgetTheHost();
        click("vault.import");
        click("vaultimport.testfile");
        // Waits for the password page, so that the Return below meets its empty field. That Return
        // must not leave the page.
        control("vaultimport.password");
        press(Qt::Key_Return);
        EXPECT_TRUE(SelfTestFrames::find("vaultimport.password"));
        typeHere("long enough");
        // The second while the first decrypts.
        press(Qt::Key_Return);
        press(Qt::Key_Return);
        // Only the preview has this button. Reaching it also shows that the extra Return did not
        // run on and apply the import.
        control("vaultimport.apply");
    }

    /// The walks, one for each sheet or prompt.
    void exportWithKeys()
    {
        click("vault.export");
        press(Qt::Key_Escape);
        EXPECT_TRUE(closes());
        click("vault.export");
        // Return without a password must leave the sheet open.
        press(Qt::Key_Return);
        EXPECT_TRUE(attachedSheet(&m_window));
        typeInto("vaultexport.password", "long enough");
        press(Qt::Key_Return);
        typeHere("long enough");
        press(Qt::Key_Return);
        // Comes on top of the Return that started the export and must not close the sheet, since
        // the result is read next.
        press(Qt::Key_Return);
        EXPECT_EQ(textOf("vaultexport.done"), "Gespeichert: uitest.korvalune (1 Hosts)");
        press(Qt::Key_Space);
        press(Qt::Key_Return);
        EXPECT_TRUE(closes());
        EXPECT_TRUE(QFileInfo::exists(uiTestVaultFile()));
    }

    void importWithKeys()
    {
        // A lock that is off on both sides is a setting like any other: nothing is switched off.
        settings::appLock.set(false);
        decryptTheTestFile();
        // The one setting is the lock set above, which the export file carries too.
        EXPECT_EQ(textOf("vaultimport.plan.settings"), "1");
        press(Qt::Key_Space);
        EXPECT_TRUE(SelfTestFrames::find("vaultimport.apply")) << "Space left the preview";
        press(Qt::Key_Return);
        EXPECT_EQ(textOf("vaultimport.summary"), "1 neuer Host · 1 Einstellung");
        press(Qt::Key_Return);
        EXPECT_TRUE(closes());
        // The host was removed before the import, so the one on disk came out of the file.
        EXPECT_EQ(onDisk<Host>().size(), 1);
    }

    void importWithTheMouseThenReturn()
    {
        // No setting was set beforehand here, so the summary names the host alone, unlike in
        // importWithKeys.
        decryptTheTestFile();
        click("vaultimport.apply");
        EXPECT_EQ(textOf("vaultimport.summary"), "1 neuer Host");
        // The button that was clicked belongs to the preview. Return must still reach the default
        // button of the page that followed.
        press(Qt::Key_Return);
        EXPECT_TRUE(closes());
        EXPECT_EQ(onDisk<Host>().size(), 1);
    }

    void importCancelledWithEscape()
    {
        decryptTheTestFile();
        press(Qt::Key_Escape);
        EXPECT_TRUE(closes());
        // Empty because the host was removed after the export, and a cancelled preview must not
        // bring it back.
        EXPECT_TRUE(onDisk<Host>().isEmpty());
    }

    void openSSHExportWithKeys()
    {
        click("vault.openssh");
        press(Qt::Key_Escape);
        EXPECT_TRUE(closes());
        click("vault.openssh");
        press(Qt::Key_Space);
        press(Qt::Key_Return);
        control("opensshexport.done");
        press(Qt::Key_Return);
        EXPECT_TRUE(closes());
        EXPECT_TRUE(QFileInfo::exists(QDir(uiTestOpenSSHFolder()).filePath("config")));
    }

    void newKeyWithKeys()
    {
        (new KeysNewKeySheet(context, &m_window))->open();
        // The name is still empty, so this must not create a key. If it did, the count at the end
        // would be off.
        press(Qt::Key_Return);
        typeHere("Laptop");
        press(Qt::Key_Return);
        EXPECT_TRUE(showsButton("Fertig"));
        press(Qt::Key_Return);
        EXPECT_TRUE(closes());
        // The fixture's own key and the new one.
        EXPECT_EQ(onDisk<SSHKeyRef>().size(), 2);
    }

    void keyImportWithKeys()
    {
        (new KeysImportSheet(context, &m_window))->open();
        press(Qt::Key_Escape);
        EXPECT_TRUE(closes());
        (new KeysImportSheet(context, &m_window))->open();
        // The key's text has several lines, so typeHere sends Return between them. In this field
        // Return has to insert a line break and not press the default button, which is why Tab
        // leaves the field before the Return that imports.
        typeHere(KeyMaterial::generateEd25519("").material.openSSH.text());
        press(Qt::Key_Tab);
        press(Qt::Key_Return);
        EXPECT_TRUE(closes());
        EXPECT_EQ(onDisk<SSHKeyRef>().size(), 2);
    }

    void importFromSSHWithKeys()
    {
        writeFile(QDir::home().filePath(".ssh/config"), "Host pi\n  HostName pi.lan\n");
        (new ImportPreviewView(context, &m_window))->open();
        EXPECT_TRUE(showsButton("Importieren"));
        press(Qt::Key_Space);
        press(Qt::Key_Return);
        EXPECT_TRUE(showsButton("OK"));
        press(Qt::Key_Return);
        EXPECT_TRUE(closes());
        // The fixture's host and "pi" from the file.
        EXPECT_EQ(onDisk<Host>().size(), 2);
    }

    void hostEditorWithKeys()
    {
        (new HostEditorSheet(&m_window, context, std::nullopt))->open();
        // Typed without a click, so a new host's editor has to open with the focus in a text
        // field.
        typeHere("web");
        press(Qt::Key_Return);
        EXPECT_TRUE(attachedSheet(&m_window)) << "a host without an address was saved";
        press(Qt::Key_Escape);
        EXPECT_TRUE(closes());
        // The name of a host that is edited is not in the focus, where a stray key would replace it.
        (new HostEditorSheet(&m_window, context, host))->open();
        press(Qt::Key_Space);
        press(Qt::Key_Return);
        EXPECT_TRUE(closes());
        // A single host named "nas" proves two things: "web" was never stored, and Space did not
        // replace the name of the host that was edited.
        EXPECT_THAT(onDisk<Host>(), testing::ElementsAre(testing::Field(&Host::name, QString("nas"))));
    }

    void groupEditorWithKeys()
    {
        (new GroupEditorSheet(&m_window, context, group))->open();
        press(Qt::Key_Space);
        press(Qt::Key_Escape);
        EXPECT_TRUE(closes());
        (new GroupEditorSheet(&m_window, context, std::nullopt))->open();
        // With no name yet, Return must keep the sheet open. The name is then typed without a
        // click.
        press(Qt::Key_Return);
        EXPECT_TRUE(attachedSheet(&m_window)) << "a group without a name was saved";
        typeHere("Büro Nord");
        press(Qt::Key_Return);
        EXPECT_TRUE(closes());
        // The fixture's group and the new one.
        EXPECT_EQ(onDisk<HostGroup>().size(), 2);
    }

    void trustPromptWithKeys()
    {
        const auto key = HostKeyInfo::parse(KeyMaterial::generateEd25519("").info.publicKeyOpenSSH);
        // Each round shows a new prompt and ends it with one key: Escape must answer false and
        // Return true.
        for (const auto& [last, trusted] : {std::pair(Qt::Key_Escape, false), std::pair(Qt::Key_Return, true)}) {
            QList<bool> answers;
            auto* prompt = new TrustPrompt("nas.lan", *key, [&](bool answer) { answers.append(answer); });
            prompt->setParent(&m_window);
            prompt->setGeometry(m_window.rect());
            prompt->show();
            press(Qt::Key_Space);
            // Space must not answer, or a stray key press could trust a host.
            EXPECT_TRUE(answers.isEmpty());
            press(last);
            EXPECT_EQ(answers, QList{trusted});
            // The prompt's callback refers to answers, which ends with this round, so the prompt
            // has to go first.
            delete prompt;
        }
    }

    void passwordPromptWithKeys()
    {
        QStringList submitted;
        auto* prompt = new PasswordPrompt({}, {}, [&](Secret password, bool) { submitted.append(password.text()); });
        prompt->setParent(&m_window);
        prompt->setGeometry(m_window.rect());
        prompt->show();
        // The prompt is a child of the window and not a sheet, so focusWindow() cannot tell when
        // its field is ready for keys.
        ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == control("pw.field"); }));
        press(Qt::Key_Return);
        typeHere("ge heim");
        press(Qt::Key_Return);
        // Exactly one entry: the Return on the empty field submitted nothing, and the space inside
        // the password was kept as text.
        EXPECT_EQ(submitted, QStringList{"ge heim"});
        delete prompt;
    }

    // Declared before the window, so the variable is set before any widget of the walk is built
    // and is restored only after the window is gone.
    const ScopedVariable m_uiTest{"QM_UITEST", "1"};
    QWidget m_window;
};

// A name for the test report and the member function to run.
struct Walk {
    const char* name;
    void (SheetKeys::*steps)();
};

class SheetKeysTest : public SheetKeys, public testing::WithParamInterface<Walk> {};

TEST_P(SheetKeysTest, ReturnDoesWhatTheDefaultButtonSays)
{
    (this->*GetParam().steps)();
}

// The last argument names each case after its walk, so a failure reads ".../Export" instead of
// ".../0". GoogleTest wants these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sheets, SheetKeysTest,
                         testing::Values(Walk{"Export", &SheetKeys::exportWithKeys},
                                         Walk{"Import", &SheetKeys::importWithKeys},
                                         Walk{"ImportByMouseThenReturn", &SheetKeys::importWithTheMouseThenReturn},
                                         Walk{"ImportCancelled", &SheetKeys::importCancelledWithEscape},
                                         Walk{"OpenSSHExport", &SheetKeys::openSSHExportWithKeys},
                                         Walk{"NewKey", &SheetKeys::newKeyWithKeys},
                                         Walk{"KeyImport", &SheetKeys::keyImportWithKeys},
                                         Walk{"ImportFromSSH", &SheetKeys::importFromSSHWithKeys},
                                         Walk{"HostEditor", &SheetKeys::hostEditorWithKeys},
                                         Walk{"GroupEditor", &SheetKeys::groupEditorWithKeys},
                                         Walk{"TrustPrompt", &SheetKeys::trustPromptWithKeys},
                                         Walk{"PasswordPrompt", &SheetKeys::passwordPromptWithKeys}),
                         [](const testing::TestParamInfo<Walk>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qm::test
