// What an ID3v1 block can hold. Its text fields keep 30 ISO-8859-1
// characters (the comment 28 when the block has a track number, which
// takes the comment's last two bytes), its track number is one byte from
// 1 to 255. The tool refuses a value that does not fit before it touches
// any file, or, when the user asks for it, stores what fits and says so.
#pragma once

#include <cstddef>
#include <string>

#include "engine/id3v1.h"

inline constexpr std::size_t kV1TextRoom = 30;
inline constexpr std::size_t kV1CommentRoomBesideTrack = 28;

// A value as the block would store it.
struct V1Value {
    std::string stored;   // what the block holds of the value
    std::string problem;  // why the block cannot hold the value as given; empty when it can
    std::string change;   // what storing it anyway does to it
};

// A text for a field that holds `room` characters.
V1Value FitV1Text(const std::string& value, std::size_t room);

// A track number (digits only, as the engine requires); an empty value
// clears the track.
V1Value FitV1Track(const std::string& value);

// The comment of `tag` beside its track number.
V1Value FitV1Comment(const TID3v1& tag);
