// The cover in the panel, through the real window: the picture box shows
// the front cover (read back from its pixels), the commands add, replace,
// paste, remove and save it, a change waits for "Update Tag", what cannot
// be decoded is shown as a placeholder and kept, what is no image is
// refused before anything is written.
#include "cover_test_support.h"
#include "panel/cover_box.h"
#include "panel/panel_cover.h"
#include "panel/panel_state.h"

using namespace panel_testing;
using namespace cover_testing;
using namespace std::string_literals;

namespace {

// A file with a v2.3 tag holding a title and the given picture frames,
// the audio and an ID3v1 block.
std::string SongWith(const std::vector<std::string>& pictures) {
    // Tests the panel's cover box through its real window. Each file is built in memory from a
    // v2.3 tag with a title, an album and APIC frames, then audio and an ID3v1 block, and is shown
    // in the CoverTest host. Checks read the box's pixels or placeholder text, the details line
    // and which buttons are enabled, and read the tag back after Update. A new cover arrives
    // through the Add button, the box's menu, a pasted file or bitmap, or Ctrl+V, and stays
    // pending in the panel session until Update writes it. File dialogs answer with nextPath and
    // are recorded in asked, except in the last test, which types into the real dialogs through a
    // CBT hook.
    std::vector<std::string> frames = {Frame(3, "TIT2", Latin1Text("Song")),
                                       Frame(3, "TALB", Latin1Text("Album"))};
    // Each picture becomes its own APIC frame, in the order given; tests use the order to put a
    // back cover before or after a front cover.
    for (const std::string& picture : pictures) frames.push_back(Frame(3, "APIC", picture));
    return Id3v2Tag(3, frames, 512) + AudioBytes() + Id3v1Block(SampleV1());
}

// tolerance is passed to ShowsTwoColours: JPEG gets 40 against 12 for the lossless formats, since
// its lossy compression shifts pixel colours.
struct FormatCase {
    const char* name;
    ImageKind kind;
    const char* mime;
    int tolerance;
};

class CoverFormats : public CoverTest, public ::testing::WithParamInterface<FormatCase> {};

}  // namespace

TEST_P(CoverFormats, TheFrontCoverIsShownScaledToFitWithItsDetails) {
    const FormatCase& c = GetParam();
    // A 64 by 32 image whose two colours the box must show after scaling it to fit.
    const std::string image = TwoColourImage(c.kind, 64, 32);
    ASSERT_FALSE(image.empty());
    // A back cover first: the box shows the front cover all the same.
    const std::string back = TwoColourImage(ImageKind::kBmp, 8, 8);
    ShowQuietly(Write("song.mp3", SongWith({ApicData("image/bmp", 4, "back", back),
                                            ApicData(c.mime, 3, "front", image)})));
    EXPECT_TRUE(ShowsTwoColours(c.tolerance));
    EXPECT_EQ(BoxText(), L"");
    // The details line is width × height, the picture type's name and the size text of the
    // picture's bytes.
    EXPECT_EQ(host.Text(IDC_COVER_DETAILS),
              L"64 \u00D7 32 pixels, Front cover, " + Utf8ToWide(PictureSizeText(image.size())));
    EXPECT_TRUE(host.Enabled(IDC_COVER_SAVE));
    EXPECT_TRUE(host.Enabled(IDC_COVER_REMOVE));
}

INSTANTIATE_TEST_SUITE_P(Formats, CoverFormats,
                         ::testing::Values(FormatCase{"Png", ImageKind::kPng, "image/png", 12},
                                           FormatCase{"Bmp", ImageKind::kBmp, "image/bmp", 12},
                                           FormatCase{"Gif", ImageKind::kGif, "image/gif", 12},
                                           FormatCase{"Jpeg", ImageKind::kJpeg, "image/jpeg", 40}),
                         [](const ::testing::TestParamInfo<FormatCase>& param) {
                             // The case name becomes the test name's suffix, such as Png.
                             return std::string(param.param.name);
                         });

