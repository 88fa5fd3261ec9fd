/*
 * Drives the host list as a user would, with clicks, typed searches, drops and sheets, and
 * compares the rows on the screen with the records on the disk. The fixture shows one list over a
 * fresh store; lines() reads the rows of its model and sheetTexts() the messages of the sheet
 * attached to it. Several tests use breakSaving() to make the store refuse a change, then check
 * that the user is told and nothing is half done. Work that finishes in a later turn of the event
 * loop is waited for with eventually(). The last test checks the editor's draft without a window.
 */
#include "Quillmoor/hosts/HostActions.h"
#include "Quillmoor/hosts/HostEditorSheet.h"
#include "Quillmoor/hosts/HostListView.h"
#include "Quillmoor/hosts/HostSectionsView.h"
#include "Quillmoor/keys/KeyStore.h"
#include "Quillmoor/tabs/SessionManager.h"
#include "Quillmoor/ui/Label.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "tests/Quillmoor/store/StoreFixture.h"
#include "tests/support/LockedKeyring.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

namespace qm::test {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// The members at the end depend on each other in their order: the list takes the sessions, and the
// view is looked up inside the finished list.
class HostList : public StoreFixture {
protected:
    HostList()
    {
        list.resize(700, 600);
        list.show();
    }

    Host addHost(
        const QString& name, const std::function<void(Host&)>& adjust = [](Host&) {})
    {
        Host host(name, "10.0.0.1", 22, "me");
        host.authMethodRaw = "password";
        adjust(host);
        return add(host);
    }

    void search(const QString& text) { list.findChild<QLineEdit*>()->setText(text); }

    // Group headers and hints are rows too, so they appear here among the hosts. Texts are cut to
    // 11 characters, which turns the long hint of an empty section into "Hierher zie".
    QString lines() const
    {
        QStringList texts;
        for (int row = 0; row < view.model()->rowCount(); ++row)
            texts << view.model()->index(row, 0).data().toString().left(11);
        return texts.join('|');
    }

    // Gives an empty string when nothing is selected, because value(0) then yields an invalid
    // index without data.
    QString selected() const { return view.selectionModel()->selectedIndexes().value(0).data().toString(); }

    static SelfTestFrames::Control control(const QString& identifier)
    {
        // Rows that were just added or moved get their frames only once the pending events have
        // run.
        QCoreApplication::processEvents();
        return SelfTestFrames::find(identifier).value();
    }

    static void click(const QString& identifier)
    {
        const auto found = control(identifier);
        QTest::mouseClick(found.widget, Qt::LeftButton, {}, found.rect.center());
    }

    // Sends the events straight to the viewport, without a real drag. True only when the view
    // accepted both the entering and the drop.
    bool drop(const QString& text, const QPoint& position)
    {
        QMimeData payload;
        payload.setText(text);
        QDragEnterEvent enter(position, Qt::MoveAction, &payload, Qt::LeftButton, {});
        QDropEvent drop(position, Qt::MoveAction, &payload, Qt::LeftButton, {});
        QCoreApplication::sendEvent(view.viewport(), &enter);
        // The order matters: a drop is sent only after an accepted entering, as the window system
        // would do it.
        return enter.isAccepted() && QCoreApplication::sendEvent(view.viewport(), &drop) && drop.isAccepted();
    }

    QDialog* sheet() const { return attachedSheet(&list); }
    void pressReturn() const { QTest::keyClick(sheet(), Qt::Key_Return); }

    // Finds the field by its accessible name. A label that no field has changes nothing and
    // reports nothing.
    void enter(const QString& label, const QString& text) const
    {
        for (QLineEdit* field : sheet()->findChildren<QLineEdit*>()) {
            if (field->accessibleName() == label)
                field->setText(text);
        }
    }

