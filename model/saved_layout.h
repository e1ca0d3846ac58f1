// What the program keeps between runs: the window's place, the two
// splitter positions, the file list's columns and order, and the folder
// last selected. The values live in a store of named values (the
// registry on Windows); this unit reads and checks them, and each value
// that is missing or does not make sense falls back to the program's own
// start on its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/folder_model.h"

// A window's position and size when it is neither maximised nor minimised,
// in the coordinates the window system keeps it in; right and bottom
// excluded.
struct WindowBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const WindowBox& other) const {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
};

inline constexpr int kListColumnCount = 4;
using ColumnValues = std::array<int, kListColumnCount>;

// Sizes are at 96 DPI (see dpi_scale.h).
struct SavedLayout {
    std::optional<WindowBox> window;  // nothing: the system's choice
    bool maximised = true;            // the program starts maximised
    std::optional<int> treeWidth;     // nothing: a third of the window
    std::optional<int> listHeight;    // nothing: a third of the window
    std::optional<ColumnValues> columnWidths;  // by column (name, size, type, date)
    std::optional<ColumnValues> columnOrder;   // columns from left to right
    SortOrder sort;                            // column kNone: the shell's order
    // The folder selected in the tree, by its parsing name; empty text: the
    // desktop; nothing: none was selected.
    std::optional<std::wstring> folder;
};

// One value of the store as it was found.
struct StoredValue {
    enum class Kind { kMissing, kNumber, kText, kOther };
    Kind kind = Kind::kMissing;
    std::uint32_t number = 0;
    std::wstring text;
};

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual StoredValue Read(const wchar_t* name) const = 0;
    // False when the value could not be written.
    virtual bool WriteNumber(const wchar_t* name, std::uint32_t value) = 0;
    virtual bool WriteText(const wchar_t* name, const std::wstring& value) = 0;
    // Removes a value; true when it is gone (or was never there).
    virtual bool Remove(const wchar_t* name) = 0;
};

// The names of the values.
namespace layout_names {
inline constexpr wchar_t kWindow[] = L"Window";          // text "left,top,right,bottom"
inline constexpr wchar_t kMaximised[] = L"Maximized";    // number 0 or 1
inline constexpr wchar_t kTreeWidth[] = L"TreeWidth";    // number
inline constexpr wchar_t kListHeight[] = L"ListHeight";  // number
inline constexpr wchar_t kColumnWidths[] = L"ColumnWidths";  // text "w0,w1,w2,w3"
inline constexpr wchar_t kColumnOrder[] = L"ColumnOrder";    // text, a permutation of 0..3
inline constexpr wchar_t kSortColumn[] = L"SortColumn";      // number 0..3
inline constexpr wchar_t kSortDescending[] = L"SortDescending";  // number 0 or 1
inline constexpr wchar_t kFolder[] = L"Folder";              // text
}  // namespace layout_names

// Limits of what is taken back.
inline constexpr int kMinWindowWidth = 200;
inline constexpr int kMinWindowHeight = 150;
inline constexpr int kMaxWindowExtent = 32767;  // the window system's coordinate range
inline constexpr int kMinPaneExtent = 120;      // as the splitters allow
inline constexpr int kMaxPaneExtent = 16384;
inline constexpr int kMaxColumnWidth = 8192;    // 0 is a column the user closed
inline constexpr std::size_t kMaxFolderLength = 32767;

// Reads every value; each bad or missing one gives the default.
SavedLayout LoadLayout(const SettingsStore& store);

// Writes every value; a value the layout does not have is removed. False
// when any of them could not be written.
bool SaveLayout(const SavedLayout& layout, SettingsStore& store);

// Text forms, also used by the store's tests: "a,b,c,d" with optional
// spaces and signs; nothing unless there are exactly `count` integers in
// the 32-bit range.
template <std::size_t count>
std::optional<std::array<int, count>> ParseIntegers(const std::wstring& text);
template <std::size_t count>
std::wstring FormatIntegers(const std::array<int, count>& values);
