// The layout kept between runs: what is read back, and which values fall
// back to the program's own start.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/dpi_scale.h"
#include "model/saved_layout.h"

namespace {

namespace names = layout_names;

// A store in memory that holds any kind of value under a name.
class MemoryStore : public SettingsStore {
public:
    // A name never written reads back as a default StoredValue. LoadLayout must treat that the
    // same as any other unusable value.
    StoredValue Read(const wchar_t* name) const override {
        const auto found = values_.find(name);
        return found == values_.end() ? StoredValue{} : found->second;
    }
    // While failing_ is set, nothing is stored and false is returned. AFailedWriteIsReported
    // relies on this to make SaveLayout see a failure.
    bool WriteNumber(const wchar_t* name, std::uint32_t value) override {
        if (failing_) return false;
        values_[name] = StoredValue{StoredValue::Kind::kNumber, value, {}};
        return true;
    }
    bool WriteText(const wchar_t* name, const std::wstring& value) override {
        if (failing_) return false;
        values_[name] = StoredValue{StoredValue::Kind::kText, 0, value};
        return true;
    }
    // Reports success even while failing_ is set, and also for a name that was never there.
    bool Remove(const wchar_t* name) override {
        values_.erase(name);
        return true;
    }
    // Stores a value of a kind that neither WriteNumber nor WriteText can produce. It stands for a
    // binary or other foreign entry.
    void PutOther(const wchar_t* name) { values_[name] = StoredValue{StoredValue::Kind::kOther, 0, {}}; }
    void Fail() { failing_ = true; }
    bool Has(const wchar_t* name) const { return values_.count(name) != 0; }

private:
    std::map<std::wstring, StoredValue> values_;
    bool failing_ = false;
};

SavedLayout FullLayout() {
    SavedLayout layout;
    // A negative coordinate must survive the text round trip, so reading the window back has to
    // accept a leading minus.
    layout.window = WindowBox{-1200, 40, 300, 940};  // on a monitor left of the main one
    layout.maximised = false;
    layout.treeWidth = 260;
    layout.listHeight = 180;
    // A width of 0 is kept as a valid value, unlike the negative width among the bad cases.
    layout.columnWidths = ColumnValues{200, 0, 90, 140};  // the size column closed
    // A permutation of 0 to 3 in which each column appears once. The bad cases "repeats a column"
    // and "names column 4" break this.
    layout.columnOrder = ColumnValues{2, 0, 3, 1};
    layout.sort = SortOrder{SortColumn::kDate, true};
    // Letters outside ASCII check that the folder text is stored and read back as wide characters,
    // unchanged.
    layout.folder = L"C:\\music\\Ünïcödé 東京";
    return layout;
}

// Fields are compared one by one so that a failure names the field that differs.
void ExpectSameLayout(const SavedLayout& a, const SavedLayout& b) {
    EXPECT_EQ(a.window, b.window);
    EXPECT_EQ(a.maximised, b.maximised);
    EXPECT_EQ(a.treeWidth, b.treeWidth);
    EXPECT_EQ(a.listHeight, b.listHeight);
    EXPECT_EQ(a.columnWidths, b.columnWidths);
    EXPECT_EQ(a.columnOrder, b.columnOrder);
    EXPECT_EQ(a.sort, b.sort);
    EXPECT_EQ(a.folder, b.folder);
}

TEST(SavedLayout, ComesBackAsItWasSaved) {
    MemoryStore store;
    ASSERT_TRUE(SaveLayout(FullLayout(), store));
    ExpectSameLayout(LoadLayout(store), FullLayout());

    // The desktop itself is a folder too: an empty name.
    SavedLayout desktop;
    // An empty folder name is a real value, unlike a folder with no value, and must survive the
    // round trip as such.
    desktop.folder = L"";
    ASSERT_TRUE(SaveLayout(desktop, store));
    ExpectSameLayout(LoadLayout(store), desktop);
}

TEST(SavedLayout, AnEmptyStoreGivesTheProgramsOwnStart) {
    const MemoryStore store;
    const SavedLayout layout = LoadLayout(store);
    ExpectSameLayout(layout, SavedLayout{});
    EXPECT_TRUE(layout.maximised);
    EXPECT_EQ(layout.sort.column, SortColumn::kNone);
    EXPECT_FALSE(layout.folder.has_value());  // nothing selected, as at a first start
}

// Saving a layout whose optional values are empty must remove the names stored before. Otherwise
// LoadLayout would return the earlier values. kMaximised is not checked here, since maximised is a
// plain bool that a default layout still has.
TEST(SavedLayout, SavingWhatALayoutLacksRemovesTheOldValues) {
    MemoryStore store;
    ASSERT_TRUE(SaveLayout(FullLayout(), store));
    ASSERT_TRUE(SaveLayout(SavedLayout{}, store));
    for (const wchar_t* name : {names::kWindow, names::kTreeWidth, names::kListHeight,
                                names::kColumnWidths, names::kColumnOrder, names::kSortColumn,
                                names::kSortDescending, names::kFolder}) {
        EXPECT_FALSE(store.Has(name)) << name;
    }
    ExpectSameLayout(LoadLayout(store), SavedLayout{});
}

TEST(SavedLayout, AFailedWriteIsReported) {
    MemoryStore store;
    store.Fail();
    EXPECT_FALSE(SaveLayout(FullLayout(), store));
}

// One bad value among good ones: only that value falls back.
struct BadValue {
    const char* what;
    const wchar_t* name;
    StoredValue value;
};

std::ostream& operator<<(std::ostream& out, const BadValue& bad) {
    return out << bad.what;
}

StoredValue Text(const wchar_t* text) {
    return StoredValue{StoredValue::Kind::kText, 0, text};
}
StoredValue Number(std::uint32_t number) {
    return StoredValue{StoredValue::Kind::kNumber, number, {}};
}
StoredValue Other() {
    return StoredValue{StoredValue::Kind::kOther, 0, {}};
}

class BadLayoutValue : public ::testing::TestWithParam<BadValue> {};

// A full layout is saved first, then one name is overwritten through the store's own calls. Only
// the matching field of FullLayout is expected to revert.
TEST_P(BadLayoutValue, FallsBackAloneToTheDefault) {
    MemoryStore store;
    ASSERT_TRUE(SaveLayout(FullLayout(), store));
    const BadValue& bad = GetParam();
    if (bad.value.kind == StoredValue::Kind::kText) {
        store.WriteText(bad.name, bad.value.text);
    } else if (bad.value.kind == StoredValue::Kind::kNumber) {
        store.WriteNumber(bad.name, bad.value.number);
    } else {
        store.PutOther(bad.name);
    }

    SavedLayout expected = FullLayout();
    const SavedLayout defaults;
    const std::wstring name = bad.name;
    if (name == names::kWindow) expected.window = defaults.window;
    if (name == names::kMaximised) expected.maximised = defaults.maximised;
    if (name == names::kTreeWidth) expected.treeWidth = defaults.treeWidth;
    if (name == names::kListHeight) expected.listHeight = defaults.listHeight;
    if (name == names::kColumnWidths) expected.columnWidths = defaults.columnWidths;
    if (name == names::kColumnOrder) expected.columnOrder = defaults.columnOrder;
    // A bad column resets the whole sort, direction included, so kDate descending becomes the
    // default order.
    if (name == names::kSortColumn) expected.sort = defaults.sort;
    // A bad direction resets only descending, and the column stays kDate. So the two names fall
    // back separately.
    if (name == names::kSortDescending) expected.sort.descending = false;
    if (name == names::kFolder) expected.folder = defaults.folder;
    ExpectSameLayout(LoadLayout(store), expected);
}

// Each case breaks one rule: the wrong kind of value, the wrong count of integers, text that is
// not an integer or overflows int, or a window whose far edges come before its near ones. Others
// are a window too small or off the coordinate range, a flag other than 0 or 1, a width out of
// range, a column order that is not a permutation, sort column 4, or a folder with a line break.
// 0xFFFFFFFF stands for -1 stored as an unsigned number.
INSTANTIATE_TEST_SUITE_P(
    Values, BadLayoutValue,
    ::testing::Values(
        BadValue{"window as a number", names::kWindow, Number(5)},
        BadValue{"window of three numbers", names::kWindow, Text(L"1,2,3")},
        BadValue{"window of five numbers", names::kWindow, Text(L"1,2,3,4,5")},
        BadValue{"window with a word", names::kWindow, Text(L"10,20,x,600")},
        BadValue{"window beyond 32 bits", names::kWindow, Text(L"0,0,99999999999,600")},
        BadValue{"window upside down", names::kWindow, Text(L"800,600,0,0")},
        BadValue{"window too small", names::kWindow, Text(L"0,0,100,100")},
        BadValue{"window off the coordinate range", names::kWindow, Text(L"40000,0,40800,600")},
        BadValue{"window as binary", names::kWindow, Other()},
        BadValue{"maximised 2", names::kMaximised, Number(2)},
        BadValue{"maximised as text", names::kMaximised, Text(L"1")},
        BadValue{"tree narrower than a pane may be", names::kTreeWidth, Number(119)},
        BadValue{"tree width -1", names::kTreeWidth, Number(0xFFFFFFFF)},
        BadValue{"tree width as text", names::kTreeWidth, Text(L"300")},
        BadValue{"list height huge", names::kListHeight, Number(1u << 30)},
        BadValue{"column widths negative", names::kColumnWidths, Text(L"100,-5,100,100")},
        BadValue{"column widths too wide", names::kColumnWidths, Text(L"100,100,100,100000")},
        BadValue{"column widths of three", names::kColumnWidths, Text(L"100,100,100")},
        BadValue{"column widths empty", names::kColumnWidths, Text(L"")},
        BadValue{"column order repeats a column", names::kColumnOrder, Text(L"0,0,1,2")},
        BadValue{"column order names column 4", names::kColumnOrder, Text(L"1,2,3,4")},
        BadValue{"column order trailing comma", names::kColumnOrder, Text(L"0,1,2,3,")},
        BadValue{"sort column 4", names::kSortColumn, Number(4)},
        BadValue{"sort column as text", names::kSortColumn, Text(L"name")},
        BadValue{"sort direction 7", names::kSortDescending, Number(7)},
        BadValue{"folder as a number", names::kFolder, Number(1)},
        BadValue{"folder with a line break", names::kFolder, Text(L"C:\\music\nC:\\other")},
        BadValue{"folder as binary", names::kFolder, Other()}));

// A value of a kind the loader cannot use under every name gives exactly SavedLayout{}, just as an
// empty store does.
TEST(SavedLayout, AllValuesGarbageGiveTheWholeDefault) {
    MemoryStore store;
    for (const wchar_t* name : {names::kWindow, names::kMaximised, names::kTreeWidth,
                                names::kListHeight, names::kColumnWidths, names::kColumnOrder,
                                names::kSortColumn, names::kSortDescending, names::kFolder}) {
        store.PutOther(name);
    }
    ExpectSameLayout(LoadLayout(store), SavedLayout{});
}

struct IntegersCase {
    const wchar_t* text;
    std::optional<std::array<int, 4>> values;
};

class IntegerText : public ::testing::TestWithParam<IntegersCase> {};

TEST_P(IntegerText, ReadsExactlyFourIntegers) {
    EXPECT_EQ(ParseIntegers<4>(GetParam().text), GetParam().values);
}

// Whitespace around each number and a leading plus sign are accepted. An empty field, a trailing
// letter, another separator, a lone sign, an empty text, or a number beyond int all give nullopt.
// The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit in int.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntegerText,
    ::testing::Values(IntegersCase{L"1,2,3,4", std::array<int, 4>{1, 2, 3, 4}},
                      IntegersCase{L" -10 , +20,30 ,40 ", std::array<int, 4>{-10, 20, 30, 40}},
                      IntegersCase{L"-2147483648,2147483647,0,0",
                                   std::array<int, 4>{-2147483647 - 1, 2147483647, 0, 0}},
                      IntegersCase{L"2147483648,0,0,0", std::nullopt},
                      IntegersCase{L"1,,3,4", std::nullopt}, IntegersCase{L"1,2,3,4x", std::nullopt},
                      IntegersCase{L"1;2;3;4", std::nullopt}, IntegersCase{L"-,2,3,4", std::nullopt},
                      IntegersCase{L"", std::nullopt}));

