#include "engine/id3v2_versions.h"

#include <algorithm>

#include "engine/syncsafe.h"

bool IsSupportedMajorVersion(std::uint8_t major) { return major >= 2 && major <= 4; }

TagFlagMeaning TagFlagsOf(std::uint8_t major, std::uint8_t flags) {
    TagFlagMeaning meaning;
    if (!IsSupportedMajorVersion(major)) return meaning;
    meaning.unsynchronised = (flags & kTagUnsynchronisedFlag) != 0;
    if (major == 2) {
        meaning.compressed = (flags & 0x40) != 0;
    } else {
        meaning.extendedHeader = (flags & kTagExtendedHeaderFlag) != 0;
    }
    meaning.footer = major == 4 && (flags & kTagFooterFlag) != 0;
    return meaning;
}

std::uint64_t ExtendedHeaderLength(std::uint8_t major, const std::uint8_t first4[4]) {
    if (major == 3) return 4 + static_cast<std::uint64_t>(DecodeBigEndian(first4, 4));
    return DecodeSyncsafe(first4);
}

int FrameHeaderSize(std::uint8_t major) { return major == 2 ? 6 : 10; }

int FrameIdLength(std::uint8_t major) { return major == 2 ? 3 : 4; }

bool IsFrameId(const std::uint8_t* bytes, int length) {
    for (int i = 0; i < length; ++i) {
        const bool letter = bytes[i] >= 'A' && bytes[i] <= 'Z';
        const bool digit = bytes[i] >= '0' && bytes[i] <= '9';
        if (!letter && (i == 0 || !digit)) return false;
    }
    return true;
}

bool IsPadding(const std::uint8_t* bytes, std::size_t count) {
    return std::all_of(bytes, bytes + count, [](std::uint8_t b) { return b == 0; });
}

namespace {

// How far a walk over v2.4 frames gets when every size is read one way.
struct SizeWalk {
    std::size_t frames = 0;  // frames with a valid ID and a size that fits
    bool clean = false;      // it ended at the padding or exactly at the end
};

// `bytes` are followed by `zerosAfter` zero bytes (the padding a writer
// is about to add).
SizeWalk WalkFrames(const std::uint8_t* bytes, std::size_t count, std::size_t zerosAfter,
                    bool plainSizes) {
    constexpr std::size_t kHeader = 10;
    const std::size_t total = count + zerosAfter;
    SizeWalk walk;
    std::size_t pos = 0;
    while (total - pos >= kHeader) {
        std::uint8_t header[kHeader] = {};
        std::copy(bytes + std::min(pos, count), bytes + std::min(pos + kHeader, count), header);
        if (!IsFrameId(header, 4)) break;
        const std::uint64_t size = plainSizes ? DecodeBigEndian(header + 4, 4) : DecodeSyncsafe(header + 4);
        if (size > total - pos - kHeader) return walk;
        ++walk.frames;
        pos += static_cast<std::size_t>(kHeader + size);
    }
    walk.clean = pos >= count || IsPadding(bytes + pos, count - pos);
    return walk;
}

}  // namespace

bool V24PlainSizesWin(const std::uint8_t* frames, std::size_t count, std::size_t zerosAfter) {
    const SizeWalk syncsafe = WalkFrames(frames, count, zerosAfter, false);
    const SizeWalk plain = WalkFrames(frames, count, zerosAfter, true);
    return plain.frames > syncsafe.frames ||
           (plain.frames == syncsafe.frames && plain.clean && !syncsafe.clean);
}

std::uint32_t DecodeFrameSize(std::uint8_t major, const std::uint8_t* sizeBytes) {
    if (major == 2) return DecodeBigEndian(sizeBytes, 3);
    if (major == 3) return DecodeBigEndian(sizeBytes, 4);
    return DecodeSyncsafe(sizeBytes);
}

void EncodeFrameSize(std::uint8_t major, std::uint32_t size, std::uint8_t sizeBytes[4]) {
    if (major == 3) {
        EncodeBigEndian(size, sizeBytes, 4);
    } else {
        EncodeSyncsafe(size, sizeBytes);
    }
}

