// The skin module's pictures of the lobby's windows, loaded the way the windows load them: the
// ids come from the library's records of the current skin, the pictures from its module.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "common/component_loader.h"
#include "platform/components/component_interfaces.h"
#include "platform/components/skin_ids.h"
#include "platform/vastrel/win/skin_aide.h"
#include "platform/vastrel/win/skin_image.h"

namespace {

// Each record is an array of DWORD ids, so its size divided by that of a DWORD is its entry count.
// A mismatch would make FillRecord copy too few ids or read past the record.
static_assert(sizeof(tagHallSkin) / sizeof(DWORD) == SKIN_HALL_ENTRY_COUNT);
static_assert(sizeof(tagFrameSkin) / sizeof(DWORD) == SKIN_FRAME_ENTRY_COUNT);
static_assert(sizeof(tagRoomSkin) / sizeof(DWORD) == SKIN_ROOM_ENTRY_COUNT);
static_assert(sizeof(tagListSkin) / sizeof(DWORD) == SKIN_LIST_ENTRY_COUNT);
static_assert(sizeof(tagChatSkin) / sizeof(DWORD) == SKIN_CHAT_ENTRY_COUNT);
// Gifts take entries 1 to 11, which leaves 12 for the emoticon button. A twelfth gift would
// collide with it and stops the build here.
static_assert(SKIN_CHAT_GIFT_FIRST + SKIN_GIFT_COUNT <= SKIN_CHAT_WHISPER_EMOTICON);

// The values index kRecordNames and the counts arrays in the tests below, so all of them must keep
// this order.
enum Record { HALL, FRAME, ROOM, LIST, CHAT, RECORD_COUNT };
const char* const kRecordNames[RECORD_COUNT] = {"hall", "frame", "room", "list", "chat"};

// The ids of one record of the current skin, as the lobby context gets them.
std::vector<DWORD> FillRecord(ISkinLibrary* skins, Record record) {
  std::vector<DWORD> ids;
  // The fill call is an argument of take, so it has finished before the body copies from the
  // record. If the fill fails, ids stays empty and callers see a size of 0.
  auto take = [&](const DWORD* first, int count, BOOL filled) {
    if (filled) ids.assign(first, first + count);
  };
  switch (record) {
    case HALL: {
      tagHallSkin r{};
      take(r.dwResource, SKIN_HALL_ENTRY_COUNT, skins->FillHallSkin(&r));
      break;
    }
    case FRAME: {
      tagFrameSkin r{};
      take(r.dwResource, SKIN_FRAME_ENTRY_COUNT, skins->FillFrameSkin(&r));
      break;
    }
    case ROOM: {
      tagRoomSkin r{};
      take(r.dwResource, SKIN_ROOM_ENTRY_COUNT, skins->FillRoomSkin(&r));
      break;
    }
    case LIST: {
      tagListSkin r{};
      take(r.dwResource, SKIN_LIST_ENTRY_COUNT, skins->FillListSkin(&r));
      break;
    }
    // CHAT is handled as the default, so a new Record value without its own case would silently
    // return chat ids.
    default: {
      tagChatSkin r{};
      take(r.dwResource, SKIN_CHAT_ENTRY_COUNT, skins->FillChatSkin(&r));
      break;
    }
  }
  return ids;
}

// A picture's size and its pixels, read back through a 24-bit DIB.
struct Picture {
  int width = 0;
  int height = 0;
  // Rows are padded to four bytes and stored bottom row first, as GetDIBits writes them for a
  // positive height. Two pictures can be compared by comparing these vectors.
  std::vector<BYTE> bits;
};

bool ReadPicture(HINSTANCE module, DWORD id, Picture& out) {
  // LR_CREATEDIBSECTION keeps the picture's own colour format instead of converting it to the
  // display's, so the pixels compared do not depend on the screen depth.
  HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (bitmap == nullptr) return false;
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  out.width = info.bmWidth;
  out.height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(header.bmiHeader);
  header.bmiHeader.biWidth = out.width;
  header.bmiHeader.biHeight = out.height;
  header.bmiHeader.biPlanes = 1;
  // At 24 bits a DIB needs no colour table, so a plain BITMAPINFO is large enough for GetDIBits to
  // fill.
  header.bmiHeader.biBitCount = 24;
  // Each DIB row is rounded up to a multiple of four bytes: a width of 5 needs 15 bytes and takes
  // 16. A buffer sized without the rounding would be overrun.
  out.bits.assign(static_cast<size_t>((out.width * 3 + 3) & ~3) * out.height, 0);
  HDC screen = GetDC(nullptr);
  // GetDIBits returns the number of rows copied, so anything short of the full height counts as a
  // failed read. The bitmap must not be selected into a DC during the call.
  const int rows = GetDIBits(screen, bitmap, 0, out.height, out.bits.data(), &header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  return rows == out.height;
}

// Loads the skin library for a test and gives helpers that go from skin, record and entry to ids,
// images and border widths. The helpers switch the library themselves, so a test need not care
// which skin was current before.
class SkinPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can use skins_ and
    // module_ without checking them.
    ASSERT_TRUE(loader_.LoadComponent()) << loader_.GetError();
    skins_ = loader_.Get<ISkinLibrary>();
    module_ = skins_->GetResourceModule();
    ASSERT_NE(module_, nullptr);
  }

