/*
 * Reads and writes the SFTP attribute block, in which a flag word tells which fields follow.
 * Nothing in the bytes marks a field, so read() and write() must both keep to the order size,
 * owner, permissions, times.
 */
#include "QuillmoorSSH/sftp/SFTPProtocol.h"

namespace qm {

namespace {

constexpr quint32 hasSize = 0x01;
constexpr quint32 hasOwner = 0x02;
constexpr quint32 hasPermissions = 0x04;
constexpr quint32 hasTimes = 0x08;
constexpr quint32 hasExtensions = 0x8000'0000;

} // namespace

SFTPAttributes SFTPAttributes::read(WireReader& in)
{
    SFTPAttributes attributes;
    const quint32 flags = in.uint32();
    if (flags & hasSize)
        attributes.size = in.uint64();
    // Braces evaluate from left to right, so the user is read before the group.
    if (flags & hasOwner)
        attributes.owner = Owner{in.uint32(), in.uint32()};
    if (flags & hasPermissions)
        attributes.permissions = in.uint32();
    if (flags & hasTimes)
        attributes.times = Times{in.uint32(), in.uint32()};
    // Extension pairs are read and dropped, or the caller would go on reading in the middle of
    // them.
    for (quint32 pairs = flags & hasExtensions ? in.uint32() : 0; pairs > 0; --pairs) {
        in.string();
        in.string();
    }
    return attributes;
}

void SFTPAttributes::write(WireWriter& out) const
{
    // Size and permissions alone give 0x01 | 0x04 = 0x05. Extensions are not written.
    out.uint32((size ? hasSize : 0) | (owner ? hasOwner : 0) | (permissions ? hasPermissions : 0) |
               (times ? hasTimes : 0));
    if (size)
        out.uint64(*size);
    if (owner)
        out.uint32(owner->user).uint32(owner->group);
    if (permissions)
        out.uint32(*permissions);
    if (times)
        out.uint32(times->accessed).uint32(times->modified);
}

} // namespace qm