FrameFormat FrameFormatOf(std::uint8_t frameVersion, std::uint16_t flags) {
    const auto format = static_cast<std::uint8_t>(flags >> 8);
    FrameFormat f;
    if (frameVersion == 4) {
        f.grouped = (format & 0x40) != 0;
        f.compressed = (format & 0x08) != 0;
        f.encrypted = (format & 0x04) != 0;
        f.unsynchronised = (format & 0x02) != 0;
        f.dataLengthIndicator = (format & 0x01) != 0;
    } else {
        f.compressed = (format & 0x80) != 0;
        f.encrypted = (format & 0x40) != 0;
        f.grouped = (format & 0x20) != 0;
    }
    return f;
}

std::vector<std::uint8_t> Deunsynchronise(const std::uint8_t* bytes, std::size_t count) {
    std::vector<std::uint8_t> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(bytes[i]);
        if (bytes[i] == 0xFF && i + 1 < count && bytes[i + 1] == 0x00) ++i;
    }
    return out;
}

namespace {

struct IdPair {
    const char* from;
    const char* to;
};

// v2.2 frames and their v2.3 successors, with the ones iTunes added to
// v2.2 (TCP, TS2, TSA, TSC, TSP, TST, and the movement and grouping frames
// MVN, MVI, GP1). CRM (encrypted meta frame) has none.
constexpr IdPair kV22ToV23[] = {
    {"BUF", "RBUF"}, {"CNT", "PCNT"}, {"COM", "COMM"}, {"CRA", "AENC"}, {"ETC", "ETCO"},
    {"EQU", "EQUA"}, {"GEO", "GEOB"}, {"GP1", "GRP1"}, {"IPL", "IPLS"}, {"LNK", "LINK"},
    {"MCI", "MCDI"}, {"MLL", "MLLT"}, {"MVI", "MVIN"}, {"MVN", "MVNM"}, {"PIC", "APIC"},
    {"POP", "POPM"}, {"REV", "RVRB"}, {"RVA", "RVAD"}, {"SLT", "SYLT"}, {"STC", "SYTC"},
    {"TAL", "TALB"}, {"TBP", "TBPM"}, {"TCM", "TCOM"}, {"TCO", "TCON"}, {"TCP", "TCMP"},
    {"TCR", "TCOP"}, {"TDA", "TDAT"}, {"TDY", "TDLY"}, {"TEN", "TENC"}, {"TFT", "TFLT"},
    {"TIM", "TIME"}, {"TKE", "TKEY"}, {"TLA", "TLAN"}, {"TLE", "TLEN"}, {"TMT", "TMED"},
    {"TOA", "TOPE"}, {"TOF", "TOFN"}, {"TOL", "TOLY"}, {"TOR", "TORY"}, {"TOT", "TOAL"},
    {"TP1", "TPE1"}, {"TP2", "TPE2"}, {"TP3", "TPE3"}, {"TP4", "TPE4"}, {"TPA", "TPOS"},
    {"TPB", "TPUB"}, {"TRC", "TSRC"}, {"TRD", "TRDA"}, {"TRK", "TRCK"}, {"TS2", "TSO2"},
    {"TSA", "TSOA"}, {"TSC", "TSOC"}, {"TSI", "TSIZ"}, {"TSP", "TSOP"}, {"TSS", "TSSE"},
    {"TST", "TSOT"}, {"TT1", "TIT1"}, {"TT2", "TIT2"}, {"TT3", "TIT3"}, {"TXT", "TEXT"},
    {"TXX", "TXXX"}, {"TYE", "TYER"}, {"UFI", "UFID"}, {"ULT", "USLT"}, {"WAF", "WOAF"},
    {"WAR", "WOAR"}, {"WAS", "WOAS"}, {"WCM", "WCOM"}, {"WCP", "WCOP"}, {"WPB", "WPUB"},
    {"WXX", "WXXX"},
};

// v2.3 frames that v2.4 renamed; the same data layout. TDAT and TIME join
// the year in TDRC where they can (RecordingTimeFromV23). The frames v2.4
// replaced by frames of another layout (EQUA, RVAD, TRDA, TSIZ) keep their
// ID: a v2.4 reader skips a frame it does not know, so nothing is lost.
constexpr IdPair kV23RenamedInV24[] = {
    {"TYER", "TDRC"}, {"TORY", "TDOR"}, {"IPLS", "TIPL"},
};

// The two characters of `text` at `at` are digits of a number from `low`
// to `high`.
bool IsNumber(const std::string& text, std::size_t at, int low, int high) {
    if (at + 2 > text.size()) return false;
    int value = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return value >= low && value <= high;
}

bool IsYear(const std::string& text) {
    return text.size() == 4 && IsNumber(text, 0, 0, 99) && IsNumber(text, 2, 0, 99);
}

}  // namespace

