#include "Quillmoor/store/RecordSet.h"
#include "tests/support/Support.h"

namespace qm::test {

TEST(RecordID, IdsThatDifferOnlyWhereQtsHashFoldsThemStillSpread)
{
    // Ids made in a row, as a script or an import may make them: the first and the last bytes count up together, and
    // Qt's hash of a QUuid gives them all one value. A table of 50,000 such hosts took seconds to read.
    QSet<size_t> hashes;
    for (uint number = 0; number < 1000; ++number) {
        const QUuid id(number, 0, 0x4000, 0x80, 0, 0, 0, 0, 0, uchar(number >> 8), uchar(number));
        hashes.insert(qHash(RecordID{id}));
    }
    EXPECT_GT(hashes.size(), 990);
}

} // namespace qm::test
