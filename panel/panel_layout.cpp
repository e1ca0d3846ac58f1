#include "panel/panel_layout.h"

#include <algorithm>

#include "panel/panel_ids.h"

std::vector<ControlPlace> PanelLayout(int width, int height) {
    const int W = width;
    const int H = W / 2;  // width of the ID3v1 half, start of the ID3v2 half
    const int Ht = height;
    // The cover, below the ID3v2 fields and inside their group box: the
    // commands in a column at the right, the picture box a square as large
    // as the rest of the room allows, its details (two lines) below it.
    const int coverTop = 340;
    const int coverBottom = Ht - 10;
    const int buttonWidth = 160;
    const int buttonX = W - 10 - buttonWidth;
    const int pictureWidth = buttonX - 8 - (H + 5);
    const int detailsHeight = 30;
    const int side =
        std::max(0, std::min(pictureWidth, coverBottom - coverTop - detailsHeight - 2));
    return {
        // ID3v1 half.
        {IDC_V1_GROUP, 2, 1, H - 3, 230},
        {IDC_V1_TAG, 80, 20, 85, 20},
        {IDC_V1_TRACK_LABEL, H - 110, 20, 50, 20},
        {IDC_V1_TRACK, H - 60, 20, 50, 20},
        {IDC_V1_TITLE_LABEL, 5, 45, 50, 20},
        {IDC_V1_TITLE, 80, 45, H - 90, 20},
        {IDC_V1_ARTIST_LABEL, 5, 70, 50, 20},
        {IDC_V1_ARTIST, 80, 70, H - 90, 20},
        {IDC_V1_ALBUM_LABEL, 5, 95, 50, 20},
        {IDC_V1_ALBUM, 80, 95, H - 90, 20},
        {IDC_V1_YEAR_LABEL, 5, 120, 50, 20},
        {IDC_V1_YEAR, 80, 120, 45, 20},
        {IDC_V1_GENRE_LABEL, 130, 120, 50, 20},
        {IDC_V1_GENRE, 180, 120, H - 190, 200},
        {IDC_V1_COMMENT_LABEL, 5, 145, 65, 20},
        {IDC_V1_COMMENT, 80, 145, H - 90, 20},
        {IDC_COPY_TO_V2, (H - 240) / 3, 180, 120, 30},
        {IDC_COPY_FROM_V2, (2 * (H - 240)) / 3 + 120, 180, 120, 30},
        {IDC_UPDATE_TAG, W / 4 - 60, 250, 120, 30},
        // ID3v2 half.
        {IDC_V2_GROUP, H + 1, 1, H - 3, Ht - 4},
        {IDC_V2_TAG, H + 80, 20, 85, 20},
        {IDC_V2_TRACK_LABEL, W - 110, 20, 50, 20},
        {IDC_V2_TRACK, W - 60, 20, 50, 20},
        {IDC_V2_TITLE_LABEL, H + 5, 45, 50, 20},
        {IDC_V2_TITLE, H + 80, 45, H - 90, 20},
        {IDC_V2_ARTIST_LABEL, H + 5, 70, 50, 20},
        {IDC_V2_ARTIST, H + 80, 70, H - 90, 20},
        {IDC_V2_ALBUM_LABEL, H + 5, 95, 50, 20},
        {IDC_V2_ALBUM, H + 80, 95, H - 90, 20},
        {IDC_V2_YEAR_LABEL, H + 5, 120, 50, 20},
        {IDC_V2_YEAR, H + 80, 120, 45, 20},
        {IDC_V2_GENRE_LABEL, H + 130, 120, 50, 20},
        {IDC_V2_GENRE, H + 180, 120, H - 190, 200},
        {IDC_V2_COMMENT_LABEL, H + 5, 145, 70, 20},
        {IDC_V2_COMMENT, H + 80, 145, H - 90, 65},
        {IDC_V2_COMPOSER_LABEL, H + 5, 215, 70, 20},
        {IDC_V2_COMPOSER, H + 80, 215, H - 90, 20},
        {IDC_V2_ORIG_ARTIST_LABEL, H + 5, 240, 70, 20},
        {IDC_V2_ORIG_ARTIST, H + 80, 240, H - 90, 20},
        {IDC_V2_COPYRIGHT_LABEL, H + 5, 265, 70, 20},
        {IDC_V2_COPYRIGHT, H + 80, 265, H - 90, 20},
        {IDC_V2_URL_LABEL, H + 5, 290, 70, 20},
        {IDC_V2_URL, H + 80, 290, H - 90, 20},
        {IDC_V2_ENCODED_BY_LABEL, H + 5, 315, 70, 20},
        {IDC_V2_ENCODED_BY, H + 80, 315, H - 90, 20},
        {IDC_COVER_BOX, H + 5, coverTop, side, side},
        {IDC_COVER_DETAILS, H + 5, coverTop + side + 2, pictureWidth, detailsHeight},
        {IDC_COVER_ADD, buttonX, coverTop, buttonWidth, 21},
        {IDC_COVER_PASTE, buttonX, coverTop + 23, buttonWidth, 21},
        {IDC_COVER_REMOVE, buttonX, coverTop + 46, buttonWidth, 21},
        {IDC_COVER_SAVE, buttonX, coverTop + 69, buttonWidth, 21},
    };
}