namespace {

// Pictures the files of these tests hold, each of its own bytes.
const std::string kBackImage = TwoColourImage(ImageKind::kBmp, 64, 32);
// kBackImage is a BMP and kFrontImage a GIF of the same size, so each frame's bytes differ from
// the other's.
const std::string kFrontImage = TwoColourImage(ImageKind::kGif, 64, 32);
const std::string kBackFrame = ApicData("image/bmp", 4, "back", kBackImage);
const std::string kFrontFrame = ApicData("image/gif", 3, "front", kFrontImage);

// Where a frame's bytes are in a file, as a test of "kept byte for byte".
bool HoldsFrame(const std::string& path, const std::string& frameData) {
    // Frame(3, "APIC", frameData) rebuilds the whole frame, header included; finding it in the
    // file shows the frame survived unchanged.
    return testing_files::TempDir::ReadFile(path).find(Frame(3, "APIC", frameData)) !=
           std::string::npos;
}

// Sets the keyboard state of this thread: Ctrl held or not.
void HoldCtrl(bool held) {
    BYTE keys[256] = {};
    // The current state is read first, so only the Ctrl entries change.
    GetKeyboardState(keys);
    // 0x80 is the high bit that marks a key as down; both the generic and the left Control entries
    // are set.
    keys[VK_CONTROL] = keys[VK_LCONTROL] = held ? 0x80 : 0;
    // This sets only the calling thread's keyboard state, which GetKeyState on this thread reads.
    SetKeyboardState(keys);
}

}  // namespace

// ---- A new cover, from a file or the clipboard ----------------------------

enum class Giving { kAddButton, kMenuAdd, kPasteFile, kCtrlVFile, kPasteDib, kPasteBitmap };

struct GivingCase {
    const char* name;
    // Which of the six ways of giving a cover this case uses.
    Giving giving;
};

