/*
 * Plays two devices, each with a store and a mirror of its own, that meet only through the files
 * in a shared cloud folder. A test changes one store, lets the mirrors exchange in turn and
 * compares what both stores hold. Between exchanges a mirror keeps stamps, a time and an origin
 * for a record, in sync-records.state in its data folder, which outlives the Device object. A
 * restart is therefore a reset() followed by an emplace() on the same folder, and whatever a test
 * does to the store or state of a closed device belongs between the two.
 */
#include "Quillmoor/sync/RecordMirror.h"

#include "Quillmoor/keys/KeyService.h"
#include "Quillmoor/store/ModelContainer.h"
#include "Quillmoor/store/Sqlite.h"
#include "Quillmoor/sync/RecordJson.h"
#include "QuillmoorPlatform/base/Files.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "QuillmoorSSH/connection/HostKeyVerifier.h"
#include "QuillmoorSSH/openssh/KeyMaterial.h"
#include "tests/Quillmoor/sync/SharedCloud.h"
#include "tests/support/Support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace qm::test {

namespace {

/// One device: its data folder with a link to the shared cloud folder, its store and its mirror.
struct Device {
    explicit Device(const QString& folder)
        : container(folder),
          context(container.mainContext()),
          mirror(context, folder)
    {
    }

    // Waits until the exchange is done, so the stores can be compared right after it. The tests
    // read the result as whether anything was taken over from another device.
    bool exchange() { return await(mirror.exchange()); }

    // The order of these members matters: `context` refers into the container and the mirror works
    // on `context`. They are built from top to bottom and destroyed in reverse, so the mirror goes
    // before the store it uses.
    ModelContainer container;
    ModelContext& context;
    RecordMirror mirror;
};

} // namespace

class RecordMirrorTest : public testing::Test {
protected:
    RecordMirrorTest()
    {
        a.emplace(shared.dataFolder("a"));
        b.emplace(shared.dataFolder("b"));
    }

    QString cloud() const { return shared.cloud(); }

    /// A, then B, then A again: after that both have seen everything.
    void meet()
    {
        // The first exchange publishes A's changes, B's takes them and publishes its own, and the
        // second one of A takes those. What A changes in that last step reaches B only with a
        // further exchange.
        a->exchange();
        b->exchange();
        a->exchange();
    }

    /// Dates have a fine grain, but two edits must not fall on one.
    static void tick() { QThread::msleep(5); }

    QStringList cloudFiles() const { return QDir(cloud()).entryList(QDir::Files); }

    /// The device's file of records in the cloud folder.
    QString fileOf(const Device& device) const
    {
        // The name comes from the living mirror, so a test has to ask for it while the device is
        // open.
        return QDir(cloud()).filePath(uuidString(device.mirror.folder().deviceID()) + ".records.json");
    }

    // Declared before the devices, so that it is destroyed after them and their folders last as
    // long as they do.
    SharedCloud shared;
    // Optional, so that a test can close a device with reset() and open it again on the same
    // folder.
    std::optional<Device> a;
    std::optional<Device> b;
};

TEST_F(RecordMirrorTest, AdditionsEditsAndDeletionsArriveWithTheirIdsAndDates)
{
    SSHKeyRef key("laptop");
    key.fingerprint = "SHA256:abc";
    HostGroup group("Haus");
    group.keyID = key.id;
    Tag tag("prod");
    Host host("nas", "10.0.0.5", 22, "admin");
    host.groupID = group.id;
    host.keyID = key.id;
    host.tagIDs = {tag.id};
    host.createdAt = {1000};
    host.lastConnectedAt = Date{2000};
    const KnownHost known("10.0.0.5", "ssh-ed25519", "ssh-ed25519 AAAA", "SHA256:x", "tofu");
    // The group refers to the key, and the host to group, key and tag. One transaction stores them
    // together, so no exchange can find a host without its group.
    a->context.transaction([&] {
        a->context.insert(key);
        a->context.insert(group);
        a->context.insert(tag);
        a->context.insert(host);
        a->context.insert(known);
    });
    meet();
    // Whole records are compared, so ids, references and dates have to arrive unchanged too.
    EXPECT_EQ(b->context.get<Host>(host.id), host);
    EXPECT_EQ(b->context.get<HostGroup>(group.id), group);
    EXPECT_EQ(b->context.get<SSHKeyRef>(key.id), key);
    EXPECT_EQ(b->context.get<Tag>(tag.id), tag);
    EXPECT_EQ(b->context.get<KnownHost>(known.id), known);
    EXPECT_EQ(cloudFiles().size(), 2) << "each device writes one file of its own";

    b->context.update<Host>(host.id, [](Host& edited) { edited.port = 2222; });
    meet();
    EXPECT_EQ(a->context.get<Host>(host.id)->port, 2222);

    a->context.remove<SSHKeyRef>(key.id);
    a->context.remove<Host>(host.id);
    meet();
    EXPECT_FALSE(b->context.get<Host>(host.id));
    EXPECT_FALSE(b->context.get<SSHKeyRef>(key.id));
    // The group stays but loses its reference to the deleted key. The next line checks that this
    // happened on A as well, where the key was removed.
    EXPECT_EQ(b->context.get<HostGroup>(group.id)->keyID, std::nullopt);
    EXPECT_EQ(a->context.all<HostGroup>(), b->context.all<HostGroup>());
}

