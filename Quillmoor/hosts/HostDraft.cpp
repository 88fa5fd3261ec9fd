/*
 * Carries a host's editable values into a draft and back, with the tags as names in between: the
 * constructor turns IDs into names, and apply() turns names into IDs again. validationMessages()
 * judges the draft together with its group, which can supply the user and the key. apply() checks
 * none of this itself and relies on its caller to have done so.
 */
#include "Quillmoor/hosts/HostDraft.h"

#include "Quillmoor/sync/StoreDedupe.h"
#include "QuillmoorPlatform/base/Text.h"
#include "QuillmoorPlatform/base/Tr.h"

namespace qm {

namespace {

// Matches whatever the case, and makes the tag only when none matches: with "Server" in the store,
// "server" gives the ID of "Server", whose spelling stays.
QUuid tagNamed(const QString& name, ModelContext& context)
{
    for (const Tag& tag : context.all<Tag>()) {
        if (tag.name.compare(name, Qt::CaseInsensitive) == 0)
            return tag.id;
    }
    const Tag tag(name);
    context.insert(tag);
    return tag.id;
}

} // namespace

HostDraft::HostDraft(const Host& host, const ModelContext& context)
    : name(host.name),
      address(host.address),
      port(host.port),
      user(host.user),
      auth(host.authMethod()),
      keyID(host.keyID),
      groupID(host.groupID),
      colorHex(host.colorHex),
      tmuxMode(host.tmuxMode()),
      startCommand(host.startCommand),
      legacyAlgorithms(host.legacyAlgorithms),
      themeName(host.themeName)
{
    // An ID whose tag is not found is left out, and so disappears from the host when the draft is
    // applied.
    for (const QUuid& id : host.tagIDs) {
        if (const auto tag = context.get<Tag>(id))
            tags.append(tag->name);
    }
    tags.sort();
}

QStringList HostDraft::parseTags(const QString& text)
{
    QStringList names;
    for (const QString& piece : text.split(',')) {
        const QString name = trimmedBlanks(piece);
        // The first spelling wins: "haus, Server,,server" gives "haus" and "Server".
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

QStringList HostDraft::validationMessages(const std::optional<HostGroup>& group) const
{
    QStringList messages;
    if (const QString trimmed = trimmedBlanks(address); trimmed.isEmpty())
        messages << Tr::tr("Gib eine Adresse ein.");
    else if (trimmed.contains(' '))
        messages << Tr::tr("Die Adresse darf keine Leerzeichen enthalten.");
    // The port is held in 64 bits, so 70000 arrives here as it was typed and is reported.
    if (port < 1 || port > 65535)
        messages << Tr::tr("Der Port muss zwischen 1 und 65535 liegen.");
    if (trimmedBlanks(user).isEmpty() && (!group || group->defaultUser.isEmpty()))
        messages << Tr::tr("Gib einen User an oder wähle eine Gruppe mit Standard-User.");
    if (auth == AuthMethod::key && !keyID && (!group || !group->keyID))
        messages << Tr::tr("Wähle einen Key oder eine Gruppe mit Standard-Key.");
    return messages;
}

void HostDraft::apply(Host& host, ModelContext& context) const
{
    host.name = trimmedBlanks(name);
    host.address = trimmedBlanks(address);
    host.port = port;
    host.user = trimmedBlanks(user);
    host.authMethodRaw = rawValue(auth);
    host.keyID = StoreDedupe::currentID<SSHKeyRef>(context, keyID);
    host.groupID = StoreDedupe::currentID<HostGroup>(context, groupID);
    // The list is built anew from the names. A tag taken off the host loses only this reference;
    // its record stays in the store.
    host.tagIDs.clear();
    for (const QString& tag : tags) {
        if (const QString trimmed = trimmedBlanks(tag); !trimmed.isEmpty())
            host.tagIDs.append(tagNamed(trimmed, context));
    }
    host.colorHex = colorHex;
    host.tmuxModeRaw = rawValue(tmuxMode);
    host.startCommand = startCommand;
    host.legacyAlgorithms = legacyAlgorithms;
    host.themeName = themeName;
    host.updatedAt = Date::now();
}

} // namespace qm