class GivingACover : public CoverTest, public ::testing::WithParamInterface<GivingCase> {
  protected:
    // Gives the shown file the cover `image` (a PNG file of the folder) or
    // a bitmap of the same two colours, the way the case says.
    void Give(const std::string& image) {
        const GivingCase& c = GetParam();
        switch (c.giving) {
            case Giving::kAddButton:
                // nextPath is the path the open dialog answers with.
                nextPath = Utf8ToWide(image);
                host.Click(IDC_COVER_ADD);
                break;
            case Giving::kMenuAdd:
                nextPath = Utf8ToWide(image);
                // The menu runner returns the Add command at once instead of showing a popup.
                SetCoverMenuRunner([](HWND, HMENU, POINT) { return UINT{IDC_COVER_ADD}; });
                // A right click: the box's menu opens when the button goes up.
                SendMessageW(box(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
                SendMessageW(box(), WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
                // Put back to nullptr so later tests get the default runner.
                SetCoverMenuRunner(nullptr);
                break;
            case Giving::kPasteFile:
                ASSERT_TRUE(PutFileOnClipboard(host.window(), Utf8ToWide(image)));
                host.Click(IDC_COVER_PASTE);
                break;
            case Giving::kCtrlVFile:
                ASSERT_TRUE(PutFileOnClipboard(host.window(), Utf8ToWide(image)));
                SetFocus(box());
                HoldCtrl(true);
                // Posted, then pumped while Ctrl is still held, so the box sees Ctrl+V; Ctrl is
                // released only afterwards.
                PostMessageW(box(), WM_KEYDOWN, 'V', 1);
                PumpPending();
                HoldCtrl(false);
                break;
            case Giving::kPasteDib:
                // The clipboard holds a 64 by 32 bitmap of the two colours instead of a file.
                ASSERT_TRUE(PutBitmapOnClipboard(host.window(), BitmapFormat::kDib, 64, 32));
                host.Click(IDC_COVER_PASTE);
                break;
            case Giving::kPasteBitmap:
                ASSERT_TRUE(
                    PutBitmapOnClipboard(host.window(), BitmapFormat::kBitmapHandle, 64, 32));
                host.Click(IDC_COVER_PASTE);
                break;
        }
        // Handles whatever the chosen way left posted, so the checks see its result.
        PumpPending();
    }

    // Bitmap cases have no file bytes to compare and no details size known in advance.
    bool FromBitmap() const {
        const Giving giving = GetParam().giving;
        return giving == Giving::kPasteDib || giving == Giving::kPasteBitmap;
    }
};

TEST_P(GivingACover, TheNewCoverIsShownAtOnceAndWrittenByUpdateTag) {
    const std::string song = Write("song.mp3", SongWith({kBackFrame, kFrontFrame}));
    const std::string png = TwoColourImage(ImageKind::kPng, 64, 32);
    const std::string image = Write("new cover.png", png);
    ShowQuietly(song);
    const std::string before = Read(song);

    Give(image);
    // No message box was shown along the way.
    EXPECT_TRUE(NewBoxes().empty());
    // Shown at once, pending: the file is as it was.
    EXPECT_TRUE(ShowsTwoColours(12));
    EXPECT_EQ(ThePanel().session->CoverChange(), TagPictures::Change::Set);
    EXPECT_EQ(Read(song), before);
    // For a file the details line gives the PNG's own size; a bitmap is encoded anew, so its size
    // is not checked.
    if (!FromBitmap()) {
        EXPECT_EQ(host.Text(IDC_COVER_DETAILS),
                  L"64 \u00D7 32 pixels, Front cover, " + Utf8ToWide(PictureSizeText(png.size())));
    }

    ExpectSuccess(Update());
    TID3v2 tag(song);
    tag.Read();
    const std::vector<TID3v2Picture> pictures = tag.GetPictures();
    ASSERT_EQ(pictures.size(), 2u);
    // The back cover keeps first place, and the new picture replaces the front cover in second
    // place.
    EXPECT_EQ(pictures[0].type, kBackCover);
    EXPECT_EQ(pictures[1].type, kFrontCover);
    EXPECT_EQ(pictures[1].mimeType, "image/png");
    EXPECT_EQ(pictures[1].image.width, 64u);
    EXPECT_EQ(pictures[1].image.height, 32u);
    // An image file goes in as it is; a bitmap as a PNG image of its pixels.
    if (!FromBitmap()) {
        // The second picture's bytes are those of the PNG file exactly.
        EXPECT_EQ(PictureBytes(song, 1), png);
    }
    EXPECT_TRUE(HoldsFrame(song, kBackFrame));
    EXPECT_EQ(tag.GetTitle(), "Song");
    EXPECT_EQ(tag.GetAlbum(), "Album");
    // The panel shows what the file holds now; nothing is pending.
    EXPECT_TRUE(ShowsTwoColours(12));
    // After Update nothing is pending: the change is back to Keep.
    EXPECT_EQ(ThePanel().session->CoverChange(), TagPictures::Change::Keep);
}

INSTANTIATE_TEST_SUITE_P(Ways, GivingACover,
                         ::testing::Values(GivingCase{"AddButton", Giving::kAddButton},
                                           GivingCase{"MenuAdd", Giving::kMenuAdd},
                                           GivingCase{"PasteFile", Giving::kPasteFile},
                                           GivingCase{"CtrlVFile", Giving::kCtrlVFile},
                                           GivingCase{"PasteDib", Giving::kPasteDib},
                                           GivingCase{"PasteBitmap", Giving::kPasteBitmap}),
                         [](const ::testing::TestParamInfo<GivingCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(CoverTest, AFileWithoutPicturesOrTagGetsTheCover) {
    const std::string song = Write("bare.mp3", AudioBytes());
    ShowQuietly(song);
    EXPECT_EQ(BoxText(), kNoCoverText);
    EXPECT_EQ(host.Text(IDC_COVER_DETAILS), L"");
    // No ID3v2 tag: the half and its cover wait for "ID3v2 Tag".
    EXPECT_FALSE(host.Enabled(IDC_COVER_ADD));
    host.Click(IDC_V2_TAG);
    EXPECT_TRUE(host.Enabled(IDC_COVER_BOX));
    EXPECT_TRUE(host.Enabled(IDC_COVER_ADD));
    EXPECT_TRUE(host.Enabled(IDC_COVER_PASTE));
    // Remove and Save stay off, as there is no cover yet.
    EXPECT_FALSE(host.Enabled(IDC_COVER_REMOVE));
    EXPECT_FALSE(host.Enabled(IDC_COVER_SAVE));

    const std::string png = TwoColourImage(ImageKind::kPng, 64, 32);
    nextPath = Utf8ToWide(Write("cover.png", png));
    host.Click(IDC_COVER_ADD);
    // asked records each dialog request: one open-image request, starting in the test folder that
    // holds the song.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, CoverDialogRequest::Kind::kOpenImage);
    EXPECT_EQ(asked[0].folder, dir.path().wstring());
    EXPECT_TRUE(host.Enabled(IDC_COVER_REMOVE));
    EXPECT_TRUE(host.Enabled(IDC_COVER_SAVE));
    ExpectSuccess(Update());
    // The file's first and only picture is the PNG's bytes.
    EXPECT_EQ(PictureBytes(song, 0), png);
}

// ---- Remove, Save ---------------------------------------------------------

TEST_F(CoverTest, RemovingTheFrontCoverShowsWhatIsLeftAndKeepsIt) {
    // The front cover comes first here, the back cover second.
    const std::string song = Write("song.mp3", SongWith({kFrontFrame, kBackFrame}));
    ShowQuietly(song);
    host.Click(IDC_COVER_REMOVE);
    // The back cover is what the box shows now; nothing more to remove.
    EXPECT_TRUE(ShowsTwoColours(12));
    EXPECT_EQ(host.Text(IDC_COVER_DETAILS), L"64 \u00D7 32 pixels, Back cover, " +
                                                Utf8ToWide(PictureSizeText(kBackImage.size())));
    EXPECT_FALSE(host.Enabled(IDC_COVER_REMOVE));
    // The front frame is still in the file: removal waits for Update.
    EXPECT_TRUE(HoldsFrame(song, kFrontFrame));

    ExpectSuccess(Update());
    TID3v2 tag(song);
    tag.Read();
    ASSERT_EQ(tag.GetPictures().size(), 1u);
    // Only the back cover is left after Update.
    EXPECT_EQ(tag.GetPictures()[0].type, kBackCover);
    EXPECT_TRUE(HoldsFrame(song, kBackFrame));
    EXPECT_EQ(tag.GetTitle(), "Song");
}

TEST_F(CoverTest, SavingWritesTheBytesAsTheTagHoldsThem) {
    const std::string jpeg = TwoColourImage(ImageKind::kJpeg, 64, 32);
    // A JPEG front cover with an empty description, then a back cover.
    const std::string song =
        Write("song.mp3", SongWith({ApicData("image/jpeg", 3, "", jpeg), kBackFrame}));
    ShowQuietly(song);
    // A file there already is replaced: the dialog asked first.
    const std::string target = Write("saved.jpg", "an older file");
    nextPath = Utf8ToWide(target);
    host.Click(IDC_COVER_SAVE);
    EXPECT_TRUE(NewBoxes().empty());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, CoverDialogRequest::Kind::kSaveCover);
    // The request's format follows the cover's image/jpeg MIME type.
    EXPECT_EQ(asked[0].format, ImageFormat::Jpeg);
    // The saved file holds the JPEG bytes exactly as stored in the tag.
    EXPECT_EQ(Read(target), jpeg);

    // A folder cannot be written: the engine's message, nothing else.
    nextPath = dir.path().wstring();
    host.Click(IDC_COVER_SAVE);
    const std::vector<CaughtBox> shown = NewBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Exception");
    // Cancelling the dialog does nothing.
    nextPath.clear();
    host.Click(IDC_COVER_SAVE);
    EXPECT_TRUE(NewBoxes().empty());
}

// ---- What cannot be decoded, what is no image -----------------------------

struct PlaceholderCase {
    // text is what the box shows, details the details line, and canSave whether Save is enabled.
    const char* name;
    std::string frame;  // the whole APIC frame, v2.3
    const wchar_t* text;
    const wchar_t* details;
    bool canSave;
};

class CoverPlaceholders : public CoverTest,
                          public ::testing::WithParamInterface<PlaceholderCase> {};

TEST_P(CoverPlaceholders, AreShownWithTheirTypeAndSizeAndKeptByteForByte) {
    const PlaceholderCase& c = GetParam();
    const std::vector<std::string> frames = {Frame(3, "TIT2", Latin1Text("Song")), c.frame};
    // These files have no ID3v1 block.
    const std::string song = Write("song.mp3", Id3v2Tag(3, frames, 512) + AudioBytes());
    ShowQuietly(song);
    EXPECT_EQ(BoxText(), c.text);
    EXPECT_EQ(host.Text(IDC_COVER_DETAILS), c.details);
    EXPECT_EQ(host.Enabled(IDC_COVER_SAVE), c.canSave);
    // The box holds no decoded picture for a placeholder.
    EXPECT_EQ(ShownCoverPicture(box()), nullptr);

    // Another field is written; the picture frame stays as it was.
    host.SetText(IDC_V2_TITLE, L"New title");
    ExpectSuccess(Update());
    // The whole frame, header included, is still in the rewritten file.
    EXPECT_NE(Read(song).find(c.frame), std::string::npos);
    EXPECT_EQ(BoxText(), c.text);
}

// The ""s literals keep their zero bytes, so the TIFF data is all 15 bytes. The compressed frame's
// declared size, 13, is the size the placeholder reports, and Save stays off for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CoverPlaceholders,
    ::testing::Values(
        PlaceholderCase{"AFormatWicDoesNotKnow",
                        Frame(3, "APIC", ApicData("image/tiff", 3, "", "II*\x00 not really"s)),
                        L"image/tiff\n15 bytes", L"Front cover, 15 bytes", true},
        PlaceholderCase{"ACutPng",
                        Frame(3, "APIC",
                              ApicData("image/png", 3, "",
                                       TwoColourImage(ImageKind::kPng, 64, 32).substr(0, 60))),
                        L"image/png\n60 bytes", L"64 \u00D7 32 pixels, Front cover, 60 bytes",
                        true},
        // Compressed (a v2.3 format flag) and so not readable at all.
        PlaceholderCase{
            "ACompressedFrame",
            "APIC"s + BigEndianBytes(13) + "\x00\x80"s + BigEndianBytes(400) + "zlib data",
            L"Unreadable picture (compressed)\n13 bytes", L"Unreadable picture, 13 bytes", false}),
    [](const ::testing::TestParamInfo<PlaceholderCase>& param) {
        return std::string(param.param.name);
    });

// paste set means the file goes on the clipboard and Paste is clicked; clear means Add picks it.
struct RefusedCase {
    const char* name;
    bool paste;
};

class RefusedImages : public CoverTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedImages, AFileThatIsNoImageIsRefusedAndNothingIsPending) {
    const std::string song = Write("song.mp3", SongWith({kFrontFrame}));
    const std::string notes = Write("notes.txt", "These are liner notes, not a picture.");
    ShowQuietly(song);
    const std::string before = Read(song);
    if (GetParam().paste) {
        ASSERT_TRUE(PutFileOnClipboard(host.window(), Utf8ToWide(notes)));
        host.Click(IDC_COVER_PASTE);
    } else {
        nextPath = Utf8ToWide(notes);
        host.Click(IDC_COVER_ADD);
    }
    const std::vector<CaughtBox> shown = NewBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Exception");
    // The message names the full path of the refused file.
    EXPECT_EQ(shown[0].text,
              Utf8ToWide("The file " + notes + " is not a JPEG, PNG, GIF, BMP or WebP image!"));
    EXPECT_EQ(ThePanel().session->CoverChange(), TagPictures::Change::Keep);
    // The old front cover is still shown.
    EXPECT_TRUE(ShowsTwoColours(12));
    // Nothing to ask about when the panel shows other files.
    ShowQuietly(Write("other.mp3", AudioBytes()));
    // Showing another file wrote nothing into the song.
    EXPECT_EQ(Read(song), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, RefusedImages,
                         ::testing::Values(RefusedCase{"AddButton", false},
                                           RefusedCase{"PasteFile", true}),
                         [](const ::testing::TestParamInfo<RefusedCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(CoverTest, PastingWithoutAPictureOnTheClipboardSaysSo) {
    ShowQuietly(Write("song.mp3", SongWith({})));
    // The clipboard is emptied, so Paste finds nothing on it.
    ASSERT_TRUE(EmptyTheClipboard(host.window()));
    host.Click(IDC_COVER_PASTE);
    const std::vector<CaughtBox> shown = NewBoxes();
    ASSERT_EQ(shown.size(), 1u);
    // The caption is the command's own, not the engine's "Exception".
    EXPECT_EQ(shown[0].caption, L"Paste cover");
    EXPECT_EQ(shown[0].text, L"The clipboard holds no picture and no image file.");
    EXPECT_EQ(ThePanel().session->CoverChange(), TagPictures::Change::Keep);
}

// ---- The menu, the question before leaving --------------------------------

TEST_F(CoverTest, TheMenuOffersWhatTheButtonsOffer) {
    ShowQuietly(Write("song.mp3", SongWith({})));
    ASSERT_TRUE(EmptyTheClipboard(host.window()));
    // One menu entry as read back while the menu is open.
    struct Item {
        UINT id;
        std::wstring text;
        bool enabled;
    };
    std::vector<Item> items;
    int opened = 0;
    // Each time the menu opens, the runner rereads its items and returns 0, so no command runs.
    SetCoverMenuRunner([&items, &opened](HWND, HMENU menu, POINT) {
        ++opened;
        items.clear();
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[64] = {};
            // Reads by position into a 64-character buffer.
            GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            // An item is enabled when its MF_GRAYED bit is clear.
            items.push_back({GetMenuItemID(menu, i), text, (state & MF_GRAYED) == 0});
        }
        return UINT{0};
    });
    // A right click; the menu key; Shift+F10.
    SendMessageW(box(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    SendMessageW(box(), WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    // The right click also gives the box the focus.
    EXPECT_EQ(GetFocus(), box());
    SendMessageW(box(), WM_KEYDOWN, VK_APPS, 1);
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // Shift is held in the thread's keyboard state only for Shift+F10 and released right after.
    keys[VK_SHIFT] = keys[VK_LSHIFT] = 0x80;
    SetKeyboardState(keys);
    // F10 arrives as a system key, hence WM_SYSKEYDOWN.
    SendMessageW(box(), WM_SYSKEYDOWN, VK_F10, 1);
    keys[VK_SHIFT] = keys[VK_LSHIFT] = 0;
    SetKeyboardState(keys);
    SetCoverMenuRunner(nullptr);
    // One opening for each of the three ways.
    EXPECT_EQ(opened, 3);
    // items holds the entries of the last opening.
    ASSERT_EQ(items.size(), 4u);
    // With no cover and an empty clipboard, only Add is enabled.
    const Item expected[] = {{IDC_COVER_ADD, L"Add or replace cover\u2026", true},
                             {IDC_COVER_PASTE, L"Paste cover", false},  // nothing to paste
                             {IDC_COVER_REMOVE, L"Remove cover", false},
                             {IDC_COVER_SAVE, L"Save cover as\u2026", false}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i].id, expected[i].id);
        EXPECT_EQ(items[i].text, expected[i].text);
        EXPECT_EQ(items[i].enabled, expected[i].enabled) << i;
    }
}

struct LeavingCase {
    const char* name;
    // The button the question box returns, IDYES or IDNO.
    int answer;
};

class LeavingAPendingCover : public CoverTest, public ::testing::WithParamInterface<LeavingCase> {};

TEST_P(LeavingAPendingCover, IsAskedAboutLikeAnyTypedField) {
    const std::string song = Write("song.mp3", SongWith({kFrontFrame}));
    const std::string other = Write("other.mp3", AudioBytes());
    ShowQuietly(song);
    const std::string before = Read(song);
    // Remove makes a pending change; showing another file then raises the question.
    host.Click(IDC_COVER_REMOVE);
    // Queues the answer for the next box shown.
    boxes.Answer({GetParam().answer});
    host.Show(other);
    const std::vector<CaughtBox> shown = NewBoxes();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, L"Save the changes to the tags of song.mp3?");
    if (GetParam().answer == IDYES) {
        // Yes writes the removal, so no picture is found at index 0.
        EXPECT_TRUE(PictureBytes(song, 0).empty());
    } else {
        EXPECT_EQ(Read(song), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, LeavingAPendingCover,
                         ::testing::Values(LeavingCase{"Yes", IDYES}, LeavingCase{"No", IDNO}),
                         [](const ::testing::TestParamInfo<LeavingCase>& param) {
                             return std::string(param.param.name);
                         });

// ---- Several files --------------------------------------------------------

TEST_F(CoverTest, SeveralFilesShowTheirCommonCoverOrDifferentCovers) {
    // a and b share kFrontFrame; c's front cover is a BMP.
    const std::string a = Write("a.mp3", SongWith({kFrontFrame}));
    const std::string b = Write("b.mp3", SongWith({kBackFrame, kFrontFrame}));
    const std::string c = Write("c.mp3", SongWith({ApicData("image/bmp", 3, "", kBackImage)}));
    host.ShowSeveral({a, b});
    EXPECT_TRUE(ShowsTwoColours(12));
    EXPECT_EQ(host.Text(IDC_COVER_DETAILS), L"64 \u00D7 32 pixels, Front cover, " +
                                                Utf8ToWide(PictureSizeText(kFrontImage.size())));
    // Saving the common cover writes the GIF bytes.
    nextPath = Utf8ToWide(dir.File("common.gif"));
    host.Click(IDC_COVER_SAVE);
    EXPECT_EQ(Read(dir.File("common.gif")), kFrontImage);

    // c's front cover differs, so the box shows no single cover.
    host.ShowSeveral({a, b, c});
    EXPECT_EQ(BoxText(), kDifferentCoversText);
    EXPECT_EQ(host.Text(IDC_COVER_DETAILS), L"");
    EXPECT_FALSE(host.Enabled(IDC_COVER_SAVE));
    // Remove stays enabled for several files with differing covers.
    EXPECT_TRUE(host.Enabled(IDC_COVER_REMOVE));
}

TEST_F(CoverTest, SeveralFilesKeepTheirOwnCoversWhenOnlyAFieldChanges) {
    // A front cover made from kBackImage's bytes, unlike a's front cover.
    const std::string ownFront = ApicData("image/bmp", 3, "", kBackImage);
    const std::string a = Write("a.mp3", SongWith({kFrontFrame, kBackFrame}));
    const std::string b = Write("b.mp3", SongWith({ownFront}));
    host.ShowSeveral({a, b});
    host.SetText(IDC_V2_ALBUM, L"New Album");
    // Update Tag is clicked directly, and the test waits for the work on several files to finish.
    host.Click(IDC_UPDATE_TAG);
    ASSERT_TRUE(host.WaitForWork());
    // The last box gives the count of updated files.
    EXPECT_EQ(NewBoxes().back().text, L"Updated the tags of 2 files.");
    for (const std::string& path : {a, b}) {
        TID3v2 tag(path);
        tag.Read();
        EXPECT_EQ(tag.GetAlbum(), "New Album");
    }
    // Each file keeps its own picture frames byte for byte.
    EXPECT_TRUE(HoldsFrame(a, kFrontFrame));
    EXPECT_TRUE(HoldsFrame(a, kBackFrame));
    EXPECT_TRUE(HoldsFrame(b, ownFront));
}

TEST_F(CoverTest, SeveralFilesAllGetTheNewCoverAndKeepTheirOtherPictures) {
    const std::string a = Write("a.mp3", SongWith({kBackFrame, kFrontFrame}));
    const std::string b = Write("b.mp3", SongWith({ApicData("image/bmp", 3, "", kBackImage)}));
    const std::string c = Write("c.mp3", AudioBytes());  // no ID3v2 tag
    host.ShowSeveral({a, b, c});
    // Indeterminate: two files have an ID3v2 tag and one has none.
    EXPECT_EQ(host.CheckState(IDC_V2_TAG), BST_INDETERMINATE);
    const std::string png = TwoColourImage(ImageKind::kPng, 64, 32);
    nextPath = Utf8ToWide(Write("new.png", png));
    host.Click(IDC_COVER_ADD);
    EXPECT_TRUE(ShowsTwoColours(12));
    // Every file is to have the cover, so every file is to have the tag.
    EXPECT_EQ(host.CheckState(IDC_V2_TAG), BST_CHECKED);

    host.Click(IDC_UPDATE_TAG);
    ASSERT_TRUE(host.WaitForWork());
    EXPECT_EQ(NewBoxes().back().text, L"Updated the tags of 3 files.");
    // a's front cover, at index 1 after its back cover, is replaced; b's only picture is at index
    // 0; c gains a tag with the cover at index 0.
    EXPECT_EQ(PictureBytes(a, 1), png);
    EXPECT_TRUE(HoldsFrame(a, kBackFrame));
    EXPECT_EQ(PictureBytes(b, 0), png);
    EXPECT_EQ(PictureBytes(c, 0), png);
    TID3v2 tagOfA(a);
    tagOfA.Read();
    EXPECT_EQ(tagOfA.GetPictures().size(), 2u);
    EXPECT_EQ(tagOfA.GetTitle(), "Song");
}

// ---- The real file dialogs ------------------------------------------------

namespace {

// Types a path into the file dialog with the given caption as soon as it
// is active, and presses OK.
class DialogTyper {
  public:
    // The hook procedure is static and gets no context, so current_ points to the live typer; the
    // hook runs only on this thread.
    DialogTyper(const wchar_t* caption, std::wstring path) : caption_(caption), path_(path) {
        current_ = this;
        hook_ = SetWindowsHookExW(WH_CBT, &DialogTyper::Hook, nullptr, GetCurrentThreadId());
    }
    // Unhooks and clears current_, so a later activation finds no typer.
    ~DialogTyper() {
        if (hook_) UnhookWindowsHookEx(hook_);
        current_ = nullptr;
    }
    DialogTyper(const DialogTyper&) = delete;
    DialogTyper& operator=(const DialogTyper&) = delete;

    bool typed() const { return typed_; }

  private:
    // For HCBT_ACTIVATE, wParam is the window about to be activated.
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        DialogTyper* self = current_;
        const auto dialog = reinterpret_cast<HWND>(wParam);
        // Acts once, and only on a window whose caption matches.
        if (self && code == HCBT_ACTIVATE && !self->typed_ &&
            gui_test::WindowText(dialog) == self->caption_) {
            // The file name box: a combo box (cmb13) in the Explorer-style
            // dialog, an edit (edt1) in older ones.
            HWND name = GetDlgItem(dialog, 0x47C);
            if (!name) name = GetDlgItem(dialog, 0x480);
            if (name) {
                SetWindowTextW(name, self->path_.c_str());
                // Posted, not sent, so OK is handled by the dialog's own loop after the activation
                // has finished.
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                self->typed_ = true;
            }
        }
        // Every event is passed on, whether handled or not.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline DialogTyper* current_ = nullptr;
    std::wstring caption_;
    std::wstring path_;
    HHOOK hook_ = nullptr;
    bool typed_ = false;
};

}  // namespace

TEST_F(CoverTest, TheRealDialogsOpenAndTakeTheTypedPath) {
    // No chooser is set, so Add and Save open the real dialogs.
    SetCoverFileChooser(nullptr);
    const std::string song = Write("song.mp3", SongWith({}));
    const std::string png = TwoColourImage(ImageKind::kPng, 64, 32);
    const std::string image = Write("typed.png", png);
    ShowQuietly(song);
    {
        // The typer lives only while Click runs the modal dialog; leaving the scope unhooks it.
        const DialogTyper typer(kAddCoverTitle, Utf8ToWide(image));
        host.Click(IDC_COVER_ADD);
        EXPECT_TRUE(typer.typed());
    }
    EXPECT_TRUE(ShowsTwoColours(12));
    {
        const DialogTyper typer(kSaveCoverTitle, Utf8ToWide(dir.File("saved.png")));
        host.Click(IDC_COVER_SAVE);
        EXPECT_TRUE(typer.typed());
    }
    // The saved file holds the PNG's bytes exactly.
    EXPECT_EQ(Read(dir.File("saved.png")), png);
}
