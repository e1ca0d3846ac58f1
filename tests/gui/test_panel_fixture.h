// A panel in its host window with a temporary folder and caught message
// boxes, plus the MP3 files the panel's tests share.
#pragma once

#include <gtest/gtest.h>

#include "test_panel_support.h"

namespace panel_testing {

// The ID3v1 block most tests use.
inline V1Fields SampleV1() {
    V1Fields fields;
    fields.title = "V1 Title";
    fields.artist = "V1 Artist";
    fields.album = "V1 Album";
    fields.year = "1999";
    fields.comment = "V1 comment";
    fields.track = 5;
    fields.genre = 8;  // Jazz
    return fields;
}

// An ID3v2.3 tag holding every field the panel shows, one of them in
// UTF-16, with a frame the panel does not know and room to spare.
inline std::string SampleV2Tag() {
    return Id3v2Tag(
        3,
        {Frame(3, "TIT2", Latin1Text("V2 Title")),
         Frame(3, "TPE1", Utf16Text("\xC3\x84rtist \xE6\x9D\xB1\xE4\xBA\xAC")),
         Frame(3, "TALB", Latin1Text("V2 Album")), Frame(3, "TYER", Latin1Text("2006")),
         Frame(3, "COMM", Latin1Comment("eng", "", "V2 comment")),
         Frame(3, "TRCK", Latin1Text("7/12")), Frame(3, "TCON", Latin1Text("(17)")),
         Frame(3, "TCOM", Latin1Text("Composer")), Frame(3, "TOPE", Latin1Text("Original")),
         Frame(3, "TCOP", Latin1Text("2006 Label")), Frame(3, "TENC", Latin1Text("Encoder")),
         Frame(3, "WXXX", std::string("\0\0http://example.com/", 21)),
         Frame(3, "TXXX", Latin1Text(std::string("mood\0calm", 9)))},
        256);
}

class PanelTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& content) {
        return dir.Write(name, content);
    }
    static std::string Read(const std::string& path) {
        return testing_files::TempDir::ReadFile(path);
    }

    // The message boxes shown since the last call.
    std::vector<CaughtBox> NewBoxes() {
        const std::vector<CaughtBox>& all = boxes.boxes();
        std::vector<CaughtBox> fresh(all.begin() + static_cast<std::ptrdiff_t>(seenBoxes),
                                     all.end());
        seenBoxes = all.size();
        return fresh;
    }

    // Shows a file and expects no message box.
    void ShowQuietly(const std::string& path) {
        host.Show(path);
        const std::vector<CaughtBox> shown = NewBoxes();
        EXPECT_TRUE(shown.empty()) << WideToUtf8(shown.front().text);
    }

    // Presses "Update Tag" and returns the one message box it showed. The
    // panel owns its boxes; the system makes the panel's top-level window
    // their owner.
    CaughtBox Update() {
        NewBoxes();
        host.Click(IDC_UPDATE_TAG);
        PumpPending();
        const std::vector<CaughtBox> shown = NewBoxes();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? CaughtBox{} : shown.front();
    }

    void ExpectSuccess(const CaughtBox& box) {
        EXPECT_EQ(box.caption, L"OK");
        EXPECT_EQ(box.text, L"Update ID3 tag successfully");
        EXPECT_EQ(box.owner, host.window());
    }

    testing_files::TempDir dir;
    gui_test::MessageBoxCatcher boxes;
    std::size_t seenBoxes = 0;
    PanelHost host;
};

}  // namespace panel_testing