TEST_F(RecordMirrorTest, TheLaterChangeWinsAfterBothEditedApart)
{
    const Host host("nas", "10.0.0.5", 22, "admin");
    a->context.insert(host);
    meet();

    a->context.update<Host>(host.id, [](Host& edited) { edited.name = "von A"; });
    // Only writes A's file. A full exchange would also read, and the two edits are meant to be
    // made without knowledge of each other.
    await(a->mirror.exportChanges());
    // Gives B's edit a later time than A's, which is what decides between them below.
    tick();
    b->context.update<Host>(host.id, [](Host& edited) { edited.name = "von B"; });
    tick();
    const Tag deletedLater("weg");
    b->context.insert(deletedLater);
    await(b->mirror.exportChanges());
    a->context.remove<Tag>(deletedLater.id);
    // B hears first of A's older edit, which must not replace its own. A had not seen the tag yet: its removal there
    // was of nothing, so the tag stays.
    b->exchange();
    a->exchange();
    b->exchange();
    EXPECT_EQ(a->context.get<Host>(host.id)->name, "von B");
    EXPECT_EQ(b->context.get<Host>(host.id)->name, "von B");
    EXPECT_TRUE(a->context.get<Tag>(deletedLater.id));

    // Restarted devices remember what they had seen, so an edit made while they were closed is no older than theirs.
    a.reset();
    b.reset();
    b.emplace(shared.dataFolder("b"));
    // The tag's earlier stamp is known only from the state file now. The deletion has to be
    // stamped later than that one, or A would keep its tag.
    b->context.remove<Tag>(deletedLater.id);
    a.emplace(shared.dataFolder("a"));
    b->exchange();
    a->exchange();
    EXPECT_FALSE(a->context.get<Tag>(deletedLater.id));
    EXPECT_EQ(a->context.get<Host>(host.id)->name, "von B");
}

TEST_F(RecordMirrorTest, RecordsMadeTwiceMergeIntoTheOlderOnBothDevices)
{
    // The names differ in case and in a trailing space, yet the two have to count as the same
    // host.
    Host older("nas", "10.0.0.5", 22, "admin"), younger("NAS ", "10.0.0.5", 22, "admin");
    older.createdAt = {100};
    younger.createdAt = {200};
    younger.colorHex = "#FF0000";
    a->context.insert(older);
    b->context.insert(younger);
    meet();
    // A exchanges last in meet(), so what its merge changed reaches B only now.
    b->exchange();
    for (Device* device : {&*a, &*b}) {
        ASSERT_EQ(device->context.all<Host>().size(), 1);
        // The id comes from the record with the earlier date, 100 against 200, and the colour from
        // the younger one, as the older has none.
        EXPECT_EQ(device->context.all<Host>().value(0).id, older.id);
        EXPECT_EQ(device->context.all<Host>().value(0).colorHex, "#FF0000");
    }
}

