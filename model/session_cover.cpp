/*
 * Summarises a tag's pictures as keys that compare by presence, readability, byte size, a digest
 * of the bytes and the problem text. It also predicts the summary after a pending picture change
 * without reading the tag again. SummariseCover records, besides the shown picture, the one that
 * would be shown once front covers are gone, and CoverAfter uses that for a removal. The remaining
 * functions build the texts shown for a picture.
 */
#include "model/session_cover.h"

#include <cstdio>
#include <optional>

namespace {

PictureKey KeyOfPicture(const TID3v2& tag, const std::vector<TID3v2Picture>& pictures,
                        std::size_t index) {
    PictureKey key;
    key.present = true;
    key.readable = pictures[index].readable;
    key.byteSize = pictures[index].byteSize;
    key.problem = pictures[index].problem;
    std::vector<std::uint8_t> bytes;
    // The digest is taken only for readable pictures whose data could be fetched; otherwise it
    // keeps its default.
    if (key.readable && tag.GetPictureData(index, bytes)) key.digest = PictureDigest(bytes);
    return key;
}

bool IsReadableFrontCover(const TID3v2Picture& picture) {
    return picture.readable && picture.type == kFrontCover;
}

std::string OneDecimal(double value, const char* unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, unit);
    return text;
}

}  // namespace

bool PictureKey::operator==(const PictureKey& other) const {
    if (present != other.present) return false;
    // Two absent keys are equal whatever their other fields hold.
    if (!present) return true;
    return readable == other.readable && byteSize == other.byteSize && digest == other.digest &&
           problem == other.problem;
}

std::uint64_t PictureDigest(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t digest = 14695981039346656037ull;
    // Each byte is mixed in by xor and then a multiply, so the same bytes in another order give a
    // different digest; no bytes give the starting value.
    for (const std::uint8_t byte : bytes) {
        digest ^= byte;
        digest *= 1099511628211ull;
    }
    return digest;
}

PictureKey KeyOf(const TagPictures::Entry& entry) {
    PictureKey key;
    key.present = true;
    key.readable = entry.picture.readable;
    key.byteSize = entry.picture.byteSize;
    key.problem = entry.picture.problem;
    if (key.readable && entry.bytes) key.digest = PictureDigest(*entry.bytes);
    return key;
}

CoverSummary SummariseCover(const TID3v2& tag) {
    CoverSummary summary;
    const std::vector<TID3v2Picture> pictures = tag.GetPictures();
    if (const std::optional<std::size_t> shown = ShownPictureIndex(pictures)) {
        summary.shown = KeyOfPicture(tag, pictures, *shown);
    }
    // Without front covers the box shows the first picture left.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // A picture that is not a readable front cover, unreadable ones included, can be the one
        // left shown; only the first such picture counts.
        if (IsReadableFrontCover(pictures[i])) {
            summary.hasFrontCover = true;
        } else if (!summary.shownWithoutFrontCovers.present) {
            summary.shownWithoutFrontCovers = KeyOfPicture(tag, pictures, i);
        }
    }
    return summary;
}

CoverSummary CoverAfter(const CoverSummary& before, const TagPictures& pictures) {
    CoverSummary after = before;
    switch (pictures.PendingChange()) {
        case TagPictures::Change::Keep:
            break;
        case TagPictures::Change::Set:
            for (const TagPictures::Entry& entry : pictures.Entries()) {
                // When several entries are marked new, the last one ends as shown.
                if (entry.isNew) after.shown = KeyOf(entry);
            }
            after.hasFrontCover = true;
            break;
        case TagPictures::Change::Remove:
            after.shown = before.shownWithoutFrontCovers;
            after.hasFrontCover = false;
            break;
    }
    return after;
}

std::string PictureSizeText(std::size_t bytes) {
    // 1 gives "1 byte", 1023 gives "1023 bytes", 1536 gives "1.5 KB" and 1048576 gives "1.0 MB".
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    if (bytes < 1024 * 1024) return OneDecimal(static_cast<double>(bytes) / 1024.0, "KB");
    return OneDecimal(static_cast<double>(bytes) / (1024.0 * 1024.0), "MB");
}

std::string CoverDetailsText(const TID3v2Picture& picture, std::uint32_t width,
                             std::uint32_t height) {
    std::string text;
    // Dimensions appear only when both are known, that is, non-zero.
    if (width != 0 && height != 0) {
        text = std::to_string(width) + " \xC3\x97 " + std::to_string(height) + " pixels, ";
    }
    if (picture.readable) {
        text += PictureTypeName(picture.type);
    } else {
        text += "Unreadable picture";
    }
    return text + ", " + PictureSizeText(picture.byteSize);
}

std::string CoverPlaceholderText(const TID3v2Picture& picture) {
    std::string first;
    // An unreadable picture names its problem in place of the MIME type; the size always follows
    // on a second line.
    if (!picture.readable) {
        first = "Unreadable picture (" + picture.problem + ")";
    } else if (picture.mimeType.empty()) {
        first = "No MIME type";
    } else {
        first = picture.mimeType;
    }
    return first + "\n" + PictureSizeText(picture.byteSize);
}
