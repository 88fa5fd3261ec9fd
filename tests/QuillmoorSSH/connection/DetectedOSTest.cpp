/*
 * Feeds recorded answers of the system probe to the recognizer and compares the family it names,
 * in both directions between value and stored text.
 */
#include "QuillmoorSSH/connection/DetectedOS.h"

#include "tests/support/Support.h"

namespace qm::test {
namespace {

TEST(DetectedOS, TellsTheFamiliesApartByTheProbesAnswer)
{
    // An answer holds the system's own description, a blank line and then the probe's findings. A
    // known ID wins over ID_LIKE, an unknown one falls back on it: linuxmint becomes ubuntu, and
    // rocky becomes rhel although fedora is listed too. Findings outrank the ID, so debian with
    // PROXMOX=1 is proxmox. A greeting that mentions Ubuntu must not count.
    const std::pair<const char*, const char*> answers[] = {
        {"debian", "VERSION_ID=\"12\"\nID=debian\n\nKERNEL=Linux\n"},
        {"ubuntu", "ID=ubuntu\r\nID_LIKE=debian\r\n\r\nKERNEL=Linux\r\n"},
        {"ubuntu", "ID=linuxmint\nID_LIKE=\"ubuntu debian\"\n\nKERNEL=Linux\n"},
        {"raspbian", "ID=raspbian\nID_LIKE=debian\n\nKERNEL=Linux\n"},
        {"raspbian", "ID=debian\n\nKERNEL=Linux\nRASPBERRY=1\n"},
        {"alpine", "Welcome to my Ubuntu mirror\nID=alpine\n\nKERNEL=Linux\n"},
        {"fedora", "ID=fedora\nVARIANT_ID=server\n\nKERNEL=Linux\n"},
        {"rhel", "ID=\"rhel\"\nID_LIKE=\"fedora\"\n\nKERNEL=Linux\n"},
        {"rhel", "ID=\"rocky\"\nID_LIKE=\"rhel centos fedora\"\n\nKERNEL=Linux\n"},
        {"arch", "ID=manjaro\nID_LIKE='arch'\n\nKERNEL=Linux\n"},
        {"linux", "ID=\"opensuse-leap\"\nID_LIKE=\"suse opensuse\"\n\nKERNEL=Linux\n"},
        {"linux", "\nKERNEL=Linux\n"},
        {"proxmox", "ID=debian\n\nKERNEL=Linux\nPROXMOX=1\n"},
        {"synology", "\nKERNEL=Linux\nSYNOLOGY=1\n"},
        {"macos", "\nKERNEL=Darwin\n"},
        {"freebsd", "ID=freebsd\n\nKERNEL=FreeBSD\n"},
        {"", "\nKERNEL=OpenBSD\n"},
        {"", "bad command name sh (line 1 column 1)\n"},
        {"", ""},
    };
    for (const auto& [raw, answer] : answers) {
        const DetectedOS system = SystemProbe::recognize(answer);
        EXPECT_EQ(rawValue(system), raw) << answer;
        // Every result must survive being stored as text, including the one for an unrecognized
        // system.
        EXPECT_EQ(detectedOSFromRaw(raw), system);
    }
    // Stored names are matched with their case.
    EXPECT_EQ(detectedOSFromRaw("Debian"), std::nullopt);
}

} // namespace
} // namespace qm::test