TEST_F(RecordMirrorTest, ContradictingHostKeysFromTwoDevicesBlockTheHost)
{
    // Two different keys of the same type for one address. They are no duplicates, so the merge
    // must keep both records on both devices.
    const KeyFileInfo first = KeyMaterial::generateEd25519("a").info, second = KeyMaterial::generateEd25519("b").info;
    a->context.insert(KnownHost("10.0.0.5", "ssh-ed25519", first.publicKeyOpenSSH, first.fingerprint, "tofu"));
    b->context.insert(KnownHost("10.0.0.5", "ssh-ed25519", second.publicKeyOpenSSH, second.fingerprint, "tofu"));
    meet();
    for (Device* device : {&*a, &*b}) {
        // The key shown here is one that A had recorded itself. It still must not be accepted,
        // because the other record for the same address and type contradicts it.
        const auto presented = HostKeyInfo::parse(first.publicKeyOpenSSH);
        ASSERT_TRUE(presented);
        EXPECT_EQ(HostKeyVerifier::decide(*presented, KeyService::knownHostRecords("10.0.0.5", device->context)),
                  HostKeyVerifier::Decision::conflict);
    }
}

TEST_F(RecordMirrorTest, AnEmptiedFolderOrADamagedFileDeletesNothing)
{
    const Host host("nas", "10.0.0.5", 22, "admin");
    a->context.insert(host);
    meet();
    // Name and content are taken before the folder is emptied, since the test puts this old copy
    // back later.
    const QString fileOfA = fileOf(*a);
    const QByteArray whole = readRegularFile(fileOfA);

    for (const QString& name : cloudFiles())
        QFile::remove(QDir(cloud()).filePath(name));
    // A missing file means no news. If it meant that the other device has no records, an emptied
    // folder would delete the host here.
    EXPECT_FALSE(b->exchange());
    EXPECT_TRUE(b->context.get<Host>(host.id));

    a->context.update<Host>(host.id, [](Host& edited) { edited.name = "neu"; });
    await(a->mirror.exportChanges());
    const QByteArray edited = readRegularFile(fileOfA);
    // Three kinds of damage: JSON cut off in the middle, valid JSON whose "records" is a number
    // and not an object, and an empty file.
    for (const QByteArray& damaged : {edited.left(edited.size() / 2), QByteArray("{\"records\": 5}"), QByteArray()}) {
        writeAtomically(fileOfA, damaged);
        EXPECT_FALSE(b->exchange());
        EXPECT_EQ(b->context.get<Host>(host.id)->name, "nas");
    }
    // An old copy that the sync tool brings back late changes nothing either.
    writeAtomically(fileOfA, whole);
    EXPECT_FALSE(b->exchange());

    // The same edit arrives whole after the failed attempts. Had one of them marked the file as
    // read, the new name would not get through.
    writeAtomically(fileOfA, edited);
    EXPECT_TRUE(b->exchange());
    EXPECT_EQ(b->context.get<Host>(host.id)->name, "neu");
}

TEST_F(RecordMirrorTest, AFileTooLargeOrUnreadableForTwoImportsIsNamedAndDeletesNothing)
{
    const Host host("nas", "10.0.0.5", 22, "admin");
    a->context.insert(host);
    meet();
    const QString fileOfA = fileOf(*a);
    // The messages name the device by the first eight characters of its id.
    const QString deviceOfA = uuidString(a->mirror.folder().deviceID()).left(8);
    // As B reaches it.
    const std::string named = (b->mirror.folder().path() + '/' + QFileInfo(fileOfA).fileName()).toStdString();
    const QByteArray whole = readRegularFile(fileOfA);
    // Asks the mirror anew on each call, since the list of problems changes from one import to the
    // next.
    const auto problems = [&] {
        QStringList texts;
        for (const RecordMirror::FileProblem& problem : b->mirror.fileProblems())
            texts.append(problem.gist + " | " + problem.text);
        return texts;
    };

    // Once is not worth a word, as the file may be on its way, nor while it keeps growing; once it stays so it is.
    writeAtomically(fileOfA, whole.left(whole.size() / 3));
    EXPECT_FALSE(b->exchange());
    EXPECT_THAT(problems(), testing::IsEmpty());
    // Half is more than a third, so the file differs from the one seen last time, and the count
    // towards two imports starts again.
    writeAtomically(fileOfA, whole.left(whole.size() / 2));
    EXPECT_FALSE(b->exchange());
    EXPECT_THAT(problems(), testing::IsEmpty()) << "a file still being written is not damaged";
    // The file is now the same as at the import before, so this is the second failure in a row for
    // it.
    EXPECT_FALSE(b->exchange());
    ASSERT_EQ(problems().size(), 1);
    EXPECT_THAT(problems()[0].toStdString(),
                testing::HasSubstr("Datei " + deviceOfA.toStdString() + " unlesbar, siehe Einstellungen | Die Datei „" +
                                   named + "“ eines anderen Geräts ist seit zwei Abgleichen"));
    EXPECT_TRUE(b->context.get<Host>(host.id));

    // One too large is named at once, and not even read.
    QFile file(fileOfA);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // One byte beyond the limit is enough. Only the size matters here, not what the added bytes
    // hold.
    ASSERT_TRUE(file.resize(CloudFolder::fileLimit + 1));
    file.close();
    EXPECT_FALSE(b->exchange());
    // Still one problem: the message about the size replaces the one about the unreadable file.
    ASSERT_EQ(problems().size(), 1);
    EXPECT_THAT(problems()[0].toStdString(),
                testing::HasSubstr("Datei " + deviceOfA.toStdString() + " zu groß, siehe Einstellungen | Die Datei „" +
                                   named + "“ eines anderen Geräts ist größer als 256 MiB"));
    EXPECT_TRUE(b->context.get<Host>(host.id));

    // Gone, or whole again: nothing to say.
    ASSERT_TRUE(QFile::remove(fileOfA));
    EXPECT_FALSE(b->exchange());
    EXPECT_THAT(problems(), testing::IsEmpty());
    writeAtomically(fileOfA, whole);
    // The file holds what B took over at the start, so there is nothing new in it; only the
    // problem has to stay gone.
    EXPECT_FALSE(b->exchange());
    EXPECT_THAT(problems(), testing::IsEmpty());
    EXPECT_EQ(b->context.get<Host>(host.id), host);
}

