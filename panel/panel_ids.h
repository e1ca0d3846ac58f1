// Identifiers of the panel's controls. The numbers carry meaning: the
// ranges below drive the keyboard subclass, the Tab order, the enable and
// clear helpers and the font.
#pragma once

enum PanelControlId : int {
    IDC_V1_GROUP = 1000,
    IDC_V2_GROUP = 1001,

    IDC_V1_TITLE_LABEL = 1002,
    IDC_V1_ARTIST_LABEL = 1003,
    IDC_V1_ALBUM_LABEL = 1004,
    IDC_V1_YEAR_LABEL = 1005,
    IDC_V1_GENRE_LABEL = 1006,
    IDC_V1_COMMENT_LABEL = 1007,
    IDC_V1_TRACK_LABEL = 1008,

    IDC_V1_TAG = 1009,
    IDC_V1_TRACK = 1010,
    IDC_V1_TITLE = 1011,
    IDC_V1_ARTIST = 1012,
    IDC_V1_ALBUM = 1013,
    IDC_V1_YEAR = 1014,
    IDC_V1_GENRE = 1015,
    IDC_V1_COMMENT = 1016,
    IDC_COPY_TO_V2 = 1017,
    IDC_COPY_FROM_V2 = 1018,

    IDC_V2_TAG = 1019,
    IDC_V2_TRACK = 1020,
    IDC_V2_TITLE = 1021,
    IDC_V2_ARTIST = 1022,
    IDC_V2_ALBUM = 1023,
    IDC_V2_YEAR = 1024,
    IDC_V2_GENRE = 1025,
    IDC_V2_COMMENT = 1026,
    IDC_V2_COMPOSER = 1027,
    IDC_V2_ORIG_ARTIST = 1028,
    IDC_V2_COPYRIGHT = 1029,
    IDC_V2_URL = 1030,
    IDC_V2_ENCODED_BY = 1031,
    IDC_UPDATE_TAG = 1032,

    IDC_V2_TITLE_LABEL = 1033,
    IDC_V2_ARTIST_LABEL = 1034,
    IDC_V2_ALBUM_LABEL = 1035,
    IDC_V2_YEAR_LABEL = 1036,
    IDC_V2_GENRE_LABEL = 1037,
    IDC_V2_COMMENT_LABEL = 1038,
    IDC_V2_COMPOSER_LABEL = 1039,
    IDC_V2_ORIG_ARTIST_LABEL = 1040,
    IDC_V2_COPYRIGHT_LABEL = 1041,
    IDC_V2_URL_LABEL = 1042,
    IDC_V2_ENCODED_BY_LABEL = 1043,
    IDC_V2_TRACK_LABEL = 1044,

    // The cover, below the ID3v2 fields: the picture box, its details, and
    // its commands (the picture box's menu uses the same identifiers).
    IDC_COVER_BOX = 1045,
    IDC_COVER_DETAILS = 1046,
    IDC_COVER_ADD = 1047,
    IDC_COVER_PASTE = 1048,
    IDC_COVER_REMOVE = 1049,
    IDC_COVER_SAVE = 1050,
};

// Every control of the panel, for the font.
inline constexpr int kFirstPanelControl = IDC_V1_GROUP;
inline constexpr int kLastPanelControl = IDC_COVER_SAVE;
inline constexpr int kPanelControlCount = kLastPanelControl - kFirstPanelControl + 1;

// The controls that take part in Tab and Esc, in Tab order: "ID3v1 Tag" to
// the encoded-by field by identifier, then the cover's controls, then
// "Update Tag".
inline constexpr int kTabOrder[] = {
    IDC_V1_TAG,       IDC_V1_TRACK,     IDC_V1_TITLE,      IDC_V1_ARTIST,   IDC_V1_ALBUM,
    IDC_V1_YEAR,      IDC_V1_GENRE,     IDC_V1_COMMENT,    IDC_COPY_TO_V2,  IDC_COPY_FROM_V2,
    IDC_V2_TAG,       IDC_V2_TRACK,     IDC_V2_TITLE,      IDC_V2_ARTIST,   IDC_V2_ALBUM,
    IDC_V2_YEAR,      IDC_V2_GENRE,     IDC_V2_COMMENT,    IDC_V2_COMPOSER, IDC_V2_ORIG_ARTIST,
    IDC_V2_COPYRIGHT, IDC_V2_URL,       IDC_V2_ENCODED_BY, IDC_COVER_BOX,   IDC_COVER_ADD,
    IDC_COVER_PASTE,  IDC_COVER_REMOVE, IDC_COVER_SAVE,    IDC_UPDATE_TAG,
};
inline constexpr int kKeyboardControlCount =
    static_cast<int>(sizeof kTabOrder / sizeof kTabOrder[0]);

// The place of a control in kTabOrder; -1 for a control not in it.
inline constexpr int TabIndexOf(int id) {
    for (int i = 0; i < kKeyboardControlCount; ++i) {
        if (kTabOrder[i] == id) return i;
    }
    return -1;
}

// What EnableID3v1Fields switches: the ID3v1 fields and "Copy to ID3v2".
inline constexpr int kFirstV1EnableControl = IDC_V1_TRACK;
inline constexpr int kLastV1EnableControl = IDC_COPY_TO_V2;
// What the clear helpers empty: the fields of each half.
inline constexpr int kFirstV1Field = IDC_V1_TRACK;
inline constexpr int kLastV1Field = IDC_V1_COMMENT;
inline constexpr int kFirstV2Field = IDC_V2_TRACK;
inline constexpr int kLastV2Field = IDC_V2_ENCODED_BY;
