// The rows of a folder and their order: the shell's order until the user
// sorts, sorting by each column both ways, rows that arrive while sorted or
// while a sort runs, and sorts that come too late.
#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "model/folder_model.h"

namespace {

// The shell's logical comparison is Windows' own; here plain text order.
int PlainCompare(const wchar_t* a, const wchar_t* b) {
    return std::wcscmp(a, b);
}

struct TestFile {
    const wchar_t* name;
    const wchar_t* type;
    FileFacts facts;
};

FileFacts File(std::uint64_t size, std::uint64_t lastWrite) {
    return FileFacts{true, false, size, lastWrite};
}

// In the shell's order. A row whose facts could not be read and a
// directory have no size; the unread one has no date either.
const std::vector<TestFile> kFiles = {
    {L"b.mp3", L"MP3", File(2000, 300)},
    {L"a.txt", L"Text", File(10, 100)},
    {L"c.mp3", L"MP3", File(10, 200)},
    {L"d.lnk", L"Shortcut", FileFacts{}},
    {L"e", L"Folder", FileFacts{true, true, 4096, 250}},
};

class FolderModelTest : public ::testing::Test {
  protected:
    FolderModelTest()
        : model_(&PlainCompare,
                 [this](std::size_t row) { return types_.at(model_.row(row).name); }) {}

    void Add(const std::vector<TestFile>& files) {
        std::vector<FolderRow> rows;
        for (const TestFile& file : files) {
            types_[file.name] = file.type;
            rows.push_back(FolderRow{file.name, file.facts});
        }
        model_.Append(std::move(rows));
    }

    void SortNow(SortOrder order) {
        const auto job = model_.RequestSort(order);
        ASSERT_TRUE(model_.ApplySort(*job, job->Run()));
    }

    std::vector<std::wstring> Shown() const {
        std::vector<std::wstring> names;
        for (std::size_t view = 0; view < model_.shownCount(); ++view) {
            names.push_back(model_.row(model_.RowAt(view)).name);
        }
        return names;
    }

    // The row that shows `name`, wherever it is.
    std::size_t RowNamed(const std::wstring& name) const {
        for (std::size_t row = 0; row < model_.size(); ++row) {
            if (model_.row(row).name == name && !model_.removed(row)) return row;
        }
        return model_.size();
    }

    void Rename(const std::wstring& from, const std::wstring& to, FileFacts facts) {
        types_[to] = types_[from];
        ASSERT_TRUE(model_.Replace(RowNamed(from), FolderRow{to, facts}));
    }

