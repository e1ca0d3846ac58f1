/*
 * Fits values into the ID3v1 block's limits. For each value it gives the stored form, why the
 * value does not fit, and what storing it changes, with several reasons joined by "; ".
 */
#include "cli/v1_limits.h"

#include "engine/text_codec.h"

namespace {

void Add(std::string& list, const std::string& item) {
    if (!list.empty()) list += "; ";
    list += item;
}

}  // namespace

V1Value FitV1Text(const std::string& value, std::size_t room) {
    // Each character of the block is one ISO-8859-1 byte; a character
    // outside it (and each byte that is not UTF-8) becomes one "?".
    const std::string latin1 = Utf8ToLatin1(value);
    // For example, a 35-character ASCII title with room 30 keeps its first 30 characters, with
    // problem "is 35 characters long; ID3v1 holds 30" and change "cut to 30 characters".
    V1Value fit{Latin1ToUtf8(latin1.substr(0, room)), {}, {}};
    if (!FitsLatin1(value)) {
        Add(fit.problem, "has characters outside ISO-8859-1, which ID3v1 cannot hold");
        Add(fit.change, "characters outside ISO-8859-1 stored as \"?\"");
    }
    if (latin1.size() > room) {
        Add(fit.problem, "is " + std::to_string(latin1.size()) + " characters long; ID3v1 holds " +
                             std::to_string(room));
        Add(fit.change, "cut to " + std::to_string(room) + " characters");
    }
    return fit;
}

V1Value FitV1Track(const std::string& value) {
    if (value.empty()) return {};
    // Leading zeros are dropped, so "007" stores "7". "000" becomes "0", which is below 1, so the
    // track is left out.
    const std::size_t first = value.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? "0" : value.substr(first);
    // Four or more digits can only exceed 255, so they are given 1000 and never reach stoi.
    const int number = digits.size() <= 3 ? std::stoi(digits) : 1000;
    if (number >= 1 && number <= 255) return {std::to_string(number), {}, {}};
    return {{}, "is not a track number ID3v1 can hold (1 to 255)", "left out"};
}

V1Value FitV1Comment(const TID3v1& tag) {
    return FitV1Text(tag.comment, tag.track.empty() ? kV1TextRoom : kV1CommentRoomBesideTrack);
}