  // The record's ids of skin `skin` (the library is switched to it).
  std::vector<DWORD> Ids(int skin, Record record) {
    // The switch stays in force after the return. Ids already copied out still belong to the skin
    // they were filled for.
    EXPECT_TRUE(skins_->SwitchSkin(skin));
    return FillRecord(skins_, record);
  }

  CSkinImage Image(int skin, Record record, int entry) {
    CSkinImage image;
    const std::vector<DWORD> ids = Ids(skin, record);
    // After a failed fill ids is empty, and the check leaves the image unloaded instead of reading
    // past the vector. Tests that need the picture assert IsNull first.
    if (entry < static_cast<int>(ids.size())) image.LoadFromResource(module_, ids[entry]);
    return image;
  }

  tagEncircleInfo Border(int skin, Record record, int entry) {
    tagEncircleInfo info{};
    CSkinImage image = Image(skin, record, entry);
    // The border widths are measured from the key-coloured middle of the picture. Some tests drop
    // the result and call this for the check alone.
    EXPECT_TRUE(CSkinAide::GetEncircleInfo(image, info))
        << kRecordNames[record] << " entry " << entry << " has no key-coloured inside";
    return info;
  }

  // skins_ and module_ are obtained through this loader, so they are used only while the fixture
  // exists.
  CComponentLoader loader_{IID_ISkinLibrary, VER_INTERFACE_DEFAULT, CASKEL_FACTORY, CASKEL_MODULE};
  ISkinLibrary* skins_ = nullptr;
  HINSTANCE module_ = nullptr;
};

TEST_F(SkinPictures, EveryEntryOfEverySkinIsABitmapOfSaneSize) {
  // The counts stand in the order of Record, because the loop's record number indexes them.
  const int counts[RECORD_COUNT] = {SKIN_HALL_ENTRY_COUNT, SKIN_FRAME_ENTRY_COUNT, SKIN_ROOM_ENTRY_COUNT,
                                    SKIN_LIST_ENTRY_COUNT, SKIN_CHAT_ENTRY_COUNT};
  for (int skin = 0; skin < SKIN_COUNT; ++skin) {
    for (int record = 0; record < RECORD_COUNT; ++record) {
      const std::vector<DWORD> ids = Ids(skin, static_cast<Record>(record));
      // This must be fatal: the loop below indexes ids up to the expected count, and a shorter
      // vector would be read past its end.
      ASSERT_EQ(static_cast<int>(ids.size()), counts[record]) << kRecordNames[record];
      for (int entry = 0; entry < counts[record]; ++entry) {
        SCOPED_TRACE(testing::Message() << "skin " << skin << " " << kRecordNames[record] << " entry " << entry);
        Picture picture;
        ASSERT_TRUE(ReadPicture(module_, ids[entry], picture)) << "id " << ids[entry];
        EXPECT_GE(picture.width, 2);
        EXPECT_GE(picture.height, 2);
        EXPECT_LE(picture.width, 512);
        EXPECT_LE(picture.height, 256);
      }
    }
  }
}

