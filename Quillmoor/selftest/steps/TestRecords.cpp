/*
 * Fills the run's store with one group and three hosts, then checks that a host without a user or
 * key of its own takes them from its group. The checks find the host by its name, so the records
 * have to be stored first.
 */
#include "Quillmoor/hostrules/EffectiveSettings.h"
#include "Quillmoor/selftest/steps/Steps.h"
#include "Quillmoor/store/ModelContext.h"

namespace qm::selftest {

QCoro::Task<> createTestRecords(SelfTest& test)
{
    const Config& config = test.config();
    HostGroup group("Test-Gruppe");
    group.defaultUser = config.keyHost.user;
    group.keyID = test.testKeyID;
    group.tmuxDefault = true;

    // The empty user and the missing key are deliberate gaps: only the group can fill them.
    Host keyHost("Key-Host", config.keyHost.address, config.keyHost.port, "");
    keyHost.groupID = group.id;
    Host passwordHost("Passwort-Host", config.pwHost.address, config.pwHost.port, config.pwHost.user);
    passwordHost.authMethodRaw = rawValue(AuthMethod::password);
    Host deadHost("Toter-Host", config.unreachable, 22, "x");
    deadHost.keyID = test.testKeyID;

    test.context().transaction([&] {
        test.context().insert(group);
        for (const Host& host : {keyHost, passwordHost, deadHost})
            test.context().insert(host);
    });
    co_return;
}

QCoro::Task<> checkInheritance(SelfTest& test)
{
    const EffectiveSettings settings = effectiveSettings(test.host("Key-Host"), test.context());
    // An equal value could also be the host's own, so each check wants the flag that names the
    // group as its source too.
    test.check("Vererbung User aus Gruppe", settings.user == test.config().keyHost.user && settings.userFromGroup);
    test.check("Vererbung Key aus Gruppe", settings.key && settings.key->id == test.testKeyID && settings.keyFromGroup);
    test.check("Vererbung tmux aus Gruppe", settings.tmux && settings.tmuxFromGroup);
    co_return;
}

} // namespace qm::selftest
