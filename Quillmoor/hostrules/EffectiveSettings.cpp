/*
 * Works out what a host connects with by combining its own record with that of its group.
 * effectiveSettings() decides user, key and tmux independently of one another, so one may come
 * from the host and another from the group. connectionSubtitle() builds on that result, while
 * knownHostsPattern() uses the host's address and port alone.
 */
#include "Quillmoor/hostrules/EffectiveSettings.h"

#include "Quillmoor/store/ModelContext.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorSSH/connection/HostKeyVerifier.h"

namespace qm {

EffectiveSettings effectiveSettings(const Host& host, const ModelContext& context)
{
    // May hold nothing, for instance when the host is in no group, so each use below checks it
    // first.
    const auto group = context.get<HostGroup>(host.groupID);
    EffectiveSettings settings;

    // Trimming comes before the test for emptiness, so a user made up of blanks counts as none and
    // the group's default applies.
    settings.user = trimmedBlanks(host.user);
    settings.userFromGroup = settings.user.isEmpty() && group && !group->defaultUser.isEmpty();
    if (settings.userFromGroup)
        settings.user = group->defaultUser;

    // What counts is whether the host names a key, not whether that key is found. If a host's
    // keyID has no record, the key stays unset and the group's key is not tried.
    settings.keyFromGroup = !host.keyID && group && group->keyID;
    // The flag is true only when a group exists, which is what permits group-> here.
    settings.key = context.get<SSHKeyRef>(settings.keyFromGroup ? group->keyID : host.keyID);

    settings.tmuxFromGroup = host.tmuxMode() == InheritableToggle::inherit;
    // On inherit the group's default decides, and without a group the result is false although
    // tmuxFromGroup is true. Otherwise the host's own on or off wins, whatever the group says.
    settings.tmux = settings.tmuxFromGroup ? group && group->tmuxDefault : host.tmuxMode() == InheritableToggle::on;
    return settings;
}

QString connectionSubtitle(const Host& host, const ModelContext& context)
{
    // Takes the user after inheritance: a host without one in a group with default "pi" reads
    // "ssh, pi".
    const QString user = effectiveSettings(host, context).user;
    return user.isEmpty() ? "ssh" : "ssh, " + user;
}

QString knownHostsPattern(const Host& host)
{
    // Address and port go in as stored; no group value plays a part.
    return HostKeyVerifier::pattern(host.address, host.port);
}

} // namespace qm
