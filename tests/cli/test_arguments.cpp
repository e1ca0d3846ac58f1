/*
 * Tests for the command-line front end. SplitSetArguments is called directly, while usage errors,
 * version and help run through tool_fixtures::Tool, whose ToolRun holds the exit status, stdout
 * and stderr. The parameterized Usage suite fixes the shape every usage error shares: status 2, an
 * empty stdout, and exactly one stderr line that starts with the tool's name. The last test covers
 * turning UTF-16 argv into UTF-8 strings.
 */
#include <gtest/gtest.h>

#include "cli/arguments.h"
#include "cli/wide_arguments.h"
#include "quendra_version.h"
#include "tool_fixtures.h"

using tool_fixtures::ToolRun;
using tool_fixtures::Tool;

TEST(SetArguments, AssignmentsAndFilesInAnyOrder) {
    // Assignments and files may be mixed in any order. Only the first '=' splits an assignment, so
    // "Song=1" keeps its own '='. Hyphenated and underscored field names are both accepted, and an
    // empty value still counts as an assignment. Words without '=' stay files in their given
    // order, even "v1.mp3" and a bare "v2.title".
    const SetArguments split = SplitSetArguments(
        {"a.mp3", "v2.title=Song=1", "v1.year=1999", "v1.mp3", "v2.orig-artist=X",
         "v2.encoded_by=", "b.mp3", "v2.title"});
    ASSERT_EQ(split.assignments.size(), 4u);
    EXPECT_EQ(split.assignments[0].kind, TagKind::V2);
    EXPECT_EQ(split.assignments[0].field, Field::Title);
    EXPECT_EQ(split.assignments[0].value, "Song=1");
    EXPECT_EQ(split.assignments[1].kind, TagKind::V1);
    EXPECT_EQ(split.assignments[1].field, Field::Year);
    EXPECT_EQ(split.assignments[2].field, Field::OrigArtist);
    EXPECT_EQ(split.assignments[3].field, Field::EncodedBy);
    EXPECT_EQ(split.assignments[3].value, "");
    EXPECT_EQ(split.files, (std::vector<std::string>{"a.mp3", "v1.mp3", "b.mp3", "v2.title"}));
}

TEST(SetArguments, FieldsTheTagLacksAreRefused) {
    // Each word pairs a tag with a field it cannot take: fields ID3v1 lacks, a misspelled name,
    // and an empty field name. Each must throw a UsageError that mentions "unknown field";
    // returning normally is reported as a failure.
    for (const char* argument : {"v1.composer=X", "v1.url=X", "v2.titel=X", "v2.=X"}) {
        try {
            SplitSetArguments({argument, "a.mp3"});
            ADD_FAILURE() << argument << " was accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(e.message.find("unknown field"), std::string::npos) << e.message;
        }
    }
}

struct UsageCase {
    std::vector<std::string> arguments;
    const char* errorPart;
};

class Usage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(Usage, RefusedWithOneLineAndStatus2) {
    const ToolRun run = Tool(GetParam().arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(GetParam().errorPart), std::string::npos) << run.err;
    // rfind starting at position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(run.err.rfind("quendra-tag: ", 0), 0u) << run.err;
    // The first newline being the last character proves the error is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Tool, Usage,
    ::testing::Values(UsageCase{{}, "subcommand"}, UsageCase{{"list", "a.mp3"}, "list"},
                      UsageCase{{"set", "a.mp3"}, "nothing to set"},
                      UsageCase{{"set", "v2.title=X"}, "no file"},
                      UsageCase{{"set", "v1.genre=Rokk", "a.mp3"}, "not an ID3v1 genre"},
                      UsageCase{{"show", "--yaml", "a.mp3"}, "--yaml"},
                      UsageCase{{"show", "--json"}, "no file"},
                      UsageCase{{"strip", "v1"}, "no file"},
                      UsageCase{{"copy", "sideways", "a.mp3"}, "sideways"},
                      UsageCase{{"copy", "to-v2"}, "no file"}));

TEST(Tool, VersionAndHelp) {
    const ToolRun version = Tool({"--version"});
    EXPECT_EQ(version.status, 0);
    // QUENDRA_VERSION is pasted into the literal here, so the version output must match it
    // exactly.
    EXPECT_EQ(version.out, "quendra-tag " QUENDRA_VERSION "\n");

    const ToolRun help = Tool({"--help"});
    EXPECT_EQ(help.status, 0);
    // Help must list the subcommands and also field names in their underscored form.
    for (const char* word : {"show", "set", "strip", "copy", "--version", "orig_artist"}) {
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    }
    const ToolRun setHelp = Tool({"set", "--help"});
    EXPECT_EQ(setHelp.status, 0);
    EXPECT_NE(setHelp.out.find("v2.FIELD=VALUE"), std::string::npos) << setHelp.out;
}

TEST(WideArguments, Utf16BecomesUtf8) {
    EXPECT_EQ(WideToUtf8(L"plain"), "plain");
    EXPECT_EQ(WideToUtf8(std::wstring{0x00E9, 0x6F22}), "\xC3\xA9\xE6\xBC\xA2");
    // A surrogate pair is one character of four bytes.
    EXPECT_EQ(WideToUtf8(std::wstring{0xD83C, 0xDFB5}), "\xF0\x9F\x8E\xB5");
    // An unpaired surrogate cannot be UTF-8: it becomes U+FFFD.
    EXPECT_EQ(WideToUtf8(std::wstring{L'a', 0xD83C, L'b'}), "a\xEF\xBF\xBD" "b");

    const wchar_t* argv[] = {L"quendra-tag.exe", L"show", L"\x00FC.mp3"};
    // The expected vector holds no program path: argv[0] is dropped and only the remaining
    // arguments are converted.
    EXPECT_EQ(Utf8Arguments(3, argv), (std::vector<std::string>{"show", "\xC3\xBC.mp3"}));
}
