/*
 * Checks that a key written as text parses back to an equal key, and that a missing or malformed
 * id or an unknown kind gives nothing.
 */
#include "Quillmoor/sync/RecordKey.h"

#include "tests/support/Support.h"

namespace qm::test {

TEST(RecordKey, TextsOfKnownKindsOnly)
{
    const QUuid id = QUuid::createUuid();
    EXPECT_EQ(RecordKey::parse(RecordKey{RecordKind::knownHost, id}.text()), (RecordKey{RecordKind::knownHost, id}));
    for (const QString& text :
         QStringList{"Host", "Host/", "Host/kein", "Server/" + id.toString(QUuid::WithoutBraces), "/x"})
        EXPECT_EQ(RecordKey::parse(text), std::nullopt) << text.toStdString();
}

} // namespace qm::test
