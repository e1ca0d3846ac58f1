// The order of a folder's children as they arrive in batches: replaying
// the placements the way the tree inserts items (each right after the
// child it names) must give the order asked for, however the children are
// split into batches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "model/child_order.h"

namespace {

// The shell's logical comparison is Windows' own; here case-blind text
// order, so that names differing only in case are equal.
int CaseBlindCompare(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        const wchar_t x = static_cast<wchar_t>(std::towlower(*a));
        const wchar_t y = static_cast<wchar_t>(std::towlower(*b));
        if (x != y || x == 0) return (x > y) - (x < y);
    }
}

// Places the batches and inserts each child where its placement says, as
// the tree does; returns the names in the order shown.
std::vector<std::wstring> Replay(ChildOrder& order,
                                 const std::vector<std::vector<std::wstring>>& batches) {
    std::vector<std::size_t> shown;          // numbers, in the order shown
    std::vector<std::wstring> nameOfNumber;  // by number
    for (const auto& batch : batches) {
        for (const ChildPlacement& placement : order.Place(batch)) {
            EXPECT_LT(placement.index, batch.size());
            const std::size_t number = nameOfNumber.size();
            nameOfNumber.push_back(batch[placement.index]);
            auto at = shown.begin();
            if (placement.after) {
                // The child it follows must be placed already.
                EXPECT_LT(*placement.after, number);
                at = std::find(shown.begin(), shown.end(), *placement.after);
                EXPECT_NE(at, shown.end());
                if (at != shown.end()) ++at;
            }
            shown.insert(at, number);
        }
    }
    EXPECT_EQ(order.size(), nameOfNumber.size());
    std::vector<std::wstring> names;
    for (const std::size_t number : shown) names.push_back(nameOfNumber[number]);
    return names;
}

struct OrderCase {
    const char* name;
    bool sorted;
    std::vector<std::vector<std::wstring>> batches;
    std::vector<std::wstring> shown;
};

class ChildOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ChildOrderTest, ShowsTheChildrenInTheOrderAskedFor) {
    const OrderCase& c = GetParam();
    ChildOrder order(c.sorted ? &CaseBlindCompare : nullptr);
    EXPECT_EQ(Replay(order, c.batches), c.shown);
}

const OrderCase kOrderCases[] = {
    {"ArrivalOneBatch", false, {{L"c", L"a", L"b"}}, {L"c", L"a", L"b"}},
    {"ArrivalManyBatches", false, {{L"c"}, {L"a", L"d"}, {}, {L"b"}}, {L"c", L"a", L"d", L"b"}},
    {"SortedOneBatch", true, {{L"c", L"a", L"d", L"b"}}, {L"a", L"b", L"c", L"d"}},
    {"SortedNewGoFirst", true, {{L"m", L"n"}, {L"b", L"a"}}, {L"a", L"b", L"m", L"n"}},
    {"SortedNewGoLast", true, {{L"a", L"b"}, {L"z", L"y"}}, {L"a", L"b", L"y", L"z"}},
    {"SortedNewGoBetween",
     true,
     {{L"b", L"f", L"d"}, {L"e", L"a", L"g", L"c"}},
     {L"a", L"b", L"c", L"d", L"e", L"f", L"g"}},
    {"SortedOneByOne",
     true,
     {{L"d"}, {L"b"}, {L"f"}, {L"a"}, {L"e"}, {L"c"}},
     {L"a", L"b", L"c", L"d", L"e", L"f"}},
    {"SortedEqualNamesKeepTheirArrival",
     true,
     {{L"B", L"a", L"b"}, {L"A", L"b "}, {L"b"}},
     {L"a", L"A", L"B", L"b", L"b", L"b "}},
    {"SortedEmptyBatches", true, {{}, {L"b"}, {}, {L"a"}}, {L"a", L"b"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ChildOrderTest, ::testing::ValuesIn(kOrderCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ChildOrder, AnySplitIntoBatchesGivesTheOrderOfOneSort) {
    std::vector<std::wstring> names;
    for (int n = 0; n < 200; ++n) names.push_back(std::to_wstring((n * 7919) % 211));
    std::vector<std::wstring> sorted = names;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return CaseBlindCompare(a.c_str(), b.c_str()) < 0;
    });
    for (const std::size_t size : {1u, 2u, 7u, 64u, 199u, 200u}) {
        SCOPED_TRACE(size);
        std::vector<std::vector<std::wstring>> batches;
        for (std::size_t at = 0; at < names.size(); at += size) {
            batches.emplace_back(
                names.begin() + static_cast<std::ptrdiff_t>(at),
                names.begin() + static_cast<std::ptrdiff_t>(std::min(at + size, names.size())));
        }
        ChildOrder order(&CaseBlindCompare);
        EXPECT_EQ(Replay(order, batches), sorted);
    }
}

}  // namespace
