/*
 * Holds one function-local PanelState, built on first call and shared by all callers.
 */
#include "panel/panel_state.h"

PanelState& ThePanel() {
    static PanelState state;
    return state;
}