    // Hidden labels are left out, so a message counts only while it can be seen. Without a sheet
    // the list is empty.
    QStringList sheetTexts() const
    {
        QStringList texts;
        for (const QLabel* label : sheet() ? sheet()->findChildren<QLabel*>() : QList<QLabel*>()) {
            if (label->isVisible())
                texts << label->text();
        }
        return texts;
    }

    SessionManager sessions{context};
    HostListView list{context, sessions};
    HostSectionsView& view = *list.findChild<HostSectionsView*>();
};

TEST_F(HostList, SearchesEachTextOfAHostAndKeepsEveryGroup)
{
    addHost("node10");
    search("nothing");
    // While there are no groups, a search without a hit leaves no rows at all, not even a header.
    EXPECT_EQ(lines(), "");

    HostGroup group("Haus");
    group.defaultUser = "root";
    add(group);
    // The tag is stored as u with a combining diaeresis, so finding it by BÜRO needs both
    // spellings brought into one form.
    const Tag tag = add(Tag("Bu\u0308ro"));
    addHost("node2", [&](Host& host) { host.tagIDs = {tag.id}; });
    // The empty user lets the group's "root" apply, and the search for ROOT has to find the host
    // by it.
    addHost("pi", [&](Host& host) { host.groupID = group.id, host.user = "", host.address = "pi.local"; });

    // Blanks alone are no search. An empty group keeps its header with "Keine Hosts" below it. The
    // text "pipi" would match if the name pi and the address pi.local were searched as one joined
    // string, so it shows that each text is searched by itself.
    const std::pair<QString, QString> cases[] = {
        {" \t", "Haus|pi|Ohne Gruppe|node2|node10"},          {" ROOT ", "Haus|pi|Ohne Gruppe|Hierher zie"},
        {"haus", "Haus|pi|Ohne Gruppe|Hierher zie"},          {".LOCAL", "Haus|pi|Ohne Gruppe|Hierher zie"},
        {"BÜRO", "Haus|Keine Hosts|Ohne Gruppe|node2"},       {"e1", "Haus|Keine Hosts|Ohne Gruppe|node10"},
        {"pipi", "Haus|Keine Hosts|Ohne Gruppe|Hierher zie"},
    };
    for (const auto& [text, expected] : cases) {
        search(text);
        EXPECT_EQ(lines(), expected) << qPrintable(text);
    }
}

TEST_F(HostList, HostsThatTheOrderCannotTellApartGoByTheirStoredNames)
{
    addHost("web"), addHost("node2"), addHost("Web"), addHost("Node2");
    // The names differ only in case, and the capital comes first although web was added before
    // Web.
    EXPECT_EQ(lines(), "Ohne Gruppe|Node2|node2|Web|web");
}

TEST_F(HostList, FollowsTheStoreWithoutMakingItCopyItsHosts)
{
    QList<Host> hosts;
    context.transaction([&] {
        for (int number = 100; number < 1100; ++number)
            hosts.append(addHost(QString("node%1").arg(number)));
    });
    addHost("zz");
    // The address of the list's data tells whether it was copied. QList shares its data, and a
    // write while somebody else still holds a share moves the store to a new block.
    const auto rows = [&] { return context.all<Host>().constData(); };
    const Host* before = rows();

    // Host 500 is node600, and hosts 0 and 1 are node100 and node101. With these renamed, node102
    // is the first of the old names left.
    context.update<Host>(hosts.at(500).id, [](Host& host) { host.name = "aa"; });
    context.transaction([&] {
        context.update<Host>(hosts.at(0).id, [](Host& host) { host.name = "ab"; });
        context.update<Host>(hosts.at(1).id, [](Host& host) { host.name = "ac"; });
    });
    EXPECT_EQ(rows(), before);
    // A list that takes a while to arrange, as under a sanitizer, follows in turns of its own.
    EXPECT_TRUE(eventually([&] { return lines().startsWith("Ohne Gruppe|aa|ab|ac|node102|node103"); }))
        << qPrintable(lines().left(80));
    // Numbers are compared by value, so node1099 comes after node999 and only zz follows it.
    EXPECT_TRUE(lines().endsWith("|node1099|zz"));

    HostGroup group("Haus");
    add(group);
    context.update<Host>(hosts.at(2).id, [&](Host& host) { host.groupID = group.id; });
    context.remove<Host>(hosts.at(3).id);
    addHost("ad");
    EXPECT_TRUE(eventually([&] { return lines().startsWith("Haus|node102|Ohne Gruppe|aa|ab|ac|ad|node104"); }))
        << qPrintable(lines().left(80));
    // The header of Haus, its one host, the header of the rest and 1000 hosts. The 1001 hosts
    // there lost node102 to the group and node103 for good, and gained ad.
    EXPECT_EQ(view.model()->rowCount(), 1 + 1 + 1 + 1000);
}

TEST_F(HostList, SelectionAndScrollPositionOutlastSearchesAndSaves)
{
    context.transaction([&] {
        for (int number = 1; number <= 100; ++number)
            addHost("node" + QString::number(number));
    });
    click("host.row.node2");
    // The search hides node2, so nothing is selected meanwhile, yet the choice has to return when
    // the search is cleared.
    search("node3");
    EXPECT_EQ(selected(), "");
    search("");
    EXPECT_EQ(selected(), "node2");

    const QRect local = control("host.local").frame, row = control("host.row.node2").frame;
    EXPECT_EQ(std::pair(local.left(), local.width()), std::pair(row.left(), row.width()));

    // Far enough down to push node2 out of sight. Adding a host arranges the rows anew, which must
    // not scroll back to the selected one.
    view.verticalScrollBar()->setValue(2000);
    addHost("zulu");
    EXPECT_FALSE(control("host.row.node2").isVisible);
    EXPECT_EQ(view.verticalScrollBar()->value(), 2000);
    EXPECT_EQ(selected(), "node2");
}

TEST_F(HostList, TakesADroppedIdOnRowsHeadersAndHints)
{
    const QUuid group = add(HostGroup("Haus")).id;
    const Host a = addHost("a", [&](Host& host) { host.groupID = group; });
    const Host b = addHost("b", [&](Host& host) { host.groupID = group; });

    EXPECT_FALSE(drop("notes.txt", control("host.row.a").rect.center()));
    // The id is accepted in lower case as well. Dropped on a row, the host goes before it.
    EXPECT_TRUE(drop(uuidString(b.id).toLower(), control("host.row.a").rect.center()));
    EXPECT_EQ(lines(), "Haus|b|a|Ohne Gruppe|Hierher zie");
    // The section is still empty, so the point 26 pixels below its header lies on the hint. The
    // next drop hits the header itself and puts the host at the end.
    drop(uuidString(b.id), control("section.ohne").rect.center() + QPoint(0, 26));
    drop(uuidString(a.id), control("section.ohne").rect.center());
    EXPECT_EQ(lines(), "Haus|Keine Hosts|Ohne Gruppe|b|a");

    breakSaving();
    drop(uuidString(a.id), control("section.Haus").rect.center());
    EXPECT_THAT(sheetTexts(), Contains("Speichern fehlgeschlagen: kaputt"));
    // The failed move must not show in the rows either.
    EXPECT_EQ(lines(), "Haus|Keine Hosts|Ohne Gruppe|b|a");
}

TEST_F(HostList, ACopyHasTheSettingsButNotThePlaceOrHistory)
{
    Host host = addHost("web", [](Host& web) {
        web.tmuxModeRaw = "yes";
        web.sortIndex = 1;
        web.fontSize = 15;
        web.createdAt = {};
        web.lastConnectedAt = Date();
    });
    duplicateHost(&list, context, host.id);
    const Host copy = onDisk<Host>().at(1);
    // The unknown mode "yes" becomes "inherit" in the copy, the position returns to 0 and the last
    // connection is dropped, while the font size stays.
    EXPECT_THAT(std::tuple(copy.name, copy.tmuxModeRaw, copy.sortIndex, copy.fontSize, copy.lastConnectedAt),
                testing::FieldsAre("web Kopie", "inherit", 0, 15, std::nullopt));
    EXPECT_GT(copy.createdAt, host.createdAt);
}

TEST_F(HostList, APasswordGoesOnlyAfterItsHostAndAFailureIsTold)
{
    const Host first = addHost("first"), second = addHost("second");
    for (const Host& host : {first, second})
        KeyStore::savePassword(Secret::fromText("secret"), host.id, host.name);

    // The host cannot be removed from the store here, so its password has to stay. That is checked
    // further down, after the second deletion has had time to finish.
    breakSaving();
    deleteHost(&list, context, first.id);
    pressReturn();
    EXPECT_THAT(sheetTexts(), Contains("Speichern fehlgeschlagen: kaputt"));
    // The first Return confirmed the deletion; this one closes the message about the failure.
    pressReturn();
    mendSaving();

    deleteHost(&list, context, second.id);
    pressReturn();
    // The password is removed after the host in work of its own, hence the wait.
    EXPECT_TRUE(eventually([&] { return !KeyStore::loadPassword(second.id); }));
    EXPECT_TRUE(KeyStore::loadPassword(first.id));

    const LockedKeyring locked;
    deleteHost(&list, context, first.id);
    pressReturn();
    // With the keyring locked only the password remains. The host is gone all the same, and the
    // user hears about the rest.
    EXPECT_TRUE(eventually([&] { return sheetTexts().contains("Passwort nicht gelöscht"); }));
    EXPECT_THAT(onDisk<Host>(), IsEmpty());
}

TEST_F(HostList, TheEditorKeepsItsDraftUntilItIsSaved)
{
    const Tag known = add(Tag("Web"));
    Host host = addHost("nas", [](Host& nas) { nas.sortIndex = 3, nas.fontSize = 15; });
    click("host.edit.nas");
    enter("Name", " neu ");
    // Tags are split at commas, trimmed and compared without regard to case; blank ones are
    // dropped. WEB is thus the known tag Web, and Haus and haus make one new tag.
    enter("Tags", " WEB, Haus ,haus,, ");
    // Empty, with a letter, with a point that a German reader takes for thousands, just below and
    // just above the range, and too large for an integer.
    for (const char* port : {"", "22x", "4.576", "0", "65536", "99999999999999999999"}) {
        // Starting from a valid port makes each wrong one a change of its own.
        enter("Port", "22");
        enter("Port", port);
        pressReturn();
        ASSERT_TRUE(eventually([&] { return sheetTexts().contains("Der Port muss zwischen 1 und 65535 liegen."); }));
    }
    enter("Port", "65535");

    breakSaving();
    pressReturn();
    EXPECT_THAT(sheetTexts(), Contains("Speichern fehlgeschlagen: kaputt"));
    // The new tag is not left behind when the host cannot be saved.
    EXPECT_THAT(context.all<Tag>(), ElementsAre(known));
    mendSaving();
    // The draft is still in the sheet, so a second Return saves it without typing anything again.
    pressReturn();

    EXPECT_FALSE(sheet());
    ASSERT_THAT(onDisk<Tag>(), ElementsAre(known, testing::Field(&Tag::name, "Haus")));
    const Host saved = onDisk<Host>().at(0);
    EXPECT_GT(saved.updatedAt, host.updatedAt);
    // Builds the expected record from the old one plus the edits. Comparing whole hosts shows that
    // position 3 and font size 15, which were not touched, survive the editor. The update time is
    // copied because it cannot be foretold.
    host.name = "neu";
    host.port = 65535;
    host.tagIDs = {known.id, onDisk<Tag>().at(1).id};
    host.updatedAt = saved.updatedAt;
    EXPECT_EQ(saved, host);
}

TEST_F(HostList, AnEditorFollowsAMergeAndWritesNothingAfterADeletion)
{
    HostGroup oldGroup("Haus");
    oldGroup.createdAt = {};
    const HostGroup youngGroup = add(HostGroup("haus"));
    addHost("nas", [&](Host& host) { host.groupID = youngGroup.id; });
    click("host.edit.nas");
    // The older group and an older host of the same name arrive while the editor is open on the
    // younger ones. An empty creation date makes them the oldest, so the merge keeps them.
    add(oldGroup);
    const Host survivor = addHost("nas", [](Host& host) { host.createdAt = {}; });
    await(StoreDedupe::run(context));
    enter("Name", "edited");
    pressReturn();
    const Host saved = context.get<Host>(survivor.id).value();
    // The edit reaches the surviving host although the editor was opened on the other, and the
    // younger group in its draft has become the older one.
    EXPECT_EQ(std::pair(saved.name, saved.groupID), std::pair(QString("edited"), std::optional(oldGroup.id)));

    click("host.edit.edited");
    context.remove<Host>(survivor.id);
    enter("Tags", "new");
    pressReturn();
    EXPECT_THAT(sheetTexts(), Contains("Host wurde gelöscht."));
    EXPECT_THAT(onDisk<Host>(), IsEmpty());
    // A new tag must not be stored for a host that no longer exists.
    EXPECT_THAT(onDisk<Tag>(), IsEmpty());
}

// Names from an import or another device may be of any length; a row lays out only what it can show.
TEST_F(HostList, AHugeNameIsPaintedInABlinkAndStoredAsItCame)
{
    // 12 characters repeated 200,000 times, which is 2.4 million.
    const QString huge = QString("Riesig lang ").repeated(200'000);
    const HostGroup group = add(HostGroup(huge));
    const Tag tag = add(Tag(huge));
    addHost(huge, [&](Host& host) {
        host.address = huge;
        host.groupID = group.id;
        host.tagIDs = {tag.id};
    });
    addHost("nas");
    // Two headers and two hosts make four rows; the huge host is row 1, right below the header of
    // its group.
    ASSERT_TRUE(eventually([&] { return view.model()->rowCount() >= 4; }));
    const auto paintTime = [&] {
        QElapsedTimer clock;
        clock.start();
        // grab() paints before it returns, so the clock covers the whole painting.
        view.viewport()->grab();
        return clock.elapsed();
    };
    EXPECT_LT(paintTime(), 250);
    const QRect row = view.visualRect(view.model()->index(1, 0));
    // The row is painted again with the pointer over it.
    QTest::mouseMove(view.viewport(), row.center());
    EXPECT_LT(paintTime(), 250);
    // The text for display is cut short, while the stored name and address are compared in full
    // below.
    EXPECT_LE(view.model()->index(1, 0).data().toString().size(), 3001);

    const QList<Host> stored = onDisk<Host>();
    EXPECT_EQ(
        std::ranges::count_if(stored, [&](const Host& host) { return host.name == huge && host.address == huge; }), 1);
}

TEST(HostDraft, NamesWhatIsMissingUnlessTheGroupSuppliesIt)
{
    HostDraft draft;
    HostGroup group;
    EXPECT_THAT(draft.validationMessages(group),
                ElementsAre("Gib eine Adresse ein.", "Gib einen User an oder wähle eine Gruppe mit Standard-User.",
                            "Wähle einen Key oder eine Gruppe mit Standard-Key."));
    // User and key now come from the group passed in, so only the message about the address is
    // left.
    group.defaultUser = "admin";
    group.keyID = QUuid::createUuid();
    draft.address = "my server";
    EXPECT_THAT(draft.validationMessages(group), ElementsAre("Die Adresse darf keine Leerzeichen enthalten."));
    draft.address = " server ";
    draft.user = "me";
    // This way to log in asks for no key, and blanks around the address do not count.
    draft.auth = AuthMethod::secureEnclave;
    EXPECT_THAT(draft.validationMessages({}), IsEmpty());
}

} // namespace qm::test
