// The twelve text fields of the editor over the frames of the tag.
#include "engine/id3v2.h"

#include <cstring>

#include "engine/decimal.h"
#include "engine/genres.h"
#include "engine/id3v2_text.h"
#include "engine/id3v2_versions.h"
#include "engine/syncsafe.h"
#include "engine/text_codec.h"

namespace {

const std::string kNoGenreText = " ";

std::size_t CountCharacters(const std::string& utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string FirstCharacters(const std::string& utf8, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t seen = 0; end < utf8.size(); ++end) {
        if ((static_cast<unsigned char>(utf8[end]) & 0xC0) != 0x80 && seen++ == count) break;
    }
    return utf8.substr(0, end);
}

bool AllDigits(const std::string& text) {
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// COMM: encoding, language (3 bytes), description, text.
bool ParseComment(const std::string& data, std::string& description, std::string& text) {
    if (data.size() < 4) return false;
    const auto encoding = static_cast<std::uint8_t>(data[0]);
    const std::size_t end = FindTerminator(data, 4, encoding);
    if (end >= data.size()) return false;
    description = DecodeString(data.substr(4, end - 4), encoding);
    text = DecodeTextValues(data.substr(SkipString(data, 4, encoding)), encoding);
    return true;
}

// The language the ID3v2 standard names for "not known".
const std::string kUnknownLanguage = "XXX";

// WXXX: encoding, description, then the URL, always ISO-8859-1.
bool ParseUserUrl(const std::string& data, std::string& description, std::string& text) {
    if (data.empty()) return false;
    const auto encoding = static_cast<std::uint8_t>(data[0]);
    const std::size_t end = FindTerminator(data, 1, encoding);
    if (end >= data.size()) return false;
    description = DecodeString(data.substr(1, end - 1), encoding);
    std::string url = data.substr(SkipString(data, 1, encoding));
    url = url.substr(0, url.find('\0'));
    text = Latin1ToUtf8(url);
    return true;
}

}  // namespace

// Frames of size 0 count as missing: a getter reads the first frame with
// data, and a setter replaces that one.
const TID3v2Frame* TID3v2::FirstFrame(const std::string& id) const {
    for (auto [it, end] = frames.equal_range(id); it != end; ++it) {
        if (it->second.size != 0) return &it->second;
    }
    return nullptr;
}

// The frame's data as its content stands: the bytes that grouping and a
// data length indicator put in front are skipped and unsynchronisation is
// undone. Compressed and encrypted frames have no readable content.
bool TID3v2::PlainFrameData(const TID3v2Frame& frame, std::string& data) const {
    const FrameFormat format = FrameFormatOf(FrameVersion(), frame.flags);
    if (format.compressed || format.encrypted) return false;
    const std::size_t skip = (format.grouped ? 1u : 0u) + (format.dataLengthIndicator ? 4u : 0u);
    if (frame.data.size() < skip) return false;
    if (format.unsynchronised) {
        const std::vector<std::uint8_t> plain =
            Deunsynchronise(frame.data.data() + skip, frame.data.size() - skip);
        data.assign(plain.begin(), plain.end());
    } else {
        data.assign(frame.data.begin() + static_cast<std::ptrdiff_t>(skip), frame.data.end());
    }
    return true;
}

bool TID3v2::FrameText(const TID3v2Frame& frame, std::string& text) const {
    std::string data;
    if (frame.size == 0 || !PlainFrameData(frame, data) || data.empty()) return false;
    text = DecodeTextValues(data.substr(1), static_cast<std::uint8_t>(data[0]));
    return true;
}

const std::string& TID3v2::GetFrameText(const std::string& id, std::string& cache) {
    if (!cache.empty()) return cache;
    if (const TID3v2Frame* frame = FirstFrame(id)) FrameText(*frame, cache);
    return cache;
}

bool TID3v2::RemoveFrames(const std::string& id) {
    const auto range = frames.equal_range(id);
    if (range.first == range.second) return false;
    for (auto it = range.first; it != range.second; ++it) newTagLength -= 10 + it->second.size;
    frames.erase(range.first, range.second);
    return true;
}

// A frame rebuilt by a setter keeps the status flags of the frame it
// replaces; its format flags are clear, since its data is plain. It goes
// right before `position` (after the other frames `id` when that is their
// end).
void TID3v2::InsertFrame(const std::string& id, const std::string& data,
                         std::uint16_t statusFlags, TFrameMap::const_iterator position) {
    InsertFrame(id, std::vector<std::uint8_t>(data.begin(), data.end()), statusFlags, position);
}

void TID3v2::InsertFrame(const std::string& id, std::vector<std::uint8_t> data,
                         std::uint16_t statusFlags, TFrameMap::const_iterator position) {
    TID3v2Frame frame;
    std::memcpy(frame.header, id.data(), 4);
    std::memcpy(frame.id, id.data(), 4);
    frame.size = static_cast<std::int32_t>(data.size());
    EncodeFrameSize(WrittenVersion(), static_cast<std::uint32_t>(frame.size), frame.header + 4);
    frame.flags = static_cast<std::uint16_t>(statusFlags & kFrameStatusFlags);
    frame.header[8] = static_cast<std::uint8_t>(frame.flags);
    frame.data = std::move(data);
    newTagLength += 10 + frame.size;
    frames.emplace_hint(position, id, std::move(frame));
    modified = true;
}

// Replaces the frames `id` with one holding `text`, or removes them when
// `text` is empty. When every frame `id` has size 0 there is nothing to
// replace: they stay and a new frame goes after them.
void TID3v2::SetFrameText(const std::string& id, const std::string& text) {
    const TID3v2Frame* first = FirstFrame(id);
    const bool found = first != nullptr;
    if (text.empty()) {
        if (found && RemoveFrames(id)) modified = true;
        return;
    }
    const std::uint16_t status = found ? first->flags : 0;
    if (found) RemoveFrames(id);
    const std::uint8_t encoding = EncodingFor(text, WideTextEncoding(WrittenVersion()));
    InsertFrame(id, std::string(1, static_cast<char>(encoding)) + EncodeString(text, encoding),
                status, frames.upper_bound(id));
}

bool TID3v2::IsUndescribed(const TID3v2Frame& frame, DescribedParser parse) const {
    std::string data, description, text;
    return frame.size != 0 && PlainFrameData(frame, data) && parse(data, description, text) &&
           description.empty();
}

// COMM and WXXX frames are told apart by their description; players keep
// their own data in frames with one. The field is the first frame without
// a description, or the first frame when every one has one.
const TID3v2Frame* TID3v2::DescribedFieldFrame(const std::string& id,
                                               DescribedParser parse) const {
    const TID3v2Frame* first = nullptr;
    for (auto [it, end] = frames.equal_range(id); it != end; ++it) {
        if (first == nullptr) first = &it->second;
        if (IsUndescribed(it->second, parse)) return &it->second;
    }
    return first;
}

const std::string& TID3v2::GetDescribedText(const std::string& id, DescribedParser parse,
                                            std::string& cache) {
    if (!cache.empty()) return cache;
    const TID3v2Frame* frame = DescribedFieldFrame(id, parse);
    std::string data, description;
    if (frame != nullptr && frame->size != 0 && PlainFrameData(*frame, data)) {
        if (!parse(data, description, cache)) cache.clear();
    }
    return cache;
}

// Every frame `id` without a description gives way to one frame holding
// `data` (to none when `data` is empty); frames with a description stay.
void TID3v2::ReplaceUndescribed(const std::string& id, DescribedParser parse,
                                const std::string& data) {
    bool found = false;
    std::uint16_t status = 0;
    for (auto [it, end] = frames.equal_range(id); it != end;) {
        if (IsUndescribed(it->second, parse)) {
            if (!found) status = it->second.flags;
            found = true;
            newTagLength -= 10 + it->second.size;
            it = frames.erase(it);
            modified = true;
        } else {
            ++it;
        }
    }
    if (!data.empty()) InsertFrame(id, data, status, frames.upper_bound(id));
}

std::string TID3v2::RecordingYear() const {
    std::string text;
    const TID3v2Frame* frame = FirstFrame("TDRC");
    if (frame != nullptr && FrameText(*frame, text)) return FirstCharacters(text, 4);
    return {};
}

const std::string& TID3v2::GetTitle() { return GetFrameText("TIT2", titleCache); }
const std::string& TID3v2::GetArtist() { return GetFrameText("TPE1", artistCache); }
const std::string& TID3v2::GetAlbum() { return GetFrameText("TALB", albumCache); }
const std::string& TID3v2::GetTrack() { return GetFrameText("TRCK", trackCache); }
const std::string& TID3v2::GetComposer() { return GetFrameText("TCOM", composerCache); }
const std::string& TID3v2::GetOrigArtist() { return GetFrameText("TOPE", origArtistCache); }
const std::string& TID3v2::GetCopyright() { return GetFrameText("TCOP", copyrightCache); }
const std::string& TID3v2::GetEncodedBy() { return GetFrameText("TENC", encodedByCache); }

// v2.4 keeps the year in TDRC (a date that starts with it); TYER wins when
// a tag has both.
const std::string& TID3v2::GetYear() {
    if (!yearCache.empty()) return yearCache;
    GetFrameText("TYER", yearCache);
    if (yearCache.empty()) yearCache = RecordingYear();
    return yearCache;
}

const std::string& TID3v2::GetComment() {
    return GetDescribedText("COMM", ParseComment, commentCache);
}

const std::string& TID3v2::GetURL() { return GetDescribedText("WXXX", ParseUserUrl, urlCache); }

// "(17)" names entry 17 of the genre table; free text after the
// parenthesis wins over the number; a word in the parentheses is no number
// and leaves the text as it is; a number outside the table is no genre.
const std::string& TID3v2::GetGenre() {
    const std::string s = GetFrameText("TCON", genreCache);
    if (s.empty()) return kNoGenreText;
    genreCache.clear();
    const std::size_t open = s.rfind('(');
    const std::size_t close = s.rfind(')');
    if (open == std::string::npos || close == std::string::npos) {
        genreCache = s;
        return genreCache;
    }
    const std::string number = close > open ? s.substr(open + 1, close - open - 1) : "";
    genreCache = s.substr(close + 1);
    if (!genreCache.empty()) return genreCache;
    if (!AllDigits(number)) {
        genreCache = s;
        return genreCache;
    }
    const std::int32_t n = number.size() > 3 ? kGenreCount : DecimalToInt(number);
    if (n < 0 || n >= kGenreCount) return kNoGenreText;
    genreText = GenreNames[static_cast<std::size_t>(n)];
    return genreText;
}

void TID3v2::SetTitle(const std::string& text) {
    if (text == titleCache) return;
    SetFrameText("TIT2", text);
    titleCache = text;
}

void TID3v2::SetArtist(const std::string& text) {
    if (text == artistCache) return;
    SetFrameText("TPE1", text);
    artistCache = text;
}

void TID3v2::SetAlbum(const std::string& text) {
    if (text == albumCache) return;
    SetFrameText("TALB", text);
    albumCache = text;
}

// v2.3 keeps the year in TYER. Every v2.4 tag (and every tag this engine
// creates, or upgrades from v2.2) keeps it in TDRC, the only year frame
// v2.4 readers look at; a TDRC date that already starts with this year
// stays whole.
void TID3v2::SetYear(const std::string& text) {
    if (!text.empty() && CountCharacters(text) != 4) throw TID3Exception{kV2YearLengthMessage};
    if (text == yearCache) return;
    if (WrittenVersion() == 3) {
        SetFrameText("TYER", text);
    } else {
        if (text.empty() || RecordingYear() != text) SetFrameText("TDRC", text);
        if (RemoveFrames("TYER")) modified = true;
    }
    yearCache = text;
}

// The three language bytes of a COMM frame, empty when it has none.
std::string TID3v2::CommentLanguage(const TID3v2Frame& frame) const {
    std::string data;
    if (!PlainFrameData(frame, data) || data.size() < 4) return {};
    return data.substr(1, 3);
}

// The comment field is the first COMM frame without a description. Its
// replacement takes its place and its language unless the caller names
// one; of the other frames without a description only those in that same
// language go (they would be duplicates). Comments in other languages and
// described ones stay.
void TID3v2::SetComment(const std::string& language, const std::string& text) {
    if (text == commentCache) return;
    auto field = frames.end();
    for (auto [it, end] = frames.equal_range("COMM"); it != end && field == frames.end(); ++it) {
        if (IsUndescribed(it->second, ParseComment)) field = it;
    }
    std::string lang = kUnknownLanguage;
    if (CountCharacters(language) == 3) {
        lang = Utf8ToLatin1(language);
    } else if (field != frames.end()) {
        lang = CommentLanguage(field->second);
    }
    const std::uint16_t status = field != frames.end() ? field->second.flags : 0;

    std::size_t before = 0;  // frames that stay in front of the field's place
    bool passed = field == frames.end();
    for (auto [it, end] = frames.equal_range("COMM"); it != end;) {
        const bool isField = it == field;
        passed = passed || isField;
        if (isField || (IsUndescribed(it->second, ParseComment) && CommentLanguage(it->second) == lang)) {
            newTagLength -= 10 + it->second.size;
            it = frames.erase(it);
            modified = true;
            continue;
        }
        if (!passed) ++before;
        ++it;
    }
    if (!text.empty()) {
        const std::uint8_t encoding = EncodingFor(text, WideTextEncoding(WrittenVersion()));
        std::string data(1, static_cast<char>(encoding));
        data += lang;
        data += Terminator(encoding);  // the empty description
        data += EncodeString(text, encoding);
        auto position = frames.lower_bound("COMM");
        std::advance(position, static_cast<std::ptrdiff_t>(before));
        InsertFrame("COMM", data, status, position);
    }
    commentCache = text;
}

void TID3v2::SetTrack(const std::string& text) {
    if (text == trackCache) return;
    SetFrameText("TRCK", text);
    trackCache = text;
}

void TID3v2::SetGenre(const std::string& text) {
    // A numeric genre such as "(17)" is shown by name but leaves the cache
    // empty, so clearing it has to look at the frame too.
    if (text == genreCache && !(text.empty() && FirstFrame("TCON"))) return;
    SetFrameText("TCON", text);
    genreCache = text;
}

void TID3v2::SetComposer(const std::string& text) {
    if (text == composerCache) return;
    SetFrameText("TCOM", text);
    composerCache = text;
}

void TID3v2::SetOrigArtist(const std::string& text) {
    if (text == origArtistCache) return;
    SetFrameText("TOPE", text);
    origArtistCache = text;
}

void TID3v2::SetCopyright(const std::string& text) {
    if (text == copyrightCache) return;
    SetFrameText("TCOP", text);
    copyrightCache = text;
}

void TID3v2::SetEncodedBy(const std::string& text) {
    if (text == encodedByCache) return;
    SetFrameText("TENC", text);
    encodedByCache = text;
}

// The URL is ISO-8859-1 in every version; the empty description needs no
// other encoding.
void TID3v2::SetURL(const std::string& text) {
    if (text == urlCache) return;
    std::string data;
    if (!text.empty()) data = std::string(2, '\0') + Utf8ToLatin1(text);
    ReplaceUndescribed("WXXX", ParseUserUrl, data);
    urlCache = text;
}
