/*
 * Works out the position and size of every panel control from the panel's width, height and DPI,
 * as one ControlPlace per identifier: its x, y, width and height. The panel is cut into two equal
 * halves side by side, ID3v1 on the left and ID3v2 with the cover on the right. Fixed distances
 * are given at 96 DPI and scaled through d(), while widths that follow the window are derived from
 * W and H.
 */
#include "panel/panel_layout.h"

#include <algorithm>

#include "model/dpi_scale.h"
#include "panel/panel_ids.h"

std::vector<ControlPlace> PanelLayout(int width, int height, int dpi) {
    const int W = width;
    // A width of 1000 gives H = 500, so every ID3v2 control sits at 500 plus its own offset.
    const int H = W / 2;  // width of the ID3v1 half, start of the ID3v2 half
    const int Ht = height;
    // Every distance of the panel's own is given at 96 DPI.
    const auto d = [dpi](int value) { return ScaleToDpi(value, dpi); };
    // The cover, below the ID3v2 fields and inside their group box: the
    // commands in a column at the right, the picture box a square as large
    // as the rest of the room allows, its details (two lines) below it.
    const int coverTop = d(340);
    // Only the cover reaches down to the panel's bottom; the ID3v2 group box follows Ht as well.
    const int coverBottom = Ht - d(10);
    const int buttonWidth = d(160);
    const int buttonX = W - d(10) - buttonWidth;
    // The picture's room runs from the half's left margin, H + d(5), to d(8) short of the buttons.
    // At 96 DPI and W = 1000: buttonX = 1000 - 10 - 160 = 830, so pictureWidth = 830 - 8 - 505 =
    // 317.
    const int pictureWidth = buttonX - d(8) - (H + d(5));
    const int detailsHeight = d(30);
    const int side =
        std::max(0, std::min(pictureWidth, coverBottom - coverTop - detailsHeight - d(2)));
    // The genre lists' height of d(200) includes their dropped-down list. The copy buttons split
    // what their 240 leave of the half into three equal gaps: H = 500 gives x = 86 and x = 293.
    // "Update Tag" is centred under the left half at W / 4 - d(60).
    return {
        // ID3v1 half.
        {IDC_V1_GROUP, d(2), d(1), H - d(3), d(230)},
        {IDC_V1_TAG, d(80), d(20), d(85), d(20)},
        {IDC_V1_TRACK_LABEL, H - d(110), d(20), d(50), d(20)},
        {IDC_V1_TRACK, H - d(60), d(20), d(50), d(20)},
        {IDC_V1_TITLE_LABEL, d(5), d(45), d(50), d(20)},
        {IDC_V1_TITLE, d(80), d(45), H - d(90), d(20)},
        {IDC_V1_ARTIST_LABEL, d(5), d(70), d(50), d(20)},
        {IDC_V1_ARTIST, d(80), d(70), H - d(90), d(20)},
        {IDC_V1_ALBUM_LABEL, d(5), d(95), d(50), d(20)},
        {IDC_V1_ALBUM, d(80), d(95), H - d(90), d(20)},
        {IDC_V1_YEAR_LABEL, d(5), d(120), d(50), d(20)},
        {IDC_V1_YEAR, d(80), d(120), d(45), d(20)},
        {IDC_V1_GENRE_LABEL, d(130), d(120), d(50), d(20)},
        {IDC_V1_GENRE, d(180), d(120), H - d(190), d(200)},
        {IDC_V1_COMMENT_LABEL, d(5), d(145), d(65), d(20)},
        {IDC_V1_COMMENT, d(80), d(145), H - d(90), d(20)},
        {IDC_COPY_TO_V2, (H - d(240)) / 3, d(180), d(120), d(30)},
        {IDC_COPY_FROM_V2, (2 * (H - d(240))) / 3 + d(120), d(180), d(120), d(30)},
        {IDC_UPDATE_TAG, W / 4 - d(60), d(250), d(120), d(30)},
        // ID3v2 half.
        {IDC_V2_GROUP, H + d(1), d(1), H - d(3), Ht - d(4)},
        {IDC_V2_TAG, H + d(80), d(20), d(85), d(20)},
        {IDC_V2_TRACK_LABEL, W - d(110), d(20), d(50), d(20)},
        {IDC_V2_TRACK, W - d(60), d(20), d(50), d(20)},
        {IDC_V2_TITLE_LABEL, H + d(5), d(45), d(50), d(20)},
        {IDC_V2_TITLE, H + d(80), d(45), H - d(90), d(20)},
        {IDC_V2_ARTIST_LABEL, H + d(5), d(70), d(50), d(20)},
        {IDC_V2_ARTIST, H + d(80), d(70), H - d(90), d(20)},
        {IDC_V2_ALBUM_LABEL, H + d(5), d(95), d(50), d(20)},
        {IDC_V2_ALBUM, H + d(80), d(95), H - d(90), d(20)},
        {IDC_V2_YEAR_LABEL, H + d(5), d(120), d(50), d(20)},
        {IDC_V2_YEAR, H + d(80), d(120), d(45), d(20)},
        {IDC_V2_GENRE_LABEL, H + d(130), d(120), d(50), d(20)},
        {IDC_V2_GENRE, H + d(180), d(120), H - d(190), d(200)},
        {IDC_V2_COMMENT_LABEL, H + d(5), d(145), d(70), d(20)},
        {IDC_V2_COMMENT, H + d(80), d(145), H - d(90), d(65)},
        {IDC_V2_COMPOSER_LABEL, H + d(5), d(215), d(70), d(20)},
        {IDC_V2_COMPOSER, H + d(80), d(215), H - d(90), d(20)},
        {IDC_V2_ORIG_ARTIST_LABEL, H + d(5), d(240), d(70), d(20)},
        {IDC_V2_ORIG_ARTIST, H + d(80), d(240), H - d(90), d(20)},
        {IDC_V2_COPYRIGHT_LABEL, H + d(5), d(265), d(70), d(20)},
        {IDC_V2_COPYRIGHT, H + d(80), d(265), H - d(90), d(20)},
        {IDC_V2_URL_LABEL, H + d(5), d(290), d(70), d(20)},
        {IDC_V2_URL, H + d(80), d(290), H - d(90), d(20)},
        {IDC_V2_ENCODED_BY_LABEL, H + d(5), d(315), d(70), d(20)},
        {IDC_V2_ENCODED_BY, H + d(80), d(315), H - d(90), d(20)},
        {IDC_COVER_BOX, H + d(5), coverTop, side, side},
        {IDC_COVER_DETAILS, H + d(5), coverTop + side + d(2), pictureWidth, detailsHeight},
        {IDC_COVER_ADD, buttonX, coverTop, buttonWidth, d(21)},
        {IDC_COVER_PASTE, buttonX, coverTop + d(23), buttonWidth, d(21)},
        {IDC_COVER_REMOVE, buttonX, coverTop + d(46), buttonWidth, d(21)},
        {IDC_COVER_SAVE, buttonX, coverTop + d(69), buttonWidth, d(21)},
    };
}