std::string FrameIdFromV22(const std::string& id) {
    for (const IdPair& pair : kV22ToV23) {
        if (id == pair.from) return pair.to;
    }
    return {};
}

std::string PaddedV22FrameId(const std::uint8_t id[4]) {
    if ((id[3] != '\0' && id[3] != ' ') || !IsFrameId(id, 3)) return {};
    const std::string successor = FrameIdFromV22(std::string(reinterpret_cast<const char*>(id), 3));
    // PIC and LNK hold data whose layout changed with the version; which
    // layout such a writer used cannot be told.
    if (successor == "APIC" || successor == "LINK") return {};
    return successor;
}

std::string FrameIdForV24(const std::string& id) {
    if (id.size() != 4) return {};
    for (const IdPair& pair : kV23RenamedInV24) {
        if (id == pair.from) return pair.to;
    }
    return id;
}

std::string RecordingTimeFromV23(const std::string& year, const std::string& date,
                                 const std::string& time) {
    // The date is DDMM, the time HHMM.
    const bool soundDate = date.size() == 4 && IsNumber(date, 0, 1, 31) && IsNumber(date, 2, 1, 12);
    if (!IsYear(year) || !soundDate) return {};
    std::string when = year + "-" + date.substr(2, 2) + "-" + date.substr(0, 2);
    if (time.size() == 4 && IsNumber(time, 0, 0, 23) && IsNumber(time, 2, 0, 59)) {
        when += "T" + time.substr(0, 2) + ":" + time.substr(2, 2);
    }
    return when;
}

bool LinkFromV22(const std::vector<std::uint8_t>& lnk, std::vector<std::uint8_t>& link) {
    if (lnk.size() < 3) return false;
    const std::string target = FrameIdFromV22(std::string(lnk.begin(), lnk.begin() + 3));
    if (target.empty()) return false;
    link.assign(target.begin(), target.end());
    link.insert(link.end(), lnk.begin() + 3, lnk.end());
    return true;
}

bool PictureFromV22(const std::vector<std::uint8_t>& pic, std::vector<std::uint8_t>& apic) {
    // encoding (1), image format (3), picture type (1)
    if (pic.size() < 5) return false;
    std::string format(pic.begin() + 1, pic.begin() + 4);
    while (!format.empty() && (format.back() == ' ' || format.back() == '\0')) format.pop_back();
    for (char& c : format) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // Writers use the standard's upper case, some lower case.
    std::string mime;
    if (format == "jpg") {
        mime = "image/jpeg";
    } else if (format == "-->") {
        mime = format;  // the data is a link in both versions
    } else {
        mime = "image/" + format;
    }
    apic.clear();
    apic.reserve(pic.size() + mime.size());
    apic.push_back(pic[0]);
    apic.insert(apic.end(), mime.begin(), mime.end());
    apic.push_back(0);
    apic.insert(apic.end(), pic.begin() + 4, pic.end());
    return true;
}

std::uint8_t WideTextEncoding(std::uint8_t writtenMajor) { return writtenMajor == 3 ? 1 : 3; }