// The output has commas without spaces and parses back to the same array. This is the same shape
// as the window and column texts kept in the store.
TEST(IntegerText, FormatsWhatItReads) {
    const std::array<int, 4> values = {-32000, 0, 7, 2147483647};
    EXPECT_EQ(FormatIntegers(values), L"-32000,0,7,2147483647");
    EXPECT_EQ(ParseIntegers<4>(FormatIntegers(values)), values);
}

struct ScaleCase {
    int value;
    int dpi;
    int scaled;
};

class DpiScale : public ::testing::TestWithParam<ScaleCase> {};

// The result is value*dpi/96 rounded half away from zero. For example, 3*144/96 = 4.5 gives 5 and
// -3 gives -5, and 106*168/96 = 185.5 gives 186. A dpi of 0 is taken as 96.
TEST_P(DpiScale, RoundsToTheNearestPixel) {
    EXPECT_EQ(ScaleToDpi(GetParam().value, GetParam().dpi), GetParam().scaled);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, DpiScale,
    ::testing::Values(ScaleCase{120, 96, 120}, ScaleCase{120, 144, 180}, ScaleCase{120, 192, 240},
                      ScaleCase{3, 144, 5},     // 4.5 rounds up
                      ScaleCase{-3, 144, -5},   // and away from zero below it
                      ScaleCase{1, 120, 1},     // 1.25
                      ScaleCase{106, 168, 186}, // 185.5
                      ScaleCase{50, 0, 50}));   // no resolution known: 96

// At each of these resolutions, scaling up and then back returns the value kept at 96. For
// example, 3 at 144 becomes 5, and 5*96/144 = 3.33 rounds back to 3.
TEST(DpiScale, SizesKeptAt96ComeBackAtAnyResolution) {
    for (const int dpi : {96, 120, 144, 168, 192, 288}) {
        for (const int value : {0, 1, 3, 119, 120, 121, 333, 4000}) {
            EXPECT_EQ(ScaleFromDpi(ScaleToDpi(value, dpi), dpi), value) << value << " at " << dpi;
        }
    }
}

}  // namespace
