/*
 * Reads each named value from the store, checks its kind and range, and turns each one that fails
 * into nothing or a default on its own, so one bad value never discards the rest. Saving writes
 * the values the layout has, removes those it lacks, and keeps going after a failed write. Integer
 * lists go through ParseIntegers and FormatIntegers, which read back what they write.
 */
#include "model/saved_layout.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace names = layout_names;

namespace {

std::optional<std::uint32_t> NumberValue(const SettingsStore& store, const wchar_t* name) {
    const StoredValue value = store.Read(name);
    // A value stored as text or another kind counts as missing, even if it holds digits.
    if (value.kind != StoredValue::Kind::kNumber) return std::nullopt;
    return value.number;
}

std::optional<std::wstring> TextValue(const SettingsStore& store, const wchar_t* name) {
    StoredValue value = store.Read(name);
    if (value.kind != StoredValue::Kind::kText) return std::nullopt;
    return std::move(value.text);
}

// 0 or 1; anything else is not a yes or a no.
std::optional<bool> FlagValue(const SettingsStore& store, const wchar_t* name) {
    const auto number = NumberValue(store, name);
    // A stored 2 is neither a yes nor a no, so the caller's default applies.
    if (!number || *number > 1) return std::nullopt;
    return *number == 1;
}

std::optional<int> NumberWithin(const SettingsStore& store, const wchar_t* name, int low,
                                int high) {
    const auto number = NumberValue(store, name);
    // Both bounds are compared as unsigned numbers; each caller here passes bounds of zero or
    // more.
    if (!number || *number < static_cast<std::uint32_t>(low) ||
        *number > static_cast<std::uint32_t>(high)) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

std::optional<WindowBox> WindowValue(const SettingsStore& store) {
    const auto text = TextValue(store, names::kWindow);
    if (!text) return std::nullopt;
    const auto values = ParseIntegers<4>(*text);
    if (!values) return std::nullopt;
    const WindowBox box{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
    const auto inRange = [](int coordinate) {
        return coordinate >= -kMaxWindowExtent && coordinate <= kMaxWindowExtent;
    };
    // Each coordinate is checked first, so the width and height below come from values within
    // 32767 each way; "0,0,100,100" passes here but fails below as narrower than 200.
    if (!inRange(box.left) || !inRange(box.top) || !inRange(box.right) || !inRange(box.bottom)) {
        return std::nullopt;
    }
    if (box.width() < kMinWindowWidth || box.height() < kMinWindowHeight ||
        box.width() > kMaxWindowExtent || box.height() > kMaxWindowExtent) {
        return std::nullopt;
    }
    return box;
}

std::optional<ColumnValues> ColumnWidthsValue(const SettingsStore& store) {
    const auto text = TextValue(store, names::kColumnWidths);
    if (!text) return std::nullopt;
    const auto widths = ParseIntegers<kListColumnCount>(*text);
    if (!widths) return std::nullopt;
    for (const int width : *widths) {
        if (width < 0 || width > kMaxColumnWidth) return std::nullopt;
    }
    return widths;
}

std::optional<ColumnValues> ColumnOrderValue(const SettingsStore& store) {
    const auto text = TextValue(store, names::kColumnOrder);
    if (!text) return std::nullopt;
    const auto order = ParseIntegers<kListColumnCount>(*text);
    if (!order) return std::nullopt;
    // A copy is sorted to test for a permutation: "2,0,1,3" sorts to 0,1,2,3 and is kept as given,
    // while "0,0,2,3" fails at the second place.
    ColumnValues sorted = *order;
    std::sort(sorted.begin(), sorted.end());
    for (int column = 0; column < kListColumnCount; ++column) {
        if (sorted[column] != column) return std::nullopt;  // not each column once
    }
    return order;
}

SortOrder SortValue(const SettingsStore& store) {
    const auto column = NumberWithin(store, names::kSortColumn, 0, kListColumnCount - 1);
    // Without a usable column the shell's order is kept; a missing or bad direction means
    // ascending.
    if (!column) return SortOrder{};
    const auto descending = FlagValue(store, names::kSortDescending);
    return SortOrder{static_cast<SortColumn>(*column), descending.value_or(false)};
}

std::optional<std::wstring> FolderValue(const SettingsStore& store) {
    auto text = TextValue(store, names::kFolder);
    if (!text || text->size() > kMaxFolderLength) return std::nullopt;
    // A name with a line break or another control character is no folder's.
    for (const wchar_t character : *text) {
        if (character < 0x20) return std::nullopt;
    }
    return text;
}

bool WriteOrRemove(SettingsStore& store, const wchar_t* name, const std::optional<int>& value) {
    // Nothing stored counts as success here, as Remove reports true for a value that was never
    // there.
    if (!value) return store.Remove(name);
    return store.WriteNumber(name, static_cast<std::uint32_t>(*value));
}

}  // namespace

template <std::size_t count>
std::optional<std::array<int, count>> ParseIntegers(const std::wstring& text) {
    std::array<int, count> values = {};
    std::size_t at = 0;
    const auto skipSpaces = [&] {
        while (at < text.size() && (text[at] == L' ' || text[at] == L'\t')) ++at;
    };
    for (std::size_t index = 0; index < count; ++index) {
        skipSpaces();
        bool negative = false;
        if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) {
            negative = text[at] == L'-';
            ++at;
        }
        const std::size_t digitsStart = at;
        long long value = 0;
        while (at < text.size() && text[at] >= L'0' && text[at] <= L'9') {
            value = value * 10 + (text[at] - L'0');
            // Stops early on long digit runs. INT_MAX + 1 is let through so that "-2147483648" can
            // become INT_MIN, while "2147483648" fails the range check below.
            if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
            ++at;
        }
        // A sign with no digits, or an empty field, is rejected.
        if (at == digitsStart) return std::nullopt;
        if (negative) value = -value;
        if (value < INT_MIN || value > INT_MAX) return std::nullopt;
        values[index] = static_cast<int>(value);
        skipSpaces();
        // A comma must follow every integer but the last, and only spaces may follow the last:
        // "1,2,3,4," fails.
        if (index + 1 < count) {
            if (at >= text.size() || text[at] != L',') return std::nullopt;
            ++at;
        }
    }
    if (at != text.size()) return std::nullopt;
    return values;
}

template <std::size_t count>
std::wstring FormatIntegers(const std::array<int, count>& values) {
    std::wstring text;
    for (std::size_t index = 0; index < count; ++index) {
        // No spaces are written, which ParseIntegers reads back unchanged.
        if (index > 0) text += L',';
        text += std::to_wstring(values[index]);
    }
    return text;
}

// Only four-integer forms are compiled here; ColumnValues is the same type, since kListColumnCount
// is 4.
template std::optional<std::array<int, 4>> ParseIntegers<4>(const std::wstring&);
template std::wstring FormatIntegers<4>(const std::array<int, 4>&);

SavedLayout LoadLayout(const SettingsStore& store) {
    SavedLayout layout;
    layout.window = WindowValue(store);
    // A missing or bad flag starts the window maximised.
    layout.maximised = FlagValue(store, names::kMaximised).value_or(true);
    layout.treeWidth = NumberWithin(store, names::kTreeWidth, kMinPaneExtent, kMaxPaneExtent);
    layout.listHeight = NumberWithin(store, names::kListHeight, kMinPaneExtent, kMaxPaneExtent);
    layout.columnWidths = ColumnWidthsValue(store);
    layout.columnOrder = ColumnOrderValue(store);
    layout.sort = SortValue(store);
    layout.folder = FolderValue(store);
    return layout;
}

bool SaveLayout(const SavedLayout& layout, SettingsStore& store) {
    bool written = true;
    // Each write is made before its result reaches `note`, so a failure is remembered without
    // skipping the writes after it.
    const auto note = [&written](bool done) { written = written && done; };
    if (layout.window) {
        const WindowBox& box = *layout.window;
        note(store.WriteText(names::kWindow,
                             FormatIntegers<4>({box.left, box.top, box.right, box.bottom})));
    } else {
        note(store.Remove(names::kWindow));
    }
    note(store.WriteNumber(names::kMaximised, layout.maximised ? 1 : 0));
    note(WriteOrRemove(store, names::kTreeWidth, layout.treeWidth));
    note(WriteOrRemove(store, names::kListHeight, layout.listHeight));
    note(layout.columnWidths
             ? store.WriteText(names::kColumnWidths, FormatIntegers(*layout.columnWidths))
             : store.Remove(names::kColumnWidths));
    note(layout.columnOrder
             ? store.WriteText(names::kColumnOrder, FormatIntegers(*layout.columnOrder))
             : store.Remove(names::kColumnOrder));
    // With no sort column both values are removed, so a later load finds no column and ignores the
    // direction.
    if (layout.sort.column == SortColumn::kNone) {
        note(store.Remove(names::kSortColumn));
        note(store.Remove(names::kSortDescending));
    } else {
        note(store.WriteNumber(names::kSortColumn, static_cast<std::uint32_t>(layout.sort.column)));
        note(store.WriteNumber(names::kSortDescending, layout.sort.descending ? 1 : 0));
    }
    note(layout.folder ? store.WriteText(names::kFolder, *layout.folder)
                       : store.Remove(names::kFolder));
    return written;
}
