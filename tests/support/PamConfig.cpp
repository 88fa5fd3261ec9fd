/*
 * Sets up a PAM service in a temporary folder from two files: a list with one user and password,
 * and the service file whose rules point to that list. options() directs a password check to this
 * folder, which lasts as long as the object.
 */
#include "tests/support/PamConfig.h"

#include "QuillmoorPlatform/Account.h"
#include "tests/support/Support.h"

namespace qm::test {

PamConfig::PamConfig(const QByteArray& password, const QByteArray& accountRule)
{
    const QByteArray passwords = m_folder.filePath("passwords").toUtf8();
    // The third field names the service and must match the one in options().
    writeFile(passwords, Account::current().value().name.toUtf8() + ':' + password + ":quillmoor\n");
    const QByteArray matrix = QByteArray(QM_PAM_MATRIX) + " passdb=" + passwords;
    writeService("auth required " + matrix + "\n" +
                 (accountRule.isEmpty() ? "account required " + matrix : accountRule) + "\n");
}

AccountPassword::Options PamConfig::options() const
{
    return {.service = "quillmoor", .configFolder = m_folder.filePath("pam.d")};
}

void PamConfig::writeService(const QByteArray& lines) const
{
    writeFile(m_folder.filePath("pam.d/quillmoor"), lines, 0644);
}

} // namespace qm::test
