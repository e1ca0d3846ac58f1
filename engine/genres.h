// The ID3v1 genre table: 80 original genres, the widely used extension to
// 126, and the later one to 192 that every tagger reads. Names are matched
// byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kGenreCount = 192;
inline constexpr std::uint8_t kNoGenre = 255;

extern const std::array<const char*, kGenreCount> GenreNames;

// Number (0..191) of the first entry exactly equal to `name`, else 255.
std::uint8_t GenreIndexOf(const std::string& name);
