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
        host.updatedAt = {};
        return add(host).id;
    }

    /// The stored order, as "name:position" with a star on hosts that count as updated.
    QString section(std::optional<QUuid> group = {}) const
    {
        QStringList entries;
        for (const Host& host : sortHosts(onDisk<Host>())) {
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
    EXPECT_EQ(section(), "z:1 x:2 y:2 address:0 Alpha:0 Ärger:0 beta:-3 Node2:0 node2:0 node10:0");
}

TEST_F(HostRules, MovingRenumbersTheDestinationOnly)
{
    const QUuid group = add(HostGroup("group")).id;
    const QUuid a = addHost("a"), c = addHost("c");
    addHost("b");
    const QUuid x = addHost("x", 1, group), y = addHost("y", 2, group);
    addHost("z", 3, group);

    moveHost(a, {}, a, context);
    moveHost(QUuid::createUuid(), {}, a, context);
    EXPECT_EQ(section(), "a:0 b:0 c:0");
    moveHost(c, {}, a, context);
    EXPECT_EQ(section(), "c:1* a:2 b:3");
    moveHost(c, {}, {}, context);
    EXPECT_EQ(section(), "a:1 b:2 c:3*");
    moveHost(y, {}, x, context);
    EXPECT_EQ(section(), "a:1 b:2 c:3* y:4*");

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
    Host host("", "MyNAS", 2222, " \t ");
    host.tmuxModeRaw = "yes";
    const auto effective = [&] {
        const EffectiveSettings s = effectiveSettings(host, context);
        return std::tuple(s.user, s.userFromGroup, s.key ? s.key->name : "", s.keyFromGroup, s.tmux, s.tmuxFromGroup);
    };

    EXPECT_THAT(effective(), testing::FieldsAre("", false, "", false, false, true));
    EXPECT_EQ(connectionSubtitle(host, context), "ssh");
    host.groupID = group.id;
    EXPECT_THAT(effective(), testing::FieldsAre(" bob", true, "of group", true, true, true));
    host.user = " alice ";
    host.keyID = ownKey.id;
    host.tmuxModeRaw = "off";
    EXPECT_THAT(effective(), testing::FieldsAre("alice", false, "own", false, false, false));
    EXPECT_EQ(connectionSubtitle(host, context), "ssh, alice");
    EXPECT_EQ(knownHostsPattern(host), "[mynas]:2222");
}

} // namespace qm::test