TEST_F(RecordMirrorTest, AChangeHereTakesEffectAndTravelsAfterAStampFarAhead)
{
    // From a device whose id wins every tie, with a clock far ahead.
    const Host host("nas", "10.0.0.5", 22, "admin");
    // Stands for a third device that exists only as a file in the cloud folder.
    const QString ahead = "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF";
    // Near 1e18 neighbouring doubles lie 128 apart, so a stamp one second later would round back
    // to the same value and lose the tie against this id. The arg() with several arguments fills
    // all places in one pass, so a percent sign in the record's JSON is not taken for a place.
    writeAtomically(QDir(cloud()).filePath(ahead + ".records.json"),
                    QString(R"({"device":"%1","records":{"Host/%2":{"changedAt":1e18,"origin":"%1","fields":%3}}})")
                        .arg(ahead, uuidString(host.id), QString::fromUtf8(json::dump(recordJson::encode(host))))
                        .toUtf8());
    meet();
    ASSERT_EQ(b->context.get<Host>(host.id), host);

    // Two edits in a row: the first has to pass the foreign stamp, the second the stamp that B
    // itself has just set that far ahead.
    for (const QString address : {"10.0.0.6", "10.0.0.7"}) {
        b->context.update<Host>(host.id, [&](Host& edited) { edited.address = address; });
        b->exchange();
        a->exchange();
        EXPECT_EQ(b->context.get<Host>(host.id)->address, address);
        EXPECT_EQ(a->context.get<Host>(host.id)->address, address);
    }
}

