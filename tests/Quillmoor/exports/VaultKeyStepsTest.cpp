/*
 * Checks that an import which writes its keys in several steps keeps record and secret together
 * when a later step fails. The payload is an export with its one key multiplied, and saving is
 * made to fail from within the signal that reports the first saved keys.
 */
#include "Quillmoor/exports/VaultService.h"
#include "QuillmoorPlatform/base/Uuid.h"
#include "tests/Quillmoor/exports/VaultFixture.h"

namespace qm::test {
namespace {

/// On its own keyring: a thousand keys make the keyring slow for whatever runs after them.
class VaultKeyStepsTest : public VaultFixture {
protected:
    VaultService::Export exported() { return await(VaultService::exportPayload(fullVaultSelection(), context)); }

    static VaultService::ImportReport import(const VaultPayload& payload, ModelContext& target)
    {
        return await(VaultService::importPayload(payload, fullVaultSelection(), target));
    }
};

TEST_F(VaultKeyStepsTest, KeysSavedInAnEarlierStepKeepTheirSecretsWhenALaterOneFails)
{
    VaultPayload payload = exported().payload;
    const VaultKey original = payload.keys.first();
    payload.keys.clear();
    // One more than a step writes at most, so that the keys take two.
    for (int index = 0; index < 1001; ++index) {
        VaultKey copy = original;
        // A new ID makes each copy a key of its own, while the private key inside stays the same.
        copy.id = QUuid::createUuid();
        copy.name = QString("Key %1").arg(index);
        payload.keys.append(copy);
    }
    forgetSecretsAndSettings();
    context.remove<Host>(host.id);
    context.remove<HostGroup>(group.id);
    context.remove<SSHKeyRef>(key.id);

    // Saving keys breaks as soon as the first step with keys has been reported, so that step stays
    // on disk and the next one fails.
    QObject::connect(&context, &ModelContext::saved, [&](const QList<RecordChange>& changes) {
        if (!changes.isEmpty() && changes.first().kind == RecordKind::key)
            breakSaving("SSHKeyRef");
    });
    EXPECT_THROW(import(payload, context), StoreError);
    mendSaving();

    const QList<SSHKeyRef> saved = onDisk<SSHKeyRef>();
    ASSERT_FALSE(saved.isEmpty());
    // Some keys but not all must be there; otherwise the failure came too early or too late and
    // the loop below would prove nothing.
    ASSERT_LT(saved.size(), payload.keys.size());
    for (const SSHKeyRef& record : saved)
        EXPECT_TRUE(KeyStore::exists(KeyStore::keyService, uuidString(record.id))) << record.name.toStdString();
}

} // namespace
} // namespace qm::test
