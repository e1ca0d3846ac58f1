#include "model/folder_model.h"

#include <algorithm>
#include <utility>

namespace {

// What one row offers to the comparison.
struct RowKey {
    const wchar_t* text;  // the name, or the type text when sorting by type
    const wchar_t* name;
    const FileFacts* facts;
    std::size_t index;  // shell order, the last tie-breaker
};

int Sign(int value) {
    return (value > 0) - (value < 0);
}

template <typename T>
int ThreeWay(const T& a, const T& b) {
    return (b < a) - (a < b);
}

// Rows without a size (a directory, or nothing read) or without a date
// come before every row that has one.
int CompareNumbers(const FileFacts& a, const FileFacts& b, SortColumn column) {
    const auto has = [column](const FileFacts& facts) {
        return facts.known && !(column == SortColumn::kSize && facts.directory);
    };
    const auto number = [column](const FileFacts& facts) {
        return column == SortColumn::kSize ? facts.size : facts.lastWrite;
    };
    if (has(a) != has(b)) return has(a) ? 1 : -1;
    return has(a) ? ThreeWay(number(a), number(b)) : 0;
}

// The column's order in its direction; equal rows by name, then in the
// shell's order, whatever the direction.
int CompareKeys(const RowKey& a, const RowKey& b, SortOrder order, TextCompare compare) {
    int result = 0;
    switch (order.column) {
        case SortColumn::kName:
        case SortColumn::kType:
            result = Sign(compare(a.text, b.text));
            break;
        case SortColumn::kSize:
        case SortColumn::kDate:
            result = CompareNumbers(*a.facts, *b.facts, order.column);
            break;
        case SortColumn::kNone:
            break;
    }
    if (order.descending) result = -result;
    if (result == 0 && order.column != SortColumn::kName && order.column != SortColumn::kNone) {
        result = Sign(compare(a.name, b.name));
    }
    if (result == 0) result = ThreeWay(a.index, b.index);
    return result;
}

}  // namespace

std::vector<std::size_t> SortJob::Run() const {
    std::vector<std::size_t> sorted(facts_.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = i;
    const auto key = [this](std::size_t row) {
        const std::wstring& name = names_.empty() ? texts_[row] : names_[row];
        return RowKey{texts_[row].c_str(), name.c_str(), &facts_[row], row};
    };
    std::sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) {
        return CompareKeys(key(a), key(b), order_, compare_) < 0;
    });
    return sorted;
}

FolderModel::FolderModel(TextCompare compare, TypeTextOf typeOf)
    : compare_(compare), typeOf_(std::move(typeOf)) {}

void FolderModel::Clear() {
    rows_.clear();
    removed_.clear();
    order_.clear();
    replacedSinceRequest_.clear();
    ++folder_;
    // A sort still running was for the old rows; the new ones are placed
    // in the order asked for as they arrive.
    shown_ = requested_;
}

void FolderModel::Append(std::vector<FolderRow> rows) {
    const std::size_t first = rows_.size();
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    removed_.resize(rows_.size(), false);
    InsertInOrder(first, shown_);
}

std::optional<std::size_t> FolderModel::ViewOf(std::size_t rowIndex) const {
    const auto found = std::find(order_.begin(), order_.end(), rowIndex);
    if (found == order_.end()) return std::nullopt;
    return static_cast<std::size_t>(found - order_.begin());
}

SortOrder FolderModel::OrderAfterClickOn(SortColumn column) const {
    if (requested_.column == column) return SortOrder{column, !requested_.descending};
    return SortOrder{column, false};
}

std::shared_ptr<const SortJob> FolderModel::RequestSort(SortOrder order) {
    requested_ = order;
    replacedSinceRequest_.clear();
    auto job = std::make_shared<SortJob>();
    job->order_ = order;
    job->folder_ = folder_;
    job->ticket_ = ++ticket_;
    job->compare_ = compare_;
    job->texts_.reserve(rows_.size());
    job->facts_.reserve(rows_.size());
    const bool byType = order.column == SortColumn::kType;
    const bool byName = order.column == SortColumn::kName;
    if (!byName) job->names_.reserve(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        job->texts_.push_back(byType ? typeOf_(row) : rows_[row].name);
        if (!byName) job->names_.push_back(rows_[row].name);
        job->facts_.push_back(rows_[row].facts);
    }
    return job;
}

