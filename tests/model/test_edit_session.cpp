// The edit session: what the panel shows for several files, what the
// user's edits mean, and what each file's tags become.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/edit_session.h"

namespace {

// Short names, so that the tables below read as a tag and a field.
constexpr TagKind V1 = TagKind::V1;
constexpr TagKind V2 = TagKind::V2;

// Turns a tag and a field into an index of FileTags::values and of the panel's texts. The loop in
// ThreeFiles shows that the ID3v1 indices are the first kV1FieldTotal.
std::size_t I(TagKind tag, Field field) {
    return PanelFieldIndex(tag, field);
}

// A file with both tags, its fields empty.
FileTags Tagged(const std::string& path) {
    FileTags tags;
    tags.path = path;
    tags.hasV1 = tags.hasV2 = true;
    // A blank genre is a single space in these tests, so even an empty file holds a space in its
    // genre fields rather than an empty text.
    tags.values[I(V1, Field::Genre)] = " ";
    tags.values[I(V2, Field::Genre)] = " ";
    return tags;
}

// Takes the tags by value and returns the changed copy, so calls chain as file = With(file, ...).
FileTags With(FileTags tags, TagKind tag, Field field, const std::string& value) {
    tags.values[I(tag, field)] = value;
    return tags;
}

// Three files: the same album and ID3v2 artist, different titles; the
// third has no ID3v1 tag.
std::vector<FileTags> ThreeFiles() {
    std::vector<FileTags> files;
    const char* titles[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
        FileTags file = Tagged(std::string("song") + std::to_string(i) + ".mp3");
        for (const TagKind tag : {V1, V2}) {
            file = With(file, tag, Field::Title, titles[i]);
            file = With(file, tag, Field::Album, "Album");
        }
        // Only ID3v2 gets an artist and only ID3v1 gets a year. The second file's ID3v2 genre
        // differs from the others' only in letter case.
        file = With(file, V2, Field::Artist, "Band");
        file = With(file, V1, Field::Year, "2001");
        file = With(file, V2, Field::Genre, i == 1 ? "rock" : "Rock");
        files.push_back(file);
    }
    // The third file loses its ID3v1 tag: its ID3v1 fields go back to empty, and its genre goes
    // back to the blank space.
    files[2].hasV1 = false;
    for (std::size_t f = 0; f < kV1FieldTotal; ++f)
        files[2].values[f] = f == I(V1, Field::Genre) ? " " : "";
    return files;
}

// The controls' texts as the panel shows a session: the common texts,
// empty for "different values".
FieldTexts ShownTexts(const EditSession& session) {
    FieldTexts texts;
    for (std::size_t i = 0; i < kPanelFieldCount; ++i) texts[i] = session.Shown(i).text;
    return texts;
}

}  // namespace

TEST(EditSession, ShowsCommonTextsDifferentValuesAndThreeStateBoxes) {
    const EditSession session(ThreeFiles());
    // Two of the three files have ID3v1, so that box is mixed; all three have ID3v2, so that box
    // is checked.
    EXPECT_EQ(session.ShownBox(V1), BoxState::kMixed);
    EXPECT_EQ(session.ShownBox(V2), BoxState::kChecked);
    struct Expected {
        TagKind tag;
        Field field;
        bool same;
        const char* text;
    };
    const Expected cases[] = {
        {V1, Field::Title, false, ""},
        {V1, Field::Album, true, "Album"},
        // Only the files that have the tag count: the third has no ID3v1 year.
        {V1, Field::Year, true, "2001"},
        {V1, Field::Comment, true, ""},
        {V2, Field::Title, false, ""},
        {V2, Field::Artist, true, "Band"},
        // Texts are compared as the files hold them.
        {V2, Field::Genre, false, ""},
        {V2, Field::Url, true, ""},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(I(c.tag, c.field));
        EXPECT_EQ(session.Shown(I(c.tag, c.field)).same, c.same);
        EXPECT_EQ(session.Shown(I(c.tag, c.field)).text, c.text);
    }
    // Both files have both tags, so the ID3v1 box is checked.
    const EditSession none({Tagged("a.mp3"), Tagged("b.mp3")});
    EXPECT_EQ(none.ShownBox(V1), BoxState::kChecked);
    FileTags bare;
    bare.values[I(V1, Field::Genre)] = bare.values[I(V2, Field::Genre)] = " ";
    // bare never sets hasV1 or hasV2, and the ID3v2 box then shows unchecked.
    EXPECT_EQ(EditSession({bare, bare}).ShownBox(V2), BoxState::kUnchecked);
}

