// Names of files as the shell shows them, told by one file of each kind.
#include <gtest/gtest.h>

#include "model/shell_names.h"

namespace {

// One file name, with the extension ExtensionOf should find and the kind KindOf should give.
struct ExtensionCase {
    const wchar_t* fileName;
    const wchar_t* extension;
    const wchar_t* kind;
};

class Extension : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(Extension, StartsAtTheLastDotThatNoSpaceFollows) {
    EXPECT_EQ(ExtensionOf(GetParam().fileName), GetParam().extension);
    EXPECT_EQ(KindOf(GetParam().fileName), GetParam().kind);
}

// The extension starts at the last dot: "a.b.txt" gives ".txt", "a.b c" has a space after its last
// dot and gives none, ".mp3" is all extension, and "end." keeps the lone dot. The kind is the
// extension in lower case, so "Song.MP3" gives ".mp3".
INSTANTIATE_TEST_SUITE_P(Names, Extension,
                         ::testing::Values(ExtensionCase{L"song.mp3", L".mp3", L".mp3"},
                                           ExtensionCase{L"Song.MP3", L".MP3", L".mp3"},
                                           ExtensionCase{L"a.b.txt", L".txt", L".txt"},
                                           ExtensionCase{L"notes", L"", L""},
                                           ExtensionCase{L"a.b c", L"", L""},
                                           ExtensionCase{L".mp3", L".mp3", L".mp3"},
                                           ExtensionCase{L"end.", L".", L"."}));

struct RuleCase {
    const wchar_t* fileName;
    const wchar_t* shownName;
    NameRule rule;
};

class RuleFromSample : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleFromSample, TellsWhetherTheKindShowsItsExtension) {
    EXPECT_EQ(NameRuleFrom(GetParam().fileName, GetParam().shownName), GetParam().rule);
}

// NameRuleFrom compares a real name with the name the shell showed for it: the same name means the
// whole name is shown, the stem alone means the extension is hidden, and any other name means each
// file must be asked about.
INSTANTIATE_TEST_SUITE_P(
    Samples, RuleFromSample,
    ::testing::Values(RuleCase{L"song.mp3", L"song.mp3", NameRule::kWholeName},
                      RuleCase{L"song.mp3", L"song", NameRule::kWithoutExtension},
                      RuleCase{L"notes", L"notes", NameRule::kWholeName},
                      // A localised or otherwise chosen name: ask for each file.
                      RuleCase{L"song.mp3", L"Lied", NameRule::kAskShell},
                      RuleCase{L"notes", L"Notizen", NameRule::kAskShell},
                      // All extension: no stem that could show what is hidden.
                      RuleCase{L".mp3", L".mp3", NameRule::kUnknown}));

struct ByRuleCase {
    NameRule rule;
    const wchar_t* fileName;
    const wchar_t* shown;  // null: the rule can't tell
};

class ByRule : public ::testing::TestWithParam<ByRuleCase> {};

TEST_P(ByRule, GivesTheNameOrNothing) {
    const auto shown = NameByRule(GetParam().rule, GetParam().fileName);
    if (!GetParam().shown) {
        EXPECT_FALSE(shown.has_value());
    } else {
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(*shown, GetParam().shown);
    }
}

// kWithoutExtension cuts only the last extension and gives nothing when no stem remains; kAskShell
// and kUnknown give no name for two.mp3.
INSTANTIATE_TEST_SUITE_P(
    Rules, ByRule,
    ::testing::Values(ByRuleCase{NameRule::kWholeName, L"two.mp3", L"two.mp3"},
                      ByRuleCase{NameRule::kWithoutExtension, L"two.mp3", L"two"},
                      ByRuleCase{NameRule::kWithoutExtension, L"a.b.mp3", L"a.b"},
                      ByRuleCase{NameRule::kWithoutExtension, L".mp3", nullptr},
                      ByRuleCase{NameRule::kAskShell, L"two.mp3", nullptr},
                      ByRuleCase{NameRule::kUnknown, L"two.mp3", nullptr}));

}  // namespace