TEST_F(RecordMirrorTest, WhatTheStoreKeptOfATakeChangesNothingOnceTheStateHoldsLaterChanges)
{
    // One host for each case: unchanged since the take, edited on A, edited on B and deleted on A.
    const Host kept("nas", "10.0.0.5", 22, "admin"), editedThere("pi", "10.0.0.6", 22, "pi"),
        editedHere("nuc", "10.0.0.7", 22, "root"), deletedThere("nas2", "10.0.0.8", 22, "admin");
    for (const Host& host : {kept, editedThere, editedHere, deletedThere})
        a->context.insert(host);
    meet();
    // What the store kept of B's take, as when B stops after writing its state and before dropping these: the state
    // holds the same lines then.
    const QString folder = shared.dataFolder("b");
    // The first line of the state is a heading, followed by one line for each record. The newline
    // at the end leaves an empty piece, which goes too, so four hosts give four lines.
    QList<QByteArray> taken = readRegularFile(folder + "/sync-records.state").split('\n');
    taken.removeFirst();
    taken.removeAll(QByteArray());
    ASSERT_EQ(taken.size(), 4);

    // Later changes on either side, which the state holds by now.
    tick();
    a->context.update<Host>(editedThere.id, [](Host& host) { host.port = 2200; });
    a->context.remove<Host>(deletedThere.id);
    a->exchange();
    b->context.update<Host>(editedHere.id, [](Host& host) { host.port = 2222; });
    b->exchange();

    // B has to be closed before its store is written to directly, and it reads the notes when it
    // opens again.
    b.reset();
    {
        // The block ends the statement and the connection before B opens the same store.
        sqlite::Connection store(folder + "/Quillmoor.store");
        sqlite::Statement keep(store, "INSERT INTO notes (line) VALUES (?)");
        for (const QByteArray& line : std::as_const(taken)) {
            keep.bind(0, QByteArrayView(line));
            keep.step();
        }
    }
    b.emplace(folder);
    meet();

    const QUuid deviceOfB = b->mirror.folder().deviceID();
    // B's own file shows whom B takes for the author of the last change to a record. That tells an
    // old line from a newer one even where the records themselves look alike.
    const Json records = json::member(json::parse(readRegularFile(fileOf(*b))), "records");
    const auto originOf = [&](const Host& host) {
        return json::field<QUuid>(json::member(records, ("Host/" + uuidString(host.id)).toStdString().c_str()),
                                  "origin");
    };
    EXPECT_EQ(originOf(kept), a->mirror.folder().deviceID());
    EXPECT_EQ(originOf(editedThere), a->mirror.folder().deviceID()) << "a line the state has overtaken counts not";
    // A deletion stays in the file as an entry with an origin, so it can be asked for in the same
    // way.
    EXPECT_EQ(originOf(deletedThere), a->mirror.folder().deviceID());
    // The old line for this host names A, from whom B first got it. If it counted again, B's own
    // edit would be credited to A.
    EXPECT_EQ(originOf(editedHere), deviceOfB);
    for (Device* device : {&*a, &*b}) {
        EXPECT_EQ(device->context.get<Host>(editedThere.id)->port, 2200);
        EXPECT_EQ(device->context.get<Host>(editedHere.id)->port, 2222);
        EXPECT_FALSE(device->context.get<Host>(deletedThere.id));
        EXPECT_EQ(device->context.get<Host>(kept.id), kept);
    }
    EXPECT_THAT(b->context.notes(), testing::IsEmpty()) << "the lines go once the state is written again";
}

TEST_F(RecordMirrorTest, ARecordAtATimeNoChangeCouldFollowIsRefusedAndTheStateStaysReadable)
{
    const QString other = "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF";
    // The first is the largest finite double, so no later stamp exists. The other two lie outside
    // the range of a double.
    for (const QString at : {"1.7976931348623157e308", "1e999", "-1e999"}) {
        SCOPED_TRACE(at.toStdString());
        // A new host, and so a new id, for each value, so that one round cannot influence the
        // next.
        const Host host("nas", "10.0.0.5", 22, "admin");
        writeAtomically(
            QDir(cloud()).filePath(other + ".records.json"),
            QString(R"({"device":"%1","records":{"Host/%2":{"changedAt":%4,"origin":"%1","fields":%3}}})")
                .arg(other, uuidString(host.id), QString::fromUtf8(json::dump(recordJson::encode(host))), at)
                .toUtf8());
        b->exchange();
        EXPECT_FALSE(b->context.get<Host>(host.id));
        // What it remembers is read again at the next start.
        b.reset();
        b.emplace(shared.dataFolder("b"));
        // A stamp that had got into the state would be read here, and one that cannot be read back
        // would stop the device from syncing at all.
        EXPECT_NO_THROW(b->exchange());
    }
}

TEST_F(RecordMirrorTest, AFolderThatCannotBeUsedIsNamedAndLeftAlone)
{
    // A CloudFolder of its own on A's data folder. Its problem() looks at the disk each time, as
    // the answers below change while the object stays the same.
    const CloudFolder folder(shared.dataFolder("a"));
    EXPECT_EQ(folder.problem(), std::nullopt);

    // Anyone on the system may write to the folder now, and the message has to name the command
    // that ends this.
    QFile::setPermissions(cloud(), QFile::permissions(cloud()) | QFile::WriteOther);
    ASSERT_TRUE(folder.problem());
    EXPECT_TRUE(folder.problem()->contains("chmod go-w"));
    a->context.insert(Host("nas", "10.0.0.5", 22, "admin"));
    // While the folder has a problem, the export must write nothing into it.
    await(a->mirror.exportChanges());
    EXPECT_TRUE(cloudFiles().isEmpty());

    // Removes only the link in A's data folder; the shared folder behind it remains.
    QFile::remove(shared.dataFolder("a") + "/cloud");
    ASSERT_TRUE(folder.problem());
    EXPECT_TRUE(folder.problem()->contains(shared.dataFolder("a") + "/cloud"));
    // Creates an ordinary file where the link was. The path exists again but leads to no folder,
    // which calls for a different message.
    QFile(shared.dataFolder("a") + "/cloud").open(QIODevice::WriteOnly);
    EXPECT_TRUE(folder.problem()->contains("kein erreichbarer Ordner"));
}

