// Access keys: which letter a text offers and where Alt and that letter go.
#include <gtest/gtest.h>

#include "model/mnemonics.h"

namespace {

// The key comes back upper-cased, as "Trac&k" gives 'K'. A doubled ampersand is a literal one and
// is skipped, so "Tom && &Jerry" finds the J after the single one. An ampersand at the very end
// gives 0 because no character follows it.
TEST(MnemonicOf, IsTheLetterAfterTheAmpersand) {
    EXPECT_EQ(MnemonicOf(L"&Title"), L'T');
    EXPECT_EQ(MnemonicOf(L"Trac&k #"), L'K');
    EXPECT_EQ(MnemonicOf(L"ID3v&1 Tag"), L'1');
    EXPECT_EQ(MnemonicOf(L"Tom && Jerry"), 0);  // a plain ampersand
    EXPECT_EQ(MnemonicOf(L"Tom && &Jerry"), L'J');
    EXPECT_EQ(MnemonicOf(L"Title"), 0);
    EXPECT_EQ(MnemonicOf(L"Title&"), 0);
}

// current is the control that holds focus now, or nullopt when focus is outside these controls.
// target is the index expected back, or nullopt when no control should take the key.
struct TargetCase {
    const char* what;
    std::optional<std::size_t> current;
    wchar_t key;
    std::vector<bool> usable;
    std::optional<std::size_t> target;
};

// Lets gtest name a failing case by its description instead of printing the struct's bytes.
std::ostream& operator<<(std::ostream& out, const TargetCase& c) {
    return out << c.what;
}

class MnemonicTarget : public ::testing::TestWithParam<TargetCase> {};

// Two halves with the same labels: T, A, then T, A again, and a button U.
TEST_P(MnemonicTarget, GoesToTheNextControlWithThatKey) {
    // Indices 0 and 2 share T, and 1 and 3 share A. So T from 0 must go to 2, and T from 2 must
    // wrap round to 0.
    const std::vector<wchar_t> keys = {L'T', L'A', L'T', L'A', L'U'};
    const auto& usable = GetParam().usable;
    // usable stands for whether the control at each index can take focus. The lambda reads the
    // parameter's vector by reference, which lives for the whole test.
    EXPECT_EQ(NextMnemonicTarget(keys, GetParam().current, GetParam().key,
                                 [&](std::size_t index) { return usable[index]; }),
              GetParam().target);
}

// One flag per key above, every control usable.
const std::vector<bool> kAll = {true, true, true, true, true};

// In "none usable", A sits on indices 1 and 3, both false, so no target exists even though the key
// is present.
INSTANTIATE_TEST_SUITE_P(
    Cases, MnemonicTarget,
    ::testing::Values(TargetCase{"from outside: the first", std::nullopt, L'T', kAll, 0},
                      TargetCase{"lower case is the same key", std::nullopt, L't', kAll, 0},
                      TargetCase{"again: the second", 0, L'T', kAll, 2},
                      TargetCase{"again: round to the first", 2, L'T', kAll, 0},
                      TargetCase{"from between them", 1, L'T', kAll, 2},
                      TargetCase{"a disabled one is passed over", std::nullopt, L'T',
                                 {false, true, true, true, true}, 2},
                      TargetCase{"none usable", std::nullopt, L'A',
                                 {true, false, true, false, true}, std::nullopt},
                      TargetCase{"a key no control has", 1, L'F', kAll, std::nullopt}));

}  // namespace