bool FolderModel::ApplySort(const SortJob& job, const std::vector<std::size_t>& sorted) {
    if (job.folder_ != folder_ || job.ticket_ != ticket_) return false;
    const std::size_t sortedCount = job.facts_.size();
    if (sorted.size() != sortedCount || sortedCount > rows_.size()) return false;
    order_.clear();
    order_.reserve(sorted.size());
    for (const std::size_t row : sorted) {
        if (!removed_[row]) order_.push_back(row);
    }
    shown_ = job.order_;
    for (const std::size_t row : replacedSinceRequest_) {
        if (row >= sortedCount || removed_[row]) continue;
        order_.erase(std::find(order_.begin(), order_.end(), row));
        PlaceInOrder(row);
    }
    replacedSinceRequest_.clear();
    InsertInOrder(sortedCount, shown_);
    return true;
}

bool FolderModel::Remove(std::size_t rowIndex) {
    if (rowIndex >= rows_.size() || removed_[rowIndex]) return false;
    removed_[rowIndex] = true;
    const auto found = std::find(order_.begin(), order_.end(), rowIndex);
    if (found != order_.end()) order_.erase(found);
    return true;
}

bool FolderModel::Replace(std::size_t rowIndex, FolderRow row) {
    if (rowIndex >= rows_.size() || removed_[rowIndex]) return false;
    rows_[rowIndex] = std::move(row);
    if (sortPending()) replacedSinceRequest_.push_back(rowIndex);
    if (shown_.column == SortColumn::kNone) return true;
    const auto found = std::find(order_.begin(), order_.end(), rowIndex);
    if (found == order_.end()) return true;  // still to be placed with its batch
    order_.erase(found);
    PlaceInOrder(rowIndex);
    return true;
}

// Puts a row that is not in the view where the order shown places it.
void FolderModel::PlaceInOrder(std::size_t rowIndex) {
    if (shown_.column == SortColumn::kNone) {
        // The shell's order is the order of the indexes.
        order_.insert(std::upper_bound(order_.begin(), order_.end(), rowIndex), rowIndex);
        return;
    }
    const auto less = [this](std::size_t a, std::size_t b) {
        return CompareRows(a, b, shown_) < 0;
    };
    order_.insert(std::upper_bound(order_.begin(), order_.end(), rowIndex, less), rowIndex);
}

bool FolderModel::StartInOrder(SortOrder order) {
    if (!rows_.empty()) return false;
    // A sort job made before this has nothing to apply to any more.
    ++ticket_;
    shown_ = order;
    requested_ = order;
    return true;
}

std::optional<std::size_t> FolderModel::FindName(
    std::size_t start, const std::function<bool(const std::wstring&)>& matches) const {
    const std::size_t count = order_.size();
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t view = (start + step) % count;
        if (matches(rows_[order_[view]].name)) return view;
    }
    return std::nullopt;
}

int FolderModel::CompareRows(std::size_t a, std::size_t b, SortOrder order) const {
    std::wstring typeA;
    std::wstring typeB;
    const bool byType = order.column == SortColumn::kType;
    if (byType) {
        typeA = typeOf_(a);
        typeB = typeOf_(b);
    }
    const RowKey keyA{byType ? typeA.c_str() : rows_[a].name.c_str(), rows_[a].name.c_str(),
                      &rows_[a].facts, a};
    const RowKey keyB{byType ? typeB.c_str() : rows_[b].name.c_str(), rows_[b].name.c_str(),
                      &rows_[b].facts, b};
    return CompareKeys(keyA, keyB, order, compare_);
}

// Places the rows from `firstNew` on, which are not in the view yet: at the
// end in the shell's order, or each where `order` puts it (a binary search
// each, so that a batch costs few comparisons however many rows are shown).
void FolderModel::InsertInOrder(std::size_t firstNew, SortOrder order) {
    if (order.column == SortColumn::kNone) {
        for (std::size_t row = firstNew; row < rows_.size(); ++row) {
            if (!removed_[row]) order_.push_back(row);
        }
        return;
    }
    const auto less = [this, order](std::size_t a, std::size_t b) {
        return CompareRows(a, b, order) < 0;
    };
    std::vector<std::size_t> arrived;
    for (std::size_t row = firstNew; row < rows_.size(); ++row) {
        if (!removed_[row]) arrived.push_back(row);
    }
    std::sort(arrived.begin(), arrived.end(), less);

    std::vector<std::size_t> merged;
    merged.reserve(order_.size() + arrived.size());
    auto from = order_.begin();
    for (const std::size_t row : arrived) {
        const auto place = std::upper_bound(from, order_.end(), row, less);
        merged.insert(merged.end(), from, place);
        merged.push_back(row);
        from = place;
    }
    merged.insert(merged.end(), from, order_.end());
    order_ = std::move(merged);
}