TEST_F(RecordMirrorTest, ADeletionWhileTheFolderIsAwayTravelsWhenItComesBack)
{
    const Host kept("nas", "10.0.0.5", 22, "admin"), deleted("pi", "10.0.0.6", 22, "pi");
    a->context.insert(kept);
    a->context.insert(deleted);
    meet();
    ASSERT_TRUE(b->context.get<Host>(deleted.id));

    const QString link = shared.dataFolder("a") + "/cloud";
    // Takes the folder away from A alone; B still reaches it.
    QFile::remove(link);
    a->context.remove<Host>(deleted.id);
    // There is nowhere to send the deletion now, so it must not count as sent.
    a->exchange();
    // What the mirror remembers is stamps, not the records themselves.
    const QString state = shared.dataFolder("a") + "/sync-records.state";
    ASSERT_TRUE(QFile::exists(state));
    EXPECT_FALSE(readRegularFile(state).contains("10.0.0.5"));

    a.reset();
    // The link is back before A starts again, so the restarted mirror has only the state and the
    // store to learn of the deletion from.
    QFile::link(cloud(), link);
    a.emplace(shared.dataFolder("a"));
    a->exchange();
    b->exchange();
    EXPECT_FALSE(b->context.get<Host>(deleted.id));
    EXPECT_EQ(b->context.get<Host>(kept.id), kept);
}

TEST_F(RecordMirrorTest, WhatChangedWhileNoMirrorRanTravelsAtTheNextStart)
{
    const Host edited("nas", "10.0.0.5", 22, "admin"), deleted("pi", "10.0.0.6", 22, "pi");
    a->context.insert(edited);
    a->context.insert(deleted);
    meet();
    ASSERT_TRUE(b->context.get<Host>(deleted.id));

    // As when the program quits within the second before a change would have been exchanged.
    a.reset();
    const QString folder = shared.dataFolder("a");
    // Puts the changes below at a later time than the stamps of the exchange before.
    tick();
    {
        // A store without a mirror: nothing stamps these changes when they are made. The block
        // closes it before the device opens the same folder.
        ModelContainer store(folder);
        store.mainContext().remove<Host>(deleted.id);
        store.mainContext().update<Host>(edited.id, [](Host& host) { host.port = 2222; });
    }
    // The new mirror can find the changes only by comparing the store with its state. A record
    // that the state names and the store lacks has been deleted, and one that no longer matches
    // its stamp has been edited.
    a.emplace(folder);
    meet();
    EXPECT_FALSE(b->context.get<Host>(deleted.id));
    EXPECT_EQ(b->context.get<Host>(edited.id)->port, 2222);
}