TEST(EditSession, TellsWhatTheUserDidToEachField) {
    EditSession session(ThreeFiles());
    FieldTexts now = ShownTexts(session);
    // Records the texts as the controls hold them. Nothing has been typed since, so with the boxes
    // as shown there is no change.
    session.NoteShownTexts(now);
    EXPECT_FALSE(session.HasChanges(now, BoxState::kMixed, BoxState::kChecked));

    struct Case {
        const char* name;
        TagKind tag;
        Field field;
        const char* typed;
        FieldAction action;
    };
    // An empty control over files that differ keeps each file's text, while emptying a text all
    // files share clears it. Any typed text, the blank genre included, sets the field.
    const Case cases[] = {
        {"different_values_left_empty", V2, Field::Title, "", FieldAction::kKeep},
        {"typed_over_different_values", V2, Field::Title, "New", FieldAction::kSet},
        {"common_text_emptied", V2, Field::Artist, "", FieldAction::kClear},
        {"common_text_changed", V1, Field::Album, "Other", FieldAction::kSet},
        {"common_empty_text_filled", V2, Field::Url, "http://x/", FieldAction::kSet},
        {"blank_genre_picked_over_different", V2, Field::Genre, " ", FieldAction::kSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldTexts typed = now;
        typed[I(c.tag, c.field)] = c.typed;
        const SessionEdits edits = session.EditsFrom(typed, BoxState::kMixed, BoxState::kChecked);
        EXPECT_EQ(edits.fields[I(c.tag, c.field)].action, c.action);
        if (c.action == FieldAction::kSet) {
            EXPECT_EQ(edits.fields[I(c.tag, c.field)].text, c.typed);
        }
        // Only the edited field may change; every other field must stay kept.
        for (std::size_t other = 0; other < kPanelFieldCount; ++other) {
            if (other != I(c.tag, c.field)) {
                EXPECT_EQ(edits.fields[other].action, FieldAction::kKeep);
            }
        }
        // Changes is true exactly when the one edited field was not kept, given that the boxes are
        // as shown.
        EXPECT_EQ(edits.Changes(), c.action != FieldAction::kKeep);
    }
}

TEST(EditSession, AGenreShownInTheListsLetterCaseIsUnchanged) {
    FileTags file = With(Tagged("a.mp3"), V2, Field::Genre, "rock");
    EditSession session({file});
    FieldTexts now = ShownTexts(session);
    // The panel may show a genre in the list's letter case. Noted that way it is not a change, yet
    // picking the blank genre afterwards still clears the field.
    now[I(V2, Field::Genre)] = "Rock";  // the list's own entry
    session.NoteShownTexts(now);
    EXPECT_FALSE(session.HasChanges(now, BoxState::kChecked, BoxState::kChecked));
    now[I(V2, Field::Genre)] = " ";
    EXPECT_EQ(session.EditsFrom(now, BoxState::kChecked, BoxState::kChecked)
                  .fields[I(V2, Field::Genre)]
                  .action,
              FieldAction::kClear);
}

struct BoxCase {
    const char* name;
    BoxState shown;
    std::vector<BoxState> clicks;  // the states after each click
};

class TagBoxClicks : public ::testing::TestWithParam<BoxCase> {};

TEST_P(TagBoxClicks, CycleThroughIndeterminateOnlyWhenItWasShown) {
    std::vector<FileTags> files = {Tagged("a.mp3"), Tagged("b.mp3")};
    // Taking hasV1 away from the first file only gives a mixed box; taking it from both gives an
    // unchecked one.
    if (GetParam().shown != BoxState::kChecked) files[0].hasV1 = false;
    if (GetParam().shown == BoxState::kUnchecked) files[1].hasV1 = false;
    const EditSession session(files);
    ASSERT_EQ(session.ShownBox(V1), GetParam().shown);
    BoxState state = GetParam().shown;
    // AfterClick goes back and forth between checked and unchecked. Only a box first shown mixed
    // passes through mixed again: mixed, checked, unchecked, mixed, checked.
    for (const BoxState expected : GetParam().clicks) {
        state = session.AfterClick(V1, state);
        EXPECT_EQ(state, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shown, TagBoxClicks,
    ::testing::Values(
        BoxCase{"checked", BoxState::kChecked, {BoxState::kUnchecked, BoxState::kChecked}},
        BoxCase{"unchecked", BoxState::kUnchecked, {BoxState::kChecked, BoxState::kUnchecked}},
        BoxCase{"mixed",
                BoxState::kMixed,
                {BoxState::kChecked, BoxState::kUnchecked, BoxState::kMixed, BoxState::kChecked}}),
    [](const ::testing::TestParamInfo<BoxCase>& param) { return std::string(param.param.name); });

TEST(EditSession, BoxesSayWhatBecomesOfEachFilesTag) {
    const EditSession session(ThreeFiles());
    const FieldTexts now = ShownTexts(session);
    struct Case {
        BoxState box;
        TagAction action;
        std::vector<bool> hasV1After;
    };
    const Case cases[] = {
        {BoxState::kMixed, TagAction::kKeep, {true, true, false}},
        {BoxState::kChecked, TagAction::kAdd, {true, true, true}},
        {BoxState::kUnchecked, TagAction::kRemove, {false, false, false}},
    };
    for (const Case& c : cases) {
        const SessionEdits edits = session.EditsFrom(now, c.box, BoxState::kChecked);
        EXPECT_EQ(edits.v1, c.action);
        for (std::size_t f = 0; f < 3; ++f) {
            const FileTags after = ApplyEdits(session.files()[f], edits);
            EXPECT_EQ(after.hasV1, c.hasV1After[f]) << f;
            // No file's own title goes to another.
            if (after.hasV1 && session.files()[f].hasV1) {
                EXPECT_EQ(after.values[I(V1, Field::Title)],
                          session.files()[f].values[I(V1, Field::Title)]);
            }
        }
    }
    // A new tag holds what the panel shows: the texts the files that have
    // the tag share, nothing where they differ.
    const FileTags added =
        ApplyEdits(session.files()[2], session.EditsFrom(now, BoxState::kChecked, BoxState::kChecked));
    EXPECT_EQ(added.values[I(V1, Field::Album)], "Album");
    EXPECT_EQ(added.values[I(V1, Field::Year)], "2001");
    EXPECT_EQ(added.values[I(V1, Field::Title)], "");
    // A box checked over files that all have the tag changes nothing.
    EXPECT_EQ(session.EditsFrom(now, BoxState::kMixed, BoxState::kChecked).v2, TagAction::kKeep);
}

TEST(ApplyEdits, WritesTheEditedFieldsOnlyToTheFilesThatHaveTheTag) {
    const EditSession session(ThreeFiles());
    FieldTexts now = ShownTexts(session);
    now[I(V1, Field::Album)] = "New Album";
    now[I(V2, Field::Title)] = "";  // different values, left alone
    now[I(V2, Field::Comment)] = "Shared comment";
    const SessionEdits edits = session.EditsFrom(now, BoxState::kMixed, BoxState::kChecked);
    for (const FileTags& file : session.files()) {
        SCOPED_TRACE(file.path);
        // The new album reaches only files with ID3v1, so the third file keeps an empty text. The
        // comment reaches every file's ID3v2 tag.
        const FileTags after = ApplyEdits(file, edits);
        EXPECT_EQ(after.hasV1, file.hasV1);
        EXPECT_EQ(after.values[I(V1, Field::Album)], file.hasV1 ? "New Album" : "");
        EXPECT_EQ(after.values[I(V2, Field::Title)], file.values[I(V2, Field::Title)]);
        EXPECT_EQ(after.values[I(V2, Field::Comment)], "Shared comment");
        for (const Field field : {Field::Artist, Field::Genre, Field::Url}) {
            EXPECT_EQ(after.values[I(V2, field)], file.values[I(V2, field)]);
        }
    }
}

TEST(ApplyEdits, AGenreInAnotherLetterCaseStaysAsTheFileHasIt) {
    const EditSession session(ThreeFiles());
    FieldTexts now = ShownTexts(session);
    now[I(V2, Field::Genre)] = "Rock";
    const SessionEdits edits = session.EditsFrom(now, BoxState::kMixed, BoxState::kChecked);
    // The second file's genre equals the typed one except for letter case, so it keeps its own
    // spelling; the first file already held the typed spelling.
    EXPECT_EQ(ApplyEdits(session.files()[1], edits).values[I(V2, Field::Genre)], "rock");
    EXPECT_EQ(ApplyEdits(session.files()[0], edits).values[I(V2, Field::Genre)], "Rock");
}

TEST(CheckTypedValues, GivesTheEngineMessageOfTheFirstRefusedValue) {
    const EditSession session(ThreeFiles());
    struct Case {
        TagKind tag;
        Field field;
        const char* typed;
        const char* message;
    };
    // Years are refused at any length other than 4 characters or with a non-digit, and tracks are
    // refused with a non-digit. An accepted value gives an empty message.
    const Case cases[] = {
        {V1, Field::Year, "199", "The Year tag must be 4 letters!"},
        {V1, Field::Year, "20a6", "The year tag can only include digital number!"},
        {V1, Field::Track, "1x", "The track tag can only include digital number!"},
        {V2, Field::Year, "12345", "The YEAR tag must be 4 letters!"},
        {V2, Field::Year, "2010", ""},
        {V1, Field::Track, "7", ""},
    };
    for (const Case& c : cases) {
        FieldTexts now = ShownTexts(session);
        now[I(c.tag, c.field)] = c.typed;
        EXPECT_EQ(CheckTypedValues(session.EditsFrom(now, BoxState::kMixed, BoxState::kChecked)),
                  c.message)
            << c.typed;
    }
}

TEST(MarkCopied, ShowsEachFilesOwnCopyAndWritesIt) {
    std::vector<FileTags> files;
    for (const char* title : {"First", "Second"}) {
        FileTags file = Tagged(std::string(title) + ".mp3");
        file = With(file, V1, Field::Title, title);
        file = With(file, V1, Field::Album, "Same Album");
        file = With(file, V1, Field::Track, "3");
        file = With(file, V2, Field::Track, "3/12");
        file = With(file, V2, Field::Artist, "Kept Artist");
        files.push_back(file);
    }
    EditSession session(files);
    const FieldTexts before = ShownTexts(session);
    // Copies each file's ID3v1 texts into the panel's ID3v2 fields. The titles differ, so that
    // field shows different values, while the shared album shows as one text.
    session.MarkCopied(V2, before, BoxState::kChecked, BoxState::kChecked);
    EXPECT_FALSE(session.Shown(I(V2, Field::Title)).same);
    EXPECT_EQ(session.Shown(I(V2, Field::Album)).text, "Same Album");
    // The same track number as ID3v1 holds adds nothing; an empty ID3v1
    // artist does not empty the ID3v2 one.
    EXPECT_EQ(session.Shown(I(V2, Field::Track)).text, "3/12");
    EXPECT_EQ(session.Shown(I(V2, Field::Artist)).text, "Kept Artist");

    FieldTexts now = ShownTexts(session);
    now[I(V2, Field::Album)] = "Typed Album";  // typed after the copy: the typed text wins
    const SessionEdits edits = session.EditsFrom(now, BoxState::kChecked, BoxState::kChecked);
    // The title, untouched after the copy, is written as each file's own ID3v1 title; the album,
    // typed over, is set as typed.
    EXPECT_EQ(edits.fields[I(V2, Field::Title)].action, FieldAction::kCopy);
    EXPECT_EQ(edits.fields[I(V2, Field::Album)].action, FieldAction::kSet);
    EXPECT_TRUE(edits.Changes());
    for (const FileTags& file : files) {
        const FileTags after = ApplyEdits(file, edits);
        EXPECT_EQ(after.values[I(V2, Field::Title)], file.values[I(V1, Field::Title)]);
        EXPECT_EQ(after.values[I(V2, Field::Album)], "Typed Album");
        EXPECT_EQ(after.values[I(V2, Field::Artist)], "Kept Artist");
    }
}

TEST(MarkCopied, CopiesFromID3v2AsTheBlockStoresThem) {
    FileTags file = Tagged("a.mp3");
    file = With(file, V2, Field::Title, std::string(40, 't'));
    file = With(file, V2, Field::Track, "4/9");
    file = With(file, V2, Field::Genre, "Chiptune");  // not in the ID3v1 table
    FileTags noV2 = With(Tagged("b.mp3"), V1, Field::Title, "Own");
    noV2.hasV2 = false;
    EditSession session({file, noV2});
    // Copies into ID3v1 with the ID3v2 box shown mixed, since the second file has no ID3v2 tag.
    session.MarkCopied(V1, ShownTexts(session), BoxState::kChecked, BoxState::kMixed);
    const SessionEdits edits =
        session.EditsFrom(ShownTexts(session), BoxState::kChecked, BoxState::kMixed);
    const FileTags after = ApplyEdits(file, edits);
    // The ID3v1 title holds 30 characters, so the 40 become 30. The track keeps its number before
    // the slash, and a genre outside the ID3v1 table becomes the blank one.
    EXPECT_EQ(after.values[I(V1, Field::Title)], std::string(30, 't'));
    EXPECT_EQ(after.values[I(V1, Field::Track)], "4");
    EXPECT_EQ(after.values[I(V1, Field::Genre)], " ");
    // A file without an ID3v2 tag has nothing to copy: it keeps its own.
    EXPECT_EQ(ApplyEdits(noV2, edits).values[I(V1, Field::Title)], "Own");
}

TEST(MarkCopied, BothWaysTheLastCopyTakesTheFirstOnesResult) {
    FileTags file = With(Tagged("a.mp3"), V2, Field::Title, std::string(35, 'x'));
    file = With(file, V1, Field::Title, "old v1");
    EditSession session({file});
    // First ID3v1 takes the 35-character ID3v2 title cut to 30, then ID3v2 copies from ID3v1. The
    // expectations show that ID3v2 ends with its own 35 characters.
    session.MarkCopied(V1, ShownTexts(session), BoxState::kChecked, BoxState::kChecked);
    session.MarkCopied(V2, ShownTexts(session), BoxState::kChecked, BoxState::kChecked);
    const FileTags after = ApplyEdits(
        file, session.EditsFrom(ShownTexts(session), BoxState::kChecked, BoxState::kChecked));
    // ID3v2 took ID3v1's copy of itself, cut to 30 characters, as the
    // buttons move the texts in the panel.
    EXPECT_EQ(after.values[I(V1, Field::Title)], std::string(30, 'x'));
    EXPECT_EQ(after.values[I(V2, Field::Title)], std::string(35, 'x'));
}

// Files of the session renamed or deleted while the panel shows them.
TEST(EditSession, GoesOnWithARenamedFileAndWithoutADeletedOne) {
    EditSession session(ThreeFiles());
    FieldTexts typed = ShownTexts(session);
    session.NoteShownTexts(typed);
    typed[I(V2, Field::Artist)] = "Other band";
    typed[I(V2, Field::Title)] = "";  // "different values" left as it is

    // Rename comes before drop. Index 1 is the second file, and once index 0 is dropped it moves
    // to the front.
    session.RenameFile(1, "renamed.mp3");
    session.DropFile(0);
    ASSERT_EQ(session.size(), 2u);
    EXPECT_EQ(session.files()[0].path, "renamed.mp3");
    EXPECT_EQ(session.files()[1].path, "song2.mp3");
    // What the fields showed, and the user's edit, hold for the files left.
    EXPECT_FALSE(session.Shown(I(V2, Field::Title)).same);
    // The texts noted before the changes still decide each field: for both remaining files the
    // title stays kept and the artist is set.
    const SessionEdits edits = session.EditsFrom(typed, BoxState::kMixed, BoxState::kChecked);
    for (const FileTags& file : session.files()) {
        const FileTags after = ApplyEdits(file, edits);
        EXPECT_EQ(after.values[I(V2, Field::Artist)], "Other band") << file.path;
        EXPECT_EQ(after.values[I(V2, Field::Title)], file.values[I(V2, Field::Title)]) << file.path;
    }
    session.DropFile(7);  // no such file: nothing happens
    EXPECT_EQ(session.size(), 2u);
}