TEST_F(SkinPictures, SkinsDifferInColourNotInSize) {
  const int counts[RECORD_COUNT] = {SKIN_HALL_ENTRY_COUNT, SKIN_FRAME_ENTRY_COUNT, SKIN_ROOM_ENTRY_COUNT,
                                    SKIN_LIST_ENTRY_COUNT, SKIN_CHAT_ENTRY_COUNT};
  for (int record = 0; record < RECORD_COUNT; ++record) {
    std::vector<DWORD> ids[SKIN_COUNT];
    // The ids of all skins are gathered first because Ids switches the library. The pictures can
    // then be read in any order, since an id names its skin by its block.
    for (int skin = 0; skin < SKIN_COUNT; ++skin) ids[skin] = Ids(skin, static_cast<Record>(record));
    for (int entry = 0; entry < counts[record]; ++entry) {
      SCOPED_TRACE(testing::Message() << kRecordNames[record] << " entry " << entry);
      Picture pictures[SKIN_COUNT];
      for (int skin = 0; skin < SKIN_COUNT; ++skin) ASSERT_TRUE(ReadPicture(module_, ids[skin][entry], pictures[skin]));
      for (int a = 0; a < SKIN_COUNT; ++a) {
        // Starting b at a + 1 compares each pair once: with three skins 0-1, 0-2 and 1-2.
        for (int b = a + 1; b < SKIN_COUNT; ++b) {
          // Hall entry 2, for example, is 1002, 2002 and 3002 in the three skins.
          EXPECT_NE(ids[a][entry], ids[b][entry]);
          EXPECT_EQ(pictures[a].width, pictures[b].width) << "skins " << a << " and " << b;
          EXPECT_EQ(pictures[a].height, pictures[b].height) << "skins " << a << " and " << b;
          EXPECT_NE(pictures[a].bits, pictures[b].bits) << "skins " << a << " and " << b << " look the same";
        }
      }
    }
  }
}

struct ButtonEntry {
  Record record;
  int entry;
};

TEST_F(SkinPictures, ButtonPicturesHoldFiveEqualStates) {
  std::vector<ButtonEntry> buttons;
  for (int e = SKIN_HALL_BUTTON_BACK; e <= SKIN_HALL_BUTTON_REFRESH; ++e) buttons.push_back({HALL, e});
  // Entries 16 to 38 include the tabs, which are five-state strips too. The two splitter pictures,
  // 29 and 30, are single images and are left out.
  for (int e = SKIN_FRAME_BUTTON_MINIMIZE; e <= SKIN_FRAME_BUTTON_WEB6; ++e)
    if (e != SKIN_FRAME_SPLITTER_COLLAPSED && e != SKIN_FRAME_SPLITTER_EXPANDED) buttons.push_back({FRAME, e});
  for (int e = SKIN_ROOM_BUTTON_AUTO_SEAT; e <= SKIN_ROOM_BUTTON_SPARE; ++e) buttons.push_back({ROOM, e});
  for (int e : {SKIN_LIST_VSCROLL_UP, SKIN_LIST_VSCROLL_DOWN, SKIN_LIST_VSCROLL_THUMB, SKIN_LIST_HSCROLL_LEFT,
                SKIN_LIST_HSCROLL_RIGHT, SKIN_LIST_HSCROLL_THUMB})
    buttons.push_back({LIST, e});
  buttons.push_back({CHAT, SKIN_CHAT_WHISPER_EMOTICON});
  for (const ButtonEntry& b : buttons) {
    SCOPED_TRACE(testing::Message() << kRecordNames[b.record] << " entry " << b.entry);
    CSkinImage image = Image(0, b.record, b.entry);
    ASSERT_FALSE(image.IsNull());
    // A remainder would mean the states are not equally wide, and the sample points below would
    // drift into a neighbouring state.
    ASSERT_EQ(image.GetWidth() % 5, 0);
    const int state = image.GetWidth() / 5;
    // Pressed, hover and disabled faces differ from the normal face (beside the centred mark).
    const int y = image.GetHeight() / 2;
    const COLORREF normal = image.GetPixel(2, y);
    // In a strip 100 wide a state is 20, so the normal face is sampled at x 2 and the others at
    // 22, 42 and 82. The fourth state, from x 60, is not compared.
    EXPECT_NE(image.GetPixel(state + 2, y), normal);
    EXPECT_NE(image.GetPixel(2 * state + 2, y), normal);
    EXPECT_NE(image.GetPixel(4 * state + 2, y), normal);
  }
}

