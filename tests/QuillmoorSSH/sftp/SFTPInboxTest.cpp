/*
 * Feeds an inbox with raw server bytes and checks which packets come out of it. The greeting and
 * the replies are asked for first, then receive takes the stream piece by piece, and the waiting
 * results must hold whole packets. A second test sends a length too small for a reply and expects
 * the waiting caller to get an error.
 */
#include "QuillmoorSSH/sftp/SFTPInbox.h"

#include "QuillmoorSSH/sftp/SFTPError.h"
#include "QuillmoorSSH/sftp/SFTPProtocol.h"
#include "tests/support/Support.h"

namespace qm::test {
namespace {

using namespace std::chrono_literals;

// The outer string supplies the four length bytes, so framed data of n bytes takes 4 + 1 + 4 + 4 +
// n. In a version packet the id's place holds the protocol version.
QByteArray framed(SFTPPacket type, quint32 id, QByteArrayView data)
{
    WireWriter out;
    const qsizetype start = out.beginString();
    out.byte(quint8(type)).uint32(id).string(data);
    out.endString(start);
    return out.take();
}

// The server's bytes come in pieces of any size, cut anywhere, also inside a length.
TEST(SFTPInbox, CutsPacketsWhereverTheBytesWereSplit)
{
    const QByteArray greeting = framed(SFTPPacket::version, 3, "");
    const QByteArray first = framed(SFTPPacket::data, 1, QByteArray(40000, 'a'));
    const QByteArray second = framed(SFTPPacket::data, 2, "bc");
    const QByteArray stream = greeting + first + second;

    std::vector<std::vector<qsizetype>> cuttings;
    // Cuts 1 to 40 come one by one and so hit each place in the 13-byte greeting and in the
    // length, type and id of the packet after it.
    for (qsizetype cut = 1; cut < stream.size(); cut += cut < 40 || stream.size() - cut < 40 ? 1 : 997)
        cuttings.push_back({cut});
    // Must ascend, as each piece runs from the cut before it. Here both the first and the second
    // length arrive in several pieces.
    cuttings.push_back({1, 2, 3, 4, 5, greeting.size() + 1, greeting.size() + 2, stream.size() - 1});

    for (const auto& cuts : cuttings) {
        SCOPED_TRACE(cuts.front());
        const auto inbox = std::make_shared<SFTPInbox>();
        auto version = inbox->greeting();
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        SFTPInbox::Expected one = inbox->expect(deadline);
        SFTPInbox::Expected two = inbox->expect(deadline);
        qsizetype from = 0;
        for (const qsizetype cut : cuts) {
            inbox->receive(QByteArrayView(stream).sliced(from, cut - from));
            from = cut;
        }
        inbox->receive(QByteArrayView(stream).sliced(from));

        // The inbox strips the four length bytes but leaves type and id in place.
        EXPECT_EQ(await(std::move(version)), greeting.sliced(4));
        EXPECT_EQ(one.reply.wait(), first.sliced(4));
        EXPECT_EQ(two.reply.wait(), second.sliced(4));
    }
}

TEST(SFTPInbox, EndsAtALengthThatCannotBe)
{
    const auto inbox = std::make_shared<SFTPInbox>();
    auto version = inbox->greeting();
    inbox->receive(framed(SFTPPacket::version, 3, ""));
    await(std::move(version));
    SFTPInbox::Expected reply = inbox->expect(std::chrono::steady_clock::now() + 5s);
    // A reply needs at least five bytes for type and id, so a length of 2 is refused before any of
    // its body arrives.
    inbox->receive(QByteArray::fromHex("00000002"));
    EXPECT_THROW(reply.reply.wait(), SFTPError);
}

} // namespace
} // namespace qm::test
