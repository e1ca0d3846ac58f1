// Between the edit session and the panel's controls: which control shows
// which field, what the controls hold, and how the files of a session of
// several are shown (common texts, "(different values)", three-state tag
// boxes).
#pragma once

#include <windows.h>

#include "model/edit_session.h"

// The control that shows a field of the session.
int ControlOfField(std::size_t field);

// The fields' texts as the controls hold them now (UTF-8); a field showing
// "(different values)" holds no text.
FieldTexts CurrentTexts(HWND panel);

// The state of a tag box, and setting it.
BoxState TagBoxState(HWND panel, TagKind tag);
void SetTagBoxState(HWND panel, TagKind tag, BoxState state);

// Shows the panel's session of several files.
void ShowSession(HWND panel);
// Shows one field as the session shows it (a copy's targets).
void ShowSessionField(HWND panel, std::size_t field);
// Back to the look of one file: two-state boxes, no cue texts, no
// "(different values)" entries.
void ShowSingleLook(HWND panel);

// Records the controls' texts as the session's unchanged texts.
void NoteShownTexts(HWND panel);

// Focus moving into and out of a field's control: a grey
// "(different values)" gives way to typing and comes back when the
// control is left empty.
void OnFieldFocus(HWND control, int id);
void OnFieldBlur(HWND control, int id);
// Whether a control shows the grey "(different values)".
bool ShowsPlaceholder(HWND control);

// "(different values)": the cue text of a field whose files differ.
extern const wchar_t kDifferentValues[];