TEST_F(RecordMirrorTest, WhatAnEarlierVersionRememberedOfDeletionsIsKept)
{
    const Host host("nas", "10.0.0.5", 22, "admin"), other("alt", "10.0.0.9", 22, "admin");
    const QUuid gone = other.id;
    a->context.insert(host);
    // Made on B, so that A's deletion has to reach the device the record came from.
    b->context.insert(other);
    meet();
    ASSERT_TRUE(a->context.get<Host>(gone));

    // A, restarted after an update, finds its state in the form that kept whole records, with the host as it is now
    // and a deletion that it had not sent yet.
    a.reset();
    const QString folder = shared.dataFolder("a");
    // With the newer state gone, only the old form written below can tell A what it had seen.
    QFile::remove(folder + "/sync-records.state");
    // Belongs to neither device. Finding it in the new state therefore proves that the stamp was
    // carried over and not made anew.
    const QString origin = uuidString(QUuid::createUuid());
    // The entry with "fields" is a living record, the one without is a deletion. Both are stamped
    // one second ahead of now, later than B's stamp for its host, so that the deletion wins there.
    writeAtomically(folder + "/sync-records.json",
                    QString(R"({"device":"%1","records":{"Host/%2":{"changedAt":%5,"origin":"%1","fields":%3},)"
                            R"("Host/%4":{"changedAt":%5,"origin":"%1"}}})")
                        .arg(origin, uuidString(host.id), QString::fromUtf8(json::dump(recordJson::encode(host))),
                             uuidString(gone), QString::number(Date::now().seconds + 1, 'f', 3))
                        .toUtf8());
    // Brings the store into line with the deletion noted above. The container lives only for this
    // statement, so the store is closed again when A opens it.
    ModelContainer(folder).mainContext().remove<Host>(gone);
    a.emplace(folder);
    a->exchange();
    // Once its content has moved into the new state, the old file has to go.
    EXPECT_FALSE(QFile::exists(folder + "/sync-records.json"));
    const QList<QByteArray> lines = readRegularFile(folder + "/sync-records.state").split('\n');
    // The space ends the id, so the search finds the line of exactly this record.
    const QByteArray hostLine = "Host/" + uuidString(host.id).toLatin1() + ' ';
    const auto line = std::ranges::find_if(lines, [&](const QByteArray& text) { return text.startsWith(hostLine); });
    ASSERT_NE(line, lines.end());
    EXPECT_TRUE(line->contains(origin.toLatin1())) << "an unchanged record keeps its stamp: " << line->toStdString();
    b->exchange();
    EXPECT_FALSE(b->context.get<Host>(gone));
    EXPECT_TRUE(b->context.get<Host>(host.id));

    a.reset();
    // The heading is in order but the line below it is not. The exchange has to stop with an error
    // and leave the file byte for byte as it was, since writing a new state over it would lose the
    // stamps it holds.
    writeAtomically(folder + "/sync-records.state", "quillmoor sync state 2\nHost/x 1 2 3\n");
    a.emplace(folder);
    EXPECT_THAT(errorTextOf([&] { a->exchange(); }).toStdString(), testing::StartsWith("Sync-Stand nicht lesbar"));
    EXPECT_EQ(readRegularFile(folder + "/sync-records.state"), "quillmoor sync state 2\nHost/x 1 2 3\n");
}

TEST_F(RecordMirrorTest, ThousandsOfRecordsArriveInSteps)
{
    const HostGroup group("Rack");
    a->context.transaction([&] {
        a->context.insert(group);
        for (int number = 0; number < 4500; ++number) {
            Host host(QString("node%1").arg(number), "192.0.2.1", 22, "admin");
            host.groupID = group.id;
            a->context.insert(host);
        }
    });
    // Edits while the records are read on other threads, on both sides, are not lost.
    auto exporting = a->mirror.exchange();
    const QUuid edited = a->context.all<Host>().value(7).id;
    a->context.update<Host>(edited, [](Host& host) { host.name = "während"; });
    await(std::move(exporting));
    auto importing = b->mirror.exchange();
    b->context.insert(Host("neu", "192.0.2.2", 22, "admin"));
    await(std::move(importing));
    // A change made during an exchange may miss that round; these further ones have to carry it
    // across.
    meet();
    // The 4500 hosts from A and the one that B added during its import.
    ASSERT_EQ(b->context.all<Host>().size(), 4501);
    EXPECT_EQ(a->context.all<Host>().size(), 4501);
    EXPECT_EQ(b->context.get<Host>(edited)->name, "während");
    // Compares by id, since the two stores need not list their hosts in the same order.
    EXPECT_TRUE(std::ranges::all_of(a->context.all<Host>(),
                                    [&](const Host& host) { return b->context.get<Host>(host.id) == host; }));
}

TEST_F(RecordMirrorTest, ACatalogueOfTensOfThousandsOfHostsArrives)
{
    // 50,000 plain hosts fill about 26 MB; fewer hosts with long start commands make a file of that size quicker.
    const QString command = QString("echo ").repeated(2000);
    a->context.transaction([&] {
        for (int number = 0; number < 2500; ++number) {
            Host host(QString("node%1").arg(number), "192.0.2.1", 22, "admin");
            host.startCommand = command;
            a->context.insert(host);
        }
    });
    a->exchange();
    const QFileInfoList written = QDir(cloud()).entryInfoList({"*.records.json"}, QDir::Files);
    // B has not exchanged yet, so the only file is A's.
    ASSERT_EQ(written.size(), 1);
    // Makes sure that the file is really as large as intended; a smaller one would prove nothing
    // about a big catalogue.
    ASSERT_GT(written[0].size(), 26'000'000);
    b->exchange();
    EXPECT_EQ(b->context.all<Host>().size(), 2500);
}

} // namespace qm::test