TEST_F(SkinPictures, FrameBorderFitsTheFrameLayout) {
  for (int skin = 0; skin < SKIN_COUNT; ++skin) {
    SCOPED_TRACE(testing::Message() << "skin " << skin);
    const tagEncircleInfo frame = Border(skin, FRAME, SKIN_FRAME_BORDER);
    // The own user panel starts at T - 78; the caption advertisement (y 30, 52 high) lies in the
    // top border, beside the page tabs at T - 24.
    EXPECT_GE(frame.nTBorder - 78, 0);
    // The advertisement ends at 30 + 52 = 82, so it asks for a taller top border than the user
    // panel's 78 does.
    EXPECT_GE(frame.nTBorder, 30 + 52);
    EXPECT_GT(frame.nBBorder, 0);
    EXPECT_GT(frame.nLBorder, 0);
    EXPECT_GT(frame.nRBorder, 0);
    // The page in front starts below the tabs, at T - 24 + the tab's height: on the border's edge.
    const CSkinImage tab = Image(skin, FRAME, SKIN_FRAME_PAGE_TAB_ACTIVE);
    // The top border cancels out on both sides, so this holds exactly when the tab is 24 high. A
    // taller tab would reach into the page and a shorter one would leave a gap.
    EXPECT_EQ(frame.nTBorder - 24 + tab.GetHeight(), frame.nTBorder);
    // Both looks of the page tab must match in size, or the tabs would shift when another page
    // comes to the front.
    EXPECT_EQ(Image(skin, FRAME, SKIN_FRAME_PAGE_TAB).GetHeight(), tab.GetHeight());
    EXPECT_EQ(Image(skin, FRAME, SKIN_FRAME_PAGE_TAB).GetWidth(), tab.GetWidth());
    const tagEncircleInfo panel = Border(skin, FRAME, SKIN_FRAME_PANEL_BORDER);
    EXPECT_GT(panel.nTBorder, 0);
    EXPECT_GT(panel.nBBorder, 0);
    // The maximise and restore looks take the same place on the caption.
    EXPECT_EQ(Image(skin, FRAME, SKIN_FRAME_BUTTON_MAXIMIZE).GetWidth(),
              Image(skin, FRAME, SKIN_FRAME_BUTTON_RESTORE).GetWidth());
    // Caption buttons at cx - 105, - 75 and - 45 must not overlap.
    EXPECT_LE(Image(skin, FRAME, SKIN_FRAME_BUTTON_MINIMIZE).GetWidth() / 5, 30);
  }
}

TEST_F(SkinPictures, SplitterButtonsAreShapedAndWideEnough) {
  const ButtonEntry entries[] = {{FRAME, SKIN_FRAME_SPLITTER_COLLAPSED}, {FRAME, SKIN_FRAME_SPLITTER_EXPANDED},
                                 {ROOM, SKIN_ROOM_SPLITTER_NORMAL}, {ROOM, SKIN_ROOM_SPLITTER_TABLE_ONLY}};
  for (const ButtonEntry& e : entries) {
    SCOPED_TRACE(testing::Message() << kRecordNames[e.record] << " entry " << e.entry);
    const CSkinImage image = Image(1, e.record, e.entry);
    ASSERT_FALSE(image.IsNull());
    // The splitter takes the button's width when it is above 5 pixels.
    EXPECT_GT(image.GetWidth(), 5);
    EXPECT_GT(image.GetHeight(), image.GetWidth());
    // The corner must hold the key colour, while the point in the middle column four rows down
    // must belong to the button itself.
    EXPECT_EQ(image.GetPixel(0, 0), kSkinKeyColour) << "drawn with the key colour around";
    EXPECT_NE(image.GetPixel(image.GetWidth() / 2, 4), kSkinKeyColour);
  }
  // The two looks of one splitter differ.
  Picture pa, pb;
  // Ids returns a temporary vector; the id is read from it before it goes away at the end of the
  // statement.
  ASSERT_TRUE(ReadPicture(module_, Ids(0, FRAME)[SKIN_FRAME_SPLITTER_COLLAPSED], pa));
  ASSERT_TRUE(ReadPicture(module_, Ids(0, FRAME)[SKIN_FRAME_SPLITTER_EXPANDED], pb));
  EXPECT_NE(pa.bits, pb.bits);
}

