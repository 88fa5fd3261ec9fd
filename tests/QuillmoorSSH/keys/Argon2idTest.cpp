/*
 * Derives keys with known results and checks the limits of the cost parameters, which are given as
 * memory in KiB, passes and lanes. The derivation itself refuses values outside the limits, so no
 * caller has to ask areAcceptable first.
 */
#include "QuillmoorSSH/keys/Argon2id.h"

#include "tests/support/Support.h"

namespace qm::test {
namespace {

TEST(Argon2idTest, MatchesTheVectorsOfTheReferenceCode)
{
    const auto derive = [](Argon2id::Parameters parameters) {
        return Argon2id::deriveKey(Secret("password"), "somesalt", parameters).view().toByteArray().toHex();
    };
    EXPECT_EQ(derive({65'536, 2, 1}), "09316115d5cf24ed5a15a31a3ba326e5cf32edc24702987c02b6566f61913cf7");
    EXPECT_EQ(derive({256, 2, 2}), "6d093c501fd5999645e0ea3bf620d7b8be7fd2db59c20d9fff9539da2bf57037");
}

TEST(Argon2idTest, KeepsTheCostWithinLimits)
{
    using Argon2id::Parameters;
    // Argon2 needs 8 KiB per lane, so 32 is just enough for 4 lanes and 31 is not.
    for (const Parameters& parameters : {Parameters(), {1'048'576, 16, 16}, {32, 1, 4}})
        EXPECT_TRUE(parameters.areAcceptable());
    // Each entry breaks a limit by a small step where it can. In the last one, 8 times 2^29 is
    // 2^32, which wraps to 0 in 32 bits and would let 64 KiB appear sufficient.
    for (const Parameters& parameters : {Parameters{1'048'577, 1, 1},
                                         {31, 1, 4},
                                         {64, 0, 1},
                                         {64, 17, 1},
                                         {64, 1, 0},
                                         {256, 1, 17},
                                         {64, 1, 1U << 29}})
        EXPECT_EQ(errorTextOf([&] { Argon2id::deriveKey(Secret("password"), "somesalt", parameters); }),
                  "Ungültige Parameter für die Schlüsselableitung.");
}

} // namespace
} // namespace qm::test
