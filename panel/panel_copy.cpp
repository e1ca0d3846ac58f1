#include "panel/panel_commands.h"
#include "panel/panel_fields.h"
#include "panel/panel_ids.h"

namespace {

struct FieldPair {
    int v1;
    int v2;
};

// The fields both tags have, in copying order; the genre goes by its text.
constexpr FieldPair kSharedFields[] = {
    {IDC_V1_TITLE, IDC_V2_TITLE}, {IDC_V1_ARTIST, IDC_V2_ARTIST},   {IDC_V1_ALBUM, IDC_V2_ALBUM},
    {IDC_V1_YEAR, IDC_V2_YEAR},   {IDC_V1_COMMENT, IDC_V2_COMMENT}, {IDC_V1_TRACK, IDC_V2_TRACK},
};

void CopyGenre(HWND panel, int from, int to) {
    SelectGenre(GetDlgItem(panel, to), SelectedGenre(GetDlgItem(panel, from)));
}

}  // namespace

void CopyToID3v2(HWND panel) {
    if (!IsChecked(panel, IDC_V1_TAG)) return;
    EnableID3v2Fields(panel, true);
    for (const FieldPair& field : kSharedFields) {
        SetControlText(panel, field.v2, ControlText(panel, field.v1));
    }
    CopyGenre(panel, IDC_V1_GENRE, IDC_V2_GENRE);
    SetChecked(panel, IDC_V2_TAG, true);
}

void CopyFromID3v2(HWND panel) {
    if (!IsChecked(panel, IDC_V2_TAG)) return;
    EnableID3v1Fields(panel, true);
    for (const FieldPair& field : kSharedFields) {
        SetControlText(panel, field.v1, ControlText(panel, field.v2));
    }
    CopyGenre(panel, IDC_V2_GENRE, IDC_V1_GENRE);
    SetChecked(panel, IDC_V1_TAG, true);
}
