/*
 * Checks the order of hosts within a section, the moves that change it, and the settings a host
 * takes from its group. HostRules works on a real store and reads the result back from the disk
 * through section(). The HostOrdering tests need no store: they change a plain list, let one
 * ordering follow the changes, and compare it with hostOrder(), which sorts from scratch. That
 * comparison is the rule to keep, because following changes may differ from sorting in effort but
 * not in its result.
 */
#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/hostrules/HostOrder.h"
#include "tests/Quillmoor/store/StoreFixture.h"

namespace qm::test {

class HostRules : public StoreFixture {
protected:
    QUuid addHost(const QString& name, qint64 position = 0, std::optional<QUuid> group = {})
    {
        Host host(name, "address", 22, "");
        host.sortIndex = position;
        host.groupID = group;
        // An empty date equals Date(), so a new host carries no star in section(), and a star that
        // shows up later comes from the call under test.
        host.updatedAt = {};
        return add(host).id;
    }

    /// The stored order, as "name:position" with a star on hosts that count as updated.
    QString section(std::optional<QUuid> group = {}) const
    {
        QStringList entries;
        for (const Host& host : sortHosts(onDisk<Host>())) {
            // The hosts are sorted together first and picked by group afterwards, so the entries
            // keep the order of the full sort.
            if (host.groupID == group)
                entries << host.displayName() + ':' + QString::number(host.sortIndex) +
                               (host.updatedAt == Date() ? "" : "*");
        }
        return entries.join(' ');
    }
};

TEST_F(HostRules, PositionsComeFirstThenNamesInNaturalOrder)
{
    addHost("node10"), addHost("beta", -3), addHost("z", 1), addHost("Node2"), addHost("y", 2), addHost("x", 2);
    addHost("Alpha"), addHost(""), addHost("Ärger"), addHost("node2");
    // Positions above zero lead, lowest first, and equal ones go by name. The -3 of beta counts as
    // no position, so it stands among the names. The host without a name is sorted by its address,
    // and 2 comes before 10 because digits are compared as numbers.
    EXPECT_EQ(section(), "z:1 x:2 y:2 address:0 Alpha:0 Ärger:0 beta:-3 Node2:0 node2:0 node10:0");
}

TEST(HostOrdering, FollowingChangesGivesTheOrderOfSortingAnew)
{
    QList<Host> start;
    for (int number = 0; number < 40; ++number) {
        // Each number from 0 to 19 turns up twice, at places 20 apart. Hosts 0 and 20 become Node0
        // and node0, which differ in case only, while hosts 2 and 22 are both node14.
        Host host(QString(number % 3 ? "node%1" : "Node%1").arg(number * 7 % 20), QString("10.0.0.%1").arg(number), 22,
                  "");
        // Hosts 5, 10 and 15 get the positions 1, 2 and 3, and so do 25, 30 and 35. Each position
        // is therefore taken twice and the name has to decide.
        host.sortIndex = number % 5 == 0 ? number % 4 : 0;
        start.append(host);
    }
    // Without names these two are placed by their addresses, which the later case that changes an
    // address relies on.
    start[4].name.clear();
    start[9].name.clear();

    const std::vector<std::pair<const char*, std::function<void(QList<Host>&)>>> cases{
        {"added at the end", [](QList<Host>& hosts) { hosts << Host("node3", "x", 22, "") << Host("", "a", 22, ""); }},
        {"added before the first, several into one place and after the last",
         [](QList<Host>& hosts) {
             for (const char* name : {"0", "0", "node3", "node3", "zzz"}) {
                 Host host(name, "z", 22, "");
                 // Position 1 and the name "0" put both hosts ahead of node15, the first of the
                 // hosts that already hold position 1.
                 host.sortIndex = qstrcmp(name, "0") == 0 ? 1 : 0;
                 hosts << host;
             }
         }},
        {"renamed", [](QList<Host>& hosts) { hosts[7].name = "aaa"; }},
        {"renamed to a name that only differs in case",
         [](QList<Host>& hosts) { hosts[8].name = hosts[2].name.toUpper(); }},
        {"given a position", [](QList<Host>& hosts) { hosts[11].sortIndex = 1; }},
        {"positions dropped", [](QList<Host>& hosts) { hosts[0].sortIndex = hosts[5].sortIndex = 0; }},
        {"address of a host without a name", [](QList<Host>& hosts) { hosts[4].address = "0"; }},
        {"removed", [](QList<Host>& hosts) { hosts.remove(3, 2), hosts.removeLast(); }},
        {"removed and added again", [](QList<Host>& hosts) { hosts.append(hosts.takeAt(6)); }},
        {"changed, removed and added",
         [](QList<Host>& hosts) {
             hosts[1].name = "zzz";
             hosts.removeAt(20);
             hosts.append(Host("node10", "y", 22, ""));
         }},
        {"in another order", [](QList<Host>& hosts) { std::ranges::reverse(hosts); }},
        {"all gone", [](QList<Host>& hosts) { hosts.clear(); }},
    };
    for (const auto& [change, apply] : cases) {
        QList<Host> hosts = start;
        HostOrdering ordering;
        ordering.reset(hosts);
        apply(hosts);
        ordering.update(hosts);
        EXPECT_EQ(ordering.order(), hostOrder(hosts)) << change;
        // A second update with the same list must leave the order as it is.
        ordering.update(hosts);
        EXPECT_EQ(ordering.order(), hostOrder(hosts)) << change << ", unchanged since";

        // As the host list follows the store: told which rows changed, when the others stayed in place.
        const bool inPlace = hosts.size() >= start.size() &&
                             std::ranges::equal(hosts.first(start.size()), start, {}, &Host::id, &Host::id);
        if (!inPlace)
            continue;
        std::vector<qsizetype> changed;
        for (qsizetype row = 0; row < start.size(); ++row) {
            // Only rows of the old list are collected. Appended hosts are not reported, so the
            // ordering has to notice them by the longer list.
            if (hosts.at(row) != start.at(row))
                changed.push_back(row);
        }
        HostOrdering told;
        // This one starts from the old list, unlike the ordering above, so the told rows are its
        // only hint at what changed in them.
        told.reset(start);
        told.update(hosts, changed);
        EXPECT_EQ(told.order(), hostOrder(hosts)) << change << ", told the rows";
    }
}

TEST(HostOrdering, FollowingStepsByTheirRowsGivesTheOrderOfSortingAnew)
{
    QList<Host> hosts;
    for (int number = 0; number < 200; ++number)
        hosts.append(Host(QString("m%1").arg(number * 37 % 200), "address", 22, ""));
    HostOrdering ordering;
    ordering.reset(hosts);
    for (int step = 0; step < 6; ++step) {
        // Names that sort before, between and after the others, some twice, one with a position.
        for (const QString& name : {QString("a%1").arg(step), QString("m%1x").arg(step * 30), QString("z%1").arg(step),
                                    QString("m%1").arg(step * 11), QString("M%1").arg(step * 11)}) {
            hosts.append(Host(name, "address", 22, ""));
        }
        hosts.last().sortIndex = step % 2 ? 2 : 0;
        // Existing hosts renamed, given a position, and changed in what does not move them.
        const qsizetype renamed = step * 31 % hosts.size(), positioned = step * 17 % hosts.size();
        // In odd steps the name is emptied, and the host moves to where its address belongs.
        hosts[renamed].name = step % 2 ? "" : QString("b%1").arg(step);
        hosts[positioned].sortIndex = step + 1;
        hosts[step].user = "root";
        // The rows come unsorted and with repeats. Step 1 passes 31, 17, 1 and 31, and step 0
        // passes row 0 four times.
        ordering.update(hosts, {renamed, positioned, qsizetype(step), renamed});
        // Stops at the first difference, because each step builds on the order that the last one
        // left.
        ASSERT_EQ(ordering.order(), hostOrder(hosts)) << "step " << step;
    }
}

TEST_F(HostRules, MovingRenumbersTheDestinationOnly)
{
    const QUuid group = add(HostGroup("group")).id;
    const QUuid a = addHost("a"), c = addHost("c");
    addHost("b");
    const QUuid x = addHost("x", 1, group), y = addHost("y", 2, group);
    addHost("z", 3, group);

    // Moving a host before itself, or moving an id that no host has, writes nothing: the positions
    // stay 0 and no star appears.
    moveHost(a, {}, a, context);
    moveHost(QUuid::createUuid(), {}, a, context);
    EXPECT_EQ(section(), "a:0 b:0 c:0");
    // The move numbers the whole section from 1, but only the moved host counts as updated. The
    // new positions of a and b leave their dates alone.
    moveHost(c, {}, a, context);
    EXPECT_EQ(section(), "c:1* a:2 b:3");
    moveHost(c, {}, {}, context);
    EXPECT_EQ(section(), "a:1 b:2 c:3*");
    // The host to go before, x, is not in the destination, so y lands at the end. The group it
    // left keeps its numbers with a gap, as x:1 z:3 shows below.
    moveHost(y, {}, x, context);
    EXPECT_EQ(section(), "a:1 b:2 c:3* y:4*");

    // Resetting clears the positions of this one section and adds no stars; those of c and y are
    // from their moves.
    resetHostOrder({}, context);
    EXPECT_EQ(section(), "a:0 b:0 c:0* y:0*");
    EXPECT_EQ(section(group), "x:1 z:3");
}

TEST_F(HostRules, AHostInheritsWhatItDoesNotSetItself)
{
    const auto groupKey = add(SSHKeyRef("of group")), ownKey = add(SSHKeyRef("own"));
    HostGroup group("group");
    group.defaultUser = " bob";
    group.keyID = groupKey.id;
    group.tmuxDefault = true;
    add(group);
    // A user made of blanks counts as not set, so the group may supply one.
    Host host("", "MyNAS", 2222, " \t ");
    host.tmuxModeRaw = "yes";
    const auto effective = [&] {
        // The host is captured by reference and is not in the store, so each call sees the edits
        // made since the last one. The group is found through the store by its id.
        const EffectiveSettings s = effectiveSettings(host, context);
        return std::tuple(s.user, s.userFromGroup, s.key ? s.key->name : "", s.keyFromGroup, s.tmux, s.tmuxFromGroup);
    };

    // The raw mode "yes" is no known value and is treated as inheriting. That is why tmux counts
    // as coming from the group even while the host has none.
    EXPECT_THAT(effective(), testing::FieldsAre("", false, "", false, false, true));
    EXPECT_EQ(connectionSubtitle(host, context), "ssh");
    host.groupID = group.id;
    // The group's user is handed on with its leading blank, whereas the host's own user further
    // down is trimmed.
    EXPECT_THAT(effective(), testing::FieldsAre(" bob", true, "of group", true, true, true));
    host.user = " alice ";
    host.keyID = ownKey.id;
    host.tmuxModeRaw = "off";
    EXPECT_THAT(effective(), testing::FieldsAre("alice", false, "own", false, false, false));
    EXPECT_EQ(connectionSubtitle(host, context), "ssh, alice");
    // The address is put in lower case, and a port other than 22 is written with brackets, as
    // known_hosts files have it.
    EXPECT_EQ(knownHostsPattern(host), "[mynas]:2222");
}

} // namespace qm::test