TEST_F(SkinPictures, HallAndRoomBordersLeaveRoomForTheirButtons) {
  for (int skin = 0; skin < SKIN_COUNT; ++skin) {
    SCOPED_TRACE(testing::Message() << "skin " << skin);
    // Hall buttons sit at y 1 above the web panel, which starts at T.
    const tagEncircleInfo hall = Border(skin, HALL, SKIN_HALL_BORDER);
    // A button at y 1 with height h fills rows 1 to h, so the web panel may start at 1 + h at the
    // earliest.
    EXPECT_GE(hall.nTBorder, 1 + Image(skin, HALL, SKIN_HALL_BUTTON_BACK).GetHeight());
    // The widths are not needed here; the call checks that the frame has a key-coloured inside.
    Border(skin, HALL, SKIN_HALL_WEB_FRAME);
    // The room's title and its top buttons sit in the table border's top.
    const tagEncircleInfo table = Border(skin, ROOM, SKIN_ROOM_TABLE_BORDER);
    // These three buttons share the table border's top, so it must be at least as high as the
    // tallest of them.
    for (int button : {SKIN_ROOM_BUTTON_FIND, SKIN_ROOM_BUTTON_AUTO_SEAT, SKIN_ROOM_BUTTON_LEAVE})
      EXPECT_GE(table.nTBorder, Image(skin, ROOM, button).GetHeight());
    Border(skin, ROOM, SKIN_ROOM_LIST_BORDER);
    Border(skin, ROOM, SKIN_ROOM_CHAT_BORDER);
    Border(skin, LIST, SKIN_LIST_BORDER);
  }
}

TEST_F(SkinPictures, GiftAndBuglePicturesFitAChatLine) {
  // The range runs from the bugle at 0 through the last gift at 11.
  for (int entry = SKIN_CHAT_BUGLE; entry < SKIN_CHAT_GIFT_FIRST + SKIN_GIFT_COUNT; ++entry) {
    SCOPED_TRACE(testing::Message() << "chat entry " << entry);
    const CSkinImage image = Image(0, CHAT, entry);
    ASSERT_FALSE(image.IsNull());
    EXPECT_LE(image.GetHeight(), 32);
    EXPECT_GE(image.GetHeight(), 16);
    // Each shows something on the chat's white.
    int coloured = 0;
    // Each comparison adds 1 for a pixel that is not pure white.
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x) coloured += image.GetPixel(x, y) != RGB(255, 255, 255);
    // More than an eighth of the area must be coloured: a 16 by 16 picture needs at least 33 such
    // pixels.
    EXPECT_GT(coloured, image.GetWidth() * image.GetHeight() / 8);
  }
  // Every gift has its own picture.
  Picture pictures[SKIN_GIFT_COUNT + 1];
  const std::vector<DWORD> ids = Ids(2, CHAT);
  // Index 0 is the bugle and 1 to 11 are the gifts, so the pairs below also compare the bugle with
  // each gift.
  for (int i = 0; i <= SKIN_GIFT_COUNT; ++i) ASSERT_TRUE(ReadPicture(module_, ids[SKIN_CHAT_BUGLE + i], pictures[i]));
  for (int i = 0; i <= SKIN_GIFT_COUNT; ++i)
    for (int j = i + 1; j <= SKIN_GIFT_COUNT; ++j) EXPECT_NE(pictures[i].bits, pictures[j].bits) << i << " and " << j;
}

}  // namespace
