/*
 * Keeps the children placed so far in comparison order and tells, for each new batch of names,
 * which already placed child each one follows. Numbers come from one running counter kept across
 * calls, and a placement gives the name's index in its batch with the number of its predecessor,
 * or none when it goes first. The sorted list and the counter carry over from one call to the
 * next, so every batch must pass through the same Place calls in turn.
 */
#include "model/child_order.h"

#include <algorithm>
#include <numeric>
#include <utility>

ChildOrder::ChildOrder(TextCompare compare) : compare_(compare) {}

std::vector<ChildPlacement> ChildOrder::Place(const std::vector<std::wstring>& names) {
    std::vector<ChildPlacement> placements;
    placements.reserve(names.size());
    // Without a comparison, each child goes after the one numbered just before it, in arrival
    // order.
    if (!compare_) {
        for (std::size_t index = 0; index < names.size(); ++index) {
            placements.push_back(ChildPlacement{
                index, count_ > 0 ? std::optional<std::size_t>(count_ - 1) : std::nullopt});
            ++count_;
        }
        return placements;
    }

    const auto less = [this](const std::wstring& a, const std::wstring& b) {
        return compare_(a.c_str(), b.c_str()) < 0;
    };
    std::vector<std::size_t> batch(names.size());
    std::iota(batch.begin(), batch.end(), std::size_t{0});
    // A stable sort keeps equal names in the order the batch gave them.
    std::stable_sort(batch.begin(), batch.end(),
                     [&](std::size_t a, std::size_t b) { return less(names[a], names[b]); });

    // How many of the children placed before go ahead of each new one. The
    // batch is sorted, so each search starts where the one before ended;
    // after the equal names already there, so that they keep their order.
    std::vector<std::size_t> ahead(batch.size());
    std::size_t from = 0;
    for (std::size_t k = 0; k < batch.size(); ++k) {
        const std::wstring& name = names[batch[k]];
        // With b(0) and d(1) already placed, the batch c, a sorts to a, c, and the searches give 0
        // and then 1.
        const auto found = std::upper_bound(
            sorted_.begin() + static_cast<std::ptrdiff_t>(from), sorted_.end(), name,
            [&](const std::wstring& n, const Placed& p) { return less(n, p.name); });
        from = static_cast<std::size_t>(found - sorted_.begin());
        ahead[k] = from;
    }

    std::vector<Placed> merged;
    merged.reserve(sorted_.size() + batch.size());
    std::size_t old = 0;
    for (std::size_t k = 0; k < batch.size(); ++k) {
        while (old < ahead[k]) merged.push_back(std::move(sorted_[old++]));
        const std::optional<std::size_t> after =
            merged.empty() ? std::nullopt : std::optional<std::size_t>(merged.back().number);
        // The predecessor may be an old child or one of this batch. In the example above, a
        // (number 2) goes first and c (number 3) follows b (number 0).
        placements.push_back(ChildPlacement{batch[k], after});
        merged.push_back(Placed{names[batch[k]], count_++});
    }
    while (old < sorted_.size()) merged.push_back(std::move(sorted_[old++]));
    sorted_.swap(merged);
    return placements;
}