    std::map<std::wstring, std::wstring> types_;
    FolderModel model_;
};

using Names = std::vector<std::wstring>;

TEST_F(FolderModelTest, ShowsTheShellsOrderUntilSorted) {
    Add({kFiles[0], kFiles[1]});
    Add({kFiles[2]});
    EXPECT_EQ(Shown(), (Names{L"b.mp3", L"a.txt", L"c.mp3"}));
    EXPECT_EQ(model_.shownOrder().column, SortColumn::kNone);
    EXPECT_EQ(model_.ViewOf(2), 2u);
    EXPECT_FALSE(model_.ViewOf(3).has_value());
}

struct SortCase {
    SortColumn column;
    bool descending;
    Names shown;
};

class SortByColumn : public FolderModelTest, public ::testing::WithParamInterface<SortCase> {};

// Equal keys stay in name order, whichever the direction.
TEST_P(SortByColumn, OrdersTheRowsAndTellsWhereEachOneIs) {
    Add(kFiles);
    SortNow(SortOrder{GetParam().column, GetParam().descending});
    EXPECT_EQ(Shown(), GetParam().shown);
    EXPECT_EQ(model_.shownOrder(), (SortOrder{GetParam().column, GetParam().descending}));
    for (std::size_t view = 0; view < model_.size(); ++view) {
        EXPECT_EQ(model_.ViewOf(model_.RowAt(view)), view);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Columns, SortByColumn,
    ::testing::Values(
        SortCase{SortColumn::kName, false, {L"a.txt", L"b.mp3", L"c.mp3", L"d.lnk", L"e"}},
        SortCase{SortColumn::kName, true, {L"e", L"d.lnk", L"c.mp3", L"b.mp3", L"a.txt"}},
        // No size first; sizes by bytes; equal sizes by name.
        SortCase{SortColumn::kSize, false, {L"d.lnk", L"e", L"a.txt", L"c.mp3", L"b.mp3"}},
        SortCase{SortColumn::kSize, true, {L"b.mp3", L"a.txt", L"c.mp3", L"d.lnk", L"e"}},
        SortCase{SortColumn::kType, false, {L"e", L"b.mp3", L"c.mp3", L"d.lnk", L"a.txt"}},
        SortCase{SortColumn::kType, true, {L"a.txt", L"d.lnk", L"b.mp3", L"c.mp3", L"e"}},
        // No date first; dates by time.
        SortCase{SortColumn::kDate, false, {L"d.lnk", L"a.txt", L"c.mp3", L"e", L"b.mp3"}},
        SortCase{SortColumn::kDate, true, {L"b.mp3", L"e", L"c.mp3", L"a.txt", L"d.lnk"}}));

TEST_F(FolderModelTest, ASecondClickReversesAndAnotherColumnStartsAscending) {
    const struct {
        SortColumn clicked;
        SortOrder after;
    } clicks[] = {
        {SortColumn::kName, {SortColumn::kName, false}},
        {SortColumn::kName, {SortColumn::kName, true}},
        {SortColumn::kName, {SortColumn::kName, false}},
        {SortColumn::kDate, {SortColumn::kDate, false}},
        {SortColumn::kDate, {SortColumn::kDate, true}},
        {SortColumn::kSize, {SortColumn::kSize, false}},
    };
    for (const auto& click : clicks) {
        const SortOrder next = model_.OrderAfterClickOn(click.clicked);
        EXPECT_EQ(next, click.after);
        model_.RequestSort(next);
        // A second click before the first sort is applied reverses too.
        EXPECT_EQ(model_.requestedOrder(), click.after);
    }
}

TEST_F(FolderModelTest, RowsArrivingWhileSortedTakeTheirPlaces) {
    Add({kFiles[0], kFiles[4]});
    SortNow(SortOrder{SortColumn::kName, true});
    Add({kFiles[1], kFiles[3]});
    Add({kFiles[2]});
    EXPECT_EQ(Shown(), (Names{L"e", L"d.lnk", L"c.mp3", L"b.mp3", L"a.txt"}));
}

TEST_F(FolderModelTest, RowsArrivingDuringASortArePlacedWhenItIsApplied) {
    Add({kFiles[0], kFiles[1], kFiles[2]});
    const auto job = model_.RequestSort(SortOrder{SortColumn::kSize, false});
    EXPECT_TRUE(model_.sortPending());
    Add({kFiles[3], kFiles[4]});
    // Until the sort is applied, new rows follow the order shown.
    EXPECT_EQ(Shown(), (Names{L"b.mp3", L"a.txt", L"c.mp3", L"d.lnk", L"e"}));
    ASSERT_TRUE(model_.ApplySort(*job, job->Run()));
    EXPECT_FALSE(model_.sortPending());
    EXPECT_EQ(Shown(), (Names{L"d.lnk", L"e", L"a.txt", L"c.mp3", L"b.mp3"}));
}

TEST_F(FolderModelTest, ASortThatComesTooLateChangesNothing) {
    Add(kFiles);
    const auto older = model_.RequestSort(SortOrder{SortColumn::kName, false});
    const auto newer = model_.RequestSort(SortOrder{SortColumn::kName, true});
    EXPECT_FALSE(model_.ApplySort(*older, older->Run()));
    EXPECT_EQ(model_.shownOrder().column, SortColumn::kNone);

    // Another folder came before the sort's result.
    model_.Clear();
    Add({kFiles[1], kFiles[0]});
    EXPECT_FALSE(model_.ApplySort(*newer, newer->Run()));
    // The order asked for holds for the new folder's rows.
    EXPECT_EQ(model_.shownOrder(), (SortOrder{SortColumn::kName, true}));
    EXPECT_EQ(Shown(), (Names{L"b.mp3", L"a.txt"}));
}

TEST_F(FolderModelTest, AnotherFolderKeepsTheOrderTheUserChose) {
    Add({kFiles[0], kFiles[1]});
    SortNow(SortOrder{SortColumn::kType, false});
    model_.Clear();
    EXPECT_EQ(model_.size(), 0u);
    EXPECT_EQ(model_.shownCount(), 0u);
    Add({kFiles[1], kFiles[3], kFiles[2]});
    EXPECT_EQ(Shown(), (Names{L"c.mp3", L"d.lnk", L"a.txt"}));
}

// Files that change while the folder is shown: a removed row leaves the view
// and no other row changes its index; a renamed or changed row takes its
// place in the order shown.
TEST_F(FolderModelTest, RemovedRowsLeaveTheViewAndTheOthersKeepTheirIndexes) {
    Add(kFiles);
    const std::size_t c = RowNamed(L"c.mp3");
    ASSERT_TRUE(model_.Remove(RowNamed(L"a.txt")));
    EXPECT_FALSE(model_.Remove(1));  // gone already
    EXPECT_EQ(model_.size(), 5u);
    EXPECT_EQ(model_.shownCount(), 4u);
    EXPECT_EQ(Shown(), (Names{L"b.mp3", L"c.mp3", L"d.lnk", L"e"}));
    EXPECT_EQ(RowNamed(L"c.mp3"), c);
    EXPECT_FALSE(model_.ViewOf(1).has_value());
    // Sorted, and with more rows arriving, the removed one stays out.
    SortNow(SortOrder{SortColumn::kName, true});
    Add({TestFile{L"f.mp3", L"MP3", File(1, 1)}});
    EXPECT_EQ(Shown(), (Names{L"f.mp3", L"e", L"d.lnk", L"c.mp3", L"b.mp3"}));
    EXPECT_EQ(model_.FindName(0, [](const std::wstring& name) { return name == L"a.txt"; }),
              std::nullopt);
}

TEST_F(FolderModelTest, ARenamedRowTakesItsPlaceInTheOrderShown) {
    Add(kFiles);
    // In the shell's order a renamed file stays where it was.
    Rename(L"a.txt", L"z.txt", File(10, 100));
    EXPECT_EQ(Shown(), (Names{L"b.mp3", L"z.txt", L"c.mp3", L"d.lnk", L"e"}));
    SortNow(SortOrder{SortColumn::kName, false});
    Rename(L"z.txt", L"0.txt", File(10, 100));
    EXPECT_EQ(Shown(), (Names{L"0.txt", L"b.mp3", L"c.mp3", L"d.lnk", L"e"}));
    // A file that grew moves when sorted by size.
    SortNow(SortOrder{SortColumn::kSize, false});
    EXPECT_EQ(Shown(), (Names{L"d.lnk", L"e", L"0.txt", L"c.mp3", L"b.mp3"}));
    Rename(L"c.mp3", L"c.mp3", File(5000, 200));
    EXPECT_EQ(Shown(), (Names{L"d.lnk", L"e", L"0.txt", L"b.mp3", L"c.mp3"}));
}

TEST_F(FolderModelTest, ChangesWhileASortRunsAreInItsResult) {
    Add(kFiles);
    const auto job = model_.RequestSort(SortOrder{SortColumn::kName, false});
    // The job has the old names; the rows change before it is applied.
    Rename(L"a.txt", L"x.txt", File(10, 100));
    ASSERT_TRUE(model_.Remove(RowNamed(L"d.lnk")));
    ASSERT_TRUE(model_.ApplySort(*job, job->Run()));
    EXPECT_EQ(Shown(), (Names{L"b.mp3", L"c.mp3", L"e", L"x.txt"}));
}

TEST_F(FolderModelTest, FindsANameFromAPositionOnAndWrapsAround) {
    Add(kFiles);
    SortNow(SortOrder{SortColumn::kName, false});
    const auto startsWithC = [](const std::wstring& name) { return name[0] == L'c'; };
    EXPECT_EQ(model_.FindName(0, startsWithC), 2u);
    EXPECT_EQ(model_.FindName(3, startsWithC), 2u);
    EXPECT_FALSE(model_.FindName(0, [](const std::wstring&) { return false; }).has_value());
}

}  // namespace
