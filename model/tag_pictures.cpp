#include "model/tag_pictures.h"

#include <utility>

namespace {

bool IsOfType(const TagPictures::Entry& entry, std::uint8_t type) {
    return entry.picture.readable && entry.picture.type == type;
}

}  // namespace

void TagPictures::Load(const TID3v2& tag) {
    Clear();
    const std::vector<TID3v2Picture> pictures = tag.GetPictures();
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Entry entry;
        entry.picture = pictures[i];
        auto bytes = std::make_shared<std::vector<std::uint8_t>>();
        if (tag.GetPictureData(i, *bytes)) entry.bytes = std::move(bytes);
        loaded_.push_back(std::move(entry));
    }
    entries_ = loaded_;
}

void TagPictures::Clear() {
    loaded_.clear();
    entries_.clear();
    Keep();
}

void TagPictures::Set(std::vector<std::uint8_t> image, std::uint8_t type) {
    const ImageInfo info = RecogniseImage(image.data(), image.size());
    if (!info.IsImage()) throw TID3Exception{kNotAnImageMessage};
    Entry entry;
    entry.picture.readable = true;
    entry.picture.type = type;
    entry.picture.mimeType = ImageMimeType(info.format);
    entry.picture.byteSize = image.size();
    entry.picture.image = info;
    entry.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(image));
    entry.isNew = true;
    newPicture_ = std::move(entry);
    change_ = Change::Set;
    type_ = type;
    Rebuild();
}

void TagPictures::Remove(std::uint8_t type) {
    newPicture_ = Entry{};
    change_ = Change::Remove;
    type_ = type;
    Rebuild();
}

void TagPictures::Keep() {
    newPicture_ = Entry{};
    change_ = Change::Keep;
    type_ = kFrontCover;
    Rebuild();
}

// As the engine's setter does: the new picture takes the place of the
// first picture of its type, or goes after the others.
void TagPictures::Rebuild() {
    entries_.clear();
    std::optional<std::size_t> place;
    for (const Entry& entry : loaded_) {
        if (change_ != Change::Keep && IsOfType(entry, type_)) {
            if (!place) place = entries_.size();
            continue;
        }
        entries_.push_back(entry);
    }
    if (change_ == Change::Set) {
        entries_.insert(
            entries_.begin() + static_cast<std::ptrdiff_t>(place.value_or(entries_.size())),
            newPicture_);
    }
}

std::optional<std::size_t> TagPictures::Shown() const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (IsOfType(entries_[i], kFrontCover)) return i;
    }
    if (entries_.empty()) return std::nullopt;
    return 0;
}

const TagPictures::Entry* TagPictures::ShownEntry() const {
    const std::optional<std::size_t> shown = Shown();
    return shown ? &entries_[*shown] : nullptr;
}

bool TagPictures::ApplyTo(TID3v2& tag) const {
    switch (change_) {
        case Change::Keep:
            return false;
        case Change::Set:
            return tag.SetPicture(*newPicture_.bytes, type_);
        case Change::Remove:
            return tag.RemovePictures(type_);
    }
    return false;
}
