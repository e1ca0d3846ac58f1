/*
 * Implements "Copy to ID3v2" and "Copy from ID3v2". With one file, the shared fields' texts and
 * the genre are copied from control to control. With several files, the session records the copy
 * for "Update Tag" to apply to each file, and the fields are redrawn from the session. Either way
 * the target half is enabled and its tag box checked, and nothing happens while the source box is
 * unchecked.
 */
#include "panel/panel_commands.h"
#include "panel/panel_fields.h"
#include "panel/panel_ids.h"
#include "panel/panel_session_view.h"
#include "panel/panel_state.h"

namespace {

struct FieldPair {
    int v1;
    int v2;
};

// The fields both tags have, in copying order; the genre goes by its text.
constexpr FieldPair kSharedControls[] = {
    {IDC_V1_TITLE, IDC_V2_TITLE}, {IDC_V1_ARTIST, IDC_V2_ARTIST},   {IDC_V1_ALBUM, IDC_V2_ALBUM},
    {IDC_V1_YEAR, IDC_V2_YEAR},   {IDC_V1_COMMENT, IDC_V2_COMMENT}, {IDC_V1_TRACK, IDC_V2_TRACK},
};

// The genre is copied by its text because the lists are sorted and the ID3v2 list may hold an
// extra entry; a text the target list lacks selects the blank entry.
void CopyGenre(HWND panel, int from, int to) {
    SelectGenre(GetDlgItem(panel, to), SelectedGenre(GetDlgItem(panel, from)));
}

// With several files, each file's own values are copied on "Update Tag";
// the fields show what that gives.
void CopyForSeveral(HWND panel, TagKind target) {
    PanelState& state = ThePanel();
    const TagKind source = target == TagKind::V1 ? TagKind::V2 : TagKind::V1;
    // With no session, or with an unchecked source box, nothing is copied; a mixed source box
    // still copies.
    if (!state.session || TagBoxState(panel, source) == BoxState::kUnchecked) return;
    state.session->MarkCopied(target, CurrentTexts(panel), TagBoxState(panel, TagKind::V1),
                              TagBoxState(panel, TagKind::V2));
    if (target == TagKind::V2) {
        EnableID3v2Fields(panel, true);
    } else {
        EnableID3v1Fields(panel, true);
    }
    for (const Field field : ::kSharedFields) {
        ShowSessionField(panel, PanelFieldIndex(target, field));
    }
    // The target box is set to checked after its fields are shown, so the copied tag is marked to
    // be written.
    SetTagBoxState(panel, target, BoxState::kChecked);
}

}  // namespace

void CopyToID3v2(HWND panel) {
    if (ThePanel().several) {
        CopyForSeveral(panel, TagKind::V2);
        return;
    }
    if (!IsChecked(panel, IDC_V1_TAG)) return;
    EnableID3v2Fields(panel, true);
    for (const FieldPair& field : kSharedControls) {
        SetControlText(panel, field.v2, ControlText(panel, field.v1));
    }
    CopyGenre(panel, IDC_V1_GENRE, IDC_V2_GENRE);
    SetChecked(panel, IDC_V2_TAG, true);
}

void CopyFromID3v2(HWND panel) {
    if (ThePanel().several) {
        CopyForSeveral(panel, TagKind::V1);
        return;
    }
    if (!IsChecked(panel, IDC_V2_TAG)) return;
    EnableID3v1Fields(panel, true);
    for (const FieldPair& field : kSharedControls) {
        SetControlText(panel, field.v1, ControlText(panel, field.v2));
    }
    CopyGenre(panel, IDC_V2_GENRE, IDC_V1_GENRE);
    SetChecked(panel, IDC_V1_TAG, true);
}
