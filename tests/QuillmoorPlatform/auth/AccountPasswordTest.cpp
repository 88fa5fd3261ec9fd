/*
 * Checks passwords through PAM services that each test configures for itself, and keeps three
 * outcomes apart: a verdict on the password, an error for an account that may not log in, and
 * another for a service that cannot check at all.
 */
#include "QuillmoorPlatform/auth/AccountPassword.h"

#include "tests/support/PamConfig.h"
#include "tests/support/Support.h"

namespace qm::test {
namespace {

using Result = AccountPassword::Result;

TEST(AccountPassword, AcceptsOnlyTheAccountsPassword)
{
    const PamConfig pam("richtig");
    EXPECT_EQ(AccountPassword::check(Secret("richtig"), pam.options()), Result::Accepted);
    EXPECT_EQ(AccountPassword::check(Secret("falsch"), pam.options()), Result::Refused);
    EXPECT_EQ(AccountPassword::check(Secret(), pam.options()), Result::Refused);
}

TEST(AccountPassword, RefusesAnAccountThatMayNotLogIn)
{
    // The password is right, so the refusal can only come from the account step that follows it.
    const PamConfig pam("richtig", "account required pam_deny.so");
    EXPECT_EQ(errorTextOf([&] { AccountPassword::check(Secret("richtig"), pam.options()); }),
              "Dein Konto lässt gerade keine Anmeldung zu.");
}

TEST(AccountPassword, ReportsAConfigurationThatCannotCheckAnythingAsAnError)
{
    const PamConfig pam("richtig");
    // Replaces the service with one whose module does not exist. Refused would wrongly blame the
    // password here.
    pam.writeService("auth required pam_no_such_module.so\n");
    EXPECT_TRUE(thrownBy<AccountCheckError>([&] { AccountPassword::check(Secret("richtig"), pam.options()); }));
}

} // namespace
} // namespace qm::test
