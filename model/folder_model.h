// The rows of the folder that the file list shows, and their order: a
// model without windows. Rows arrive in the order in which the shell
// enumerates the folder and never change afterwards; the view shows them
// in that order until the user sorts by a column.
//
// Sorting many rows with the shell's name comparison takes longer than a
// window may wait, so a sort is a job: the model makes it on the window's
// thread, the job runs on any thread, and the model applies its result,
// placing the rows that arrived meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What one pass over the folder tells about a file.
struct FileFacts {
    bool known = false;           // false: nothing could be read; size and date show nothing
    bool directory = false;       // a directory shows no size
    std::uint64_t size = 0;       // bytes
    std::uint64_t lastWrite = 0;  // 100-nanosecond ticks since 1601, UTC
};

struct FolderRow {
    std::wstring name;  // the shell's display name
    FileFacts facts;
};

// The list's columns, by index.
enum class SortColumn : int { kNone = -1, kName = 0, kSize = 1, kType = 2, kDate = 3 };

struct SortOrder {
    SortColumn column = SortColumn::kNone;
    bool descending = false;
    bool operator==(const SortOrder& other) const {
        return column == other.column && descending == other.descending;
    }
    bool operator!=(const SortOrder& other) const { return !(*this == other); }
};

// Three-way comparison of two texts: negative, zero or positive. Must be
// callable from any thread.
using TextCompare = int (*)(const wchar_t*, const wchar_t*);

// Sorts a snapshot of the rows' keys; holds no reference to the model.
class SortJob {
  public:
    // Row indexes 0 to count - 1 in the new order.
    std::vector<std::size_t> Run() const;

    SortOrder order() const { return order_; }

  private:
    friend class FolderModel;
    SortOrder order_;
    std::uint64_t folder_ = 0;  // the model's folder generation
    std::uint64_t ticket_ = 0;  // the model's sort request
    TextCompare compare_ = nullptr;
    std::vector<std::wstring> texts_;  // names, or type texts when sorting by type
    std::vector<std::wstring> names_;  // names for ties, when not sorting by name
    std::vector<FileFacts> facts_;
};

class FolderModel {
  public:
    // The owner's type text of a row, for sorting by type.
    using TypeTextOf = std::function<std::wstring(std::size_t row)>;

    FolderModel(TextCompare compare, TypeTextOf typeOf);

    // Forgets every row, for another folder. The order the user chose stays.
    void Clear();

    // Adds rows after those already there; each takes its place in the
    // order shown.
    void Append(std::vector<FolderRow> rows);

    // Rows ever added, removed ones included: row indexes run below this.
    std::size_t size() const { return rows_.size(); }
    // Rows in the view: positions of the view run below this.
    std::size_t shownCount() const { return order_.size(); }
    const FolderRow& row(std::size_t rowIndex) const { return rows_[rowIndex]; }
    bool removed(std::size_t rowIndex) const { return removed_[rowIndex]; }

    // A file that is gone: its row leaves the view; its index is not used
    // again, so that every other row keeps its own. False when there is no
    // such row in the view.
    bool Remove(std::size_t rowIndex);
    // A file renamed or changed: the row takes the new data and the place
    // the order shown gives it (in the shell's order it stays where it is).
    bool Replace(std::size_t rowIndex, FolderRow row);
    // The row shown at a position of the view, and the other way round.
    std::size_t RowAt(std::size_t view) const { return order_[view]; }
    std::optional<std::size_t> ViewOf(std::size_t rowIndex) const;

    // The order the rows are shown in, and the one last asked for.
    SortOrder shownOrder() const { return shown_; }
    SortOrder requestedOrder() const { return requested_; }
    bool sortPending() const { return shown_ != requested_; }

    // A click on a column's header: that column ascending, or the other
    // direction when the rows are already sorted (or to be sorted) by it.
    SortOrder OrderAfterClickOn(SortColumn column) const;

    // Asks for the rows in `order`; the job's result goes to ApplySort.
    std::shared_ptr<const SortJob> RequestSort(SortOrder order);

    // Shows the rows in the job's order, the rows that arrived since the
    // job was made placed among them. False, with nothing changed, when the
    // job is stale (another folder or a later request).
    bool ApplySort(const SortJob& job, const std::vector<std::size_t>& sorted);
    // Gives up the order asked for: the rows stay in the order shown.
    void KeepShownOrder() { requested_ = shown_; }
    // The order for rows still to come, only while there are none (a new
    // model, or one just cleared); false, with nothing changed, otherwise.
    bool StartInOrder(SortOrder order);

    // The first view position from `start` on, wrapping around, whose row's
    // name `matches`.
    std::optional<std::size_t> FindName(
        std::size_t start, const std::function<bool(const std::wstring&)>& matches) const;

  private:
    int CompareRows(std::size_t a, std::size_t b, SortOrder order) const;
    void PlaceInOrder(std::size_t rowIndex);
    void InsertInOrder(std::size_t firstNew, SortOrder order);

    TextCompare compare_;
    TypeTextOf typeOf_;
    // A deque grows without moving what it holds: no second copy of a large
    // folder's rows while it grows.
    std::deque<FolderRow> rows_;
    std::vector<bool> removed_;       // by row index
    std::vector<std::size_t> order_;  // view position -> row index
    // Rows replaced since the last sort was asked for: the sort's result
    // has them where their old data put them.
    std::vector<std::size_t> replacedSinceRequest_;
    SortOrder shown_;
    SortOrder requested_;
    std::uint64_t folder_ = 0;
    std::uint64_t ticket_ = 0;
};
