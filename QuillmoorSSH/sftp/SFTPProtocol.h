/*
 * Gives the numbers that stand for packet types and open flags on the wire, and the records that
 * hold attributes and names in memory. The numbers are fixed by the protocol, so they cannot be
 * reassigned.
 */
#pragma once

#include "QuillmoorSSH/openssh/WireReader.h"
#include "QuillmoorSSH/openssh/WireWriter.h"

#include <optional>

// The vocabulary of SFTP version 3 (draft-ietf-secsh-filexfer-02).

namespace qm {

enum class SFTPPacket : quint8 {
    init = 1,
    version = 2,
    open = 3,
    close = 4,
    read = 5,
    write = 6,
    lstat = 7,
    setstat = 9,
    fsetstat = 10,
    opendir = 11,
    readdir = 12,
    remove = 13,
    mkdir = 14,
    rmdir = 15,
    realpath = 16,
    stat = 17,
    rename = 18,
    // The values 101 to 105 are the server's answers.
    status = 101,
    handle = 102,
    data = 103,
    name = 104,
    attrs = 105,
    extended = 200,
};

namespace SFTPOpenFlag {
// Flags are combined with a bitwise or: write, create and truncate give 0x02 | 0x08 | 0x10 = 0x1A.
constexpr quint32 read = 0x01;
constexpr quint32 write = 0x02;
constexpr quint32 create = 0x08;
constexpr quint32 truncate = 0x10;
constexpr quint32 exclusive = 0x20;
} // namespace SFTPOpenFlag

// An absent field is left out of the block; a size of 0 is present and is written.
struct SFTPAttributes {
    struct Owner {
        quint32 user;
        quint32 group;
    };
    struct Times {
        quint32 accessed;
        quint32 modified;
    };

    std::optional<quint64> size;
    std::optional<Owner> owner;
    std::optional<quint32> permissions;
    std::optional<Times> times;

    static SFTPAttributes read(WireReader& in);
    void write(WireWriter& out) const;
};

struct SFTPName {
    QByteArray name;
    SFTPAttributes attributes;
};

} // namespace qm
