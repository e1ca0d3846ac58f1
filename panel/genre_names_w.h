// The genre names as the panel's lists show them.
#pragma once

#include <string>
#include <vector>

// A single blank entry " " (no genre), then the engine's 126 genre names in
// genre-number order, spelled exactly as the engine spells them.
const std::vector<std::wstring>& GenreNamesW();
