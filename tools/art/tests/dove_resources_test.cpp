// Dove's pictures, sounds, icon and cursor as the program builds them in: every resource is found
// and loads with the size, depth, cells and key colour the program relies on.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "cards/dove/res/dove_res.h"

namespace {

// One expected picture; corner colour and depth are checked because a lost palette entry or a
// conversion to another depth would leave the size unchanged.
struct BitmapCase {
  const wchar_t* name;  // a resource name, or MAKEINTRESOURCEW of an id
  int width, height, bits;
  bool keyedCorner;  // the top-left pixel is RGB(255, 0, 255)
};

// Widths written as products are strips of equal cells: 6 * 180 asks for a bitmap 1080 pixels
// wide. The card sheet's 1040 x 525 splits into 13 columns and 5 rows of 80 x 105.
const BitmapCase kBitmaps[] = {
    {MAKEINTRESOURCEW(IDB_DDZ_BACK_TILE), 96, 96, 8, false},
    {MAKEINTRESOURCEW(IDB_DDZ_TABLE), 1024, 768, 8, false},
    {MAKEINTRESOURCEW(IDB_DDZ_BOMB_EFFECT), 6 * 180, 150, 8, true},
    {MAKEINTRESOURCEW(IDB_DDZ_RESULT_BACK), 310, 200, 8, true},
    {MAKEINTRESOURCEW(IDB_DDZ_RESULT_ICONS), 3 * 40, 26, 8, true},
    {MAKEINTRESOURCEW(148), 1040, 525, 8, true},  // the cards, 80 x 105 cells
    {MAKEINTRESOURCEW(149), 819, 425, 8, true},
    {L"GAME_LOGO", 20, 20, 24, false},
};

const UINT kButtons[] = {IDB_DDZ_BT_PASS,       IDB_DDZ_BT_START,          IDB_DDZ_BT_PLAY,      IDB_DDZ_BT_ONE_SCORE,
                         IDB_DDZ_BT_TWO_SCORE,  IDB_DDZ_BT_NO_CALL,        IDB_DDZ_BT_HINT,      IDB_DDZ_BT_CALL,
                         IDB_DDZ_BT_CANCEL_TRUSTEE, IDB_DDZ_BT_TRUSTEE,    IDB_DDZ_BT_SORT_SIZE, IDB_DDZ_BT_SORT_COUNT,
                         IDB_DDZ_BT_SNATCH,     IDB_DDZ_BT_SHOW,           IDB_DDZ_BT_GIVE_UP,   IDB_DDZ_BT_NO_SNATCH,
                         IDB_DDZ_BT_BRIGHT_START, IDB_DDZ_BT_DOUBLE,       IDB_DDZ_BT_NO_DOUBLE};

// Kept as narrow strings so they can label a failure directly; EveryWaveIsFound widens them for
// the lookup.
const char* const kSounds[] = {"GAME_START",  "DISPATCH_CARD",   "ONE_SCORE",   "TWO_SCORE",   "THREE_SCORE",
                               "CALL_CARD",   "GIVE_UP_SCORE",   "SNATCH_LAND", "NOT_SNATCH_LAND",
                               "BRIGHT_CARD", "OUT_CARD",        "BOMB_CARD",   "MOST_CARD",   "PASS_CARD",
                               "WARMING_CARD", "GAME_WARN",      "GAME_WIN",    "GAME_LOST",   "GAME_END"};

struct PngCase {
  const wchar_t* name;
  int cells;  // the width divides into this many equal cells
};
const PngCase kPngs[] = {{L"SCORE", 11},         {L"LAND_TIMES", 11},       {L"BANKER", 1},
                         {L"USER_TRUSTEE", 1},   {L"ONE_CARD_WARMING", 1},  {L"TWO_CARD_WARMING", 1},
                         {L"CARD_SELECT", 1}};

HINSTANCE Self() { return GetModuleHandleW(nullptr); }

// Owns the bitmap, so a test that stops early still frees it. Pass it by reference: a copy would
// delete the same handle twice.
struct Loaded {
  HBITMAP bitmap = nullptr;
  BITMAP info{};
  COLORREF corner = CLR_INVALID;
  ~Loaded() {
    if (bitmap) DeleteObject(bitmap);
  }
};

// Returns void because the fatal ASSERT macros need it. A failure leaves only this function, and
// the calling test goes on with a zeroed info, so its size checks fail as well.
void Load(const wchar_t* name, Loaded& out) {
  // LR_CREATEDIBSECTION keeps the depth stored in the resource; without it the bitmap would take
  // the screen's format and the bits check would measure the display. Zero width and height ask
  // for the picture's own size.
  out.bitmap = static_cast<HBITMAP>(LoadImageW(Self(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(out.bitmap, nullptr);
  ASSERT_NE(GetObjectW(out.bitmap, sizeof(out.info), &out.info), 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, out.bitmap);
  out.corner = GetPixel(dc, 0, 0);
  // The bitmap must leave the DC before ~Loaded runs, since GDI does not delete a bitmap that is
  // still selected.
  SelectObject(dc, old);
  DeleteDC(dc);
}

// Returns a pointer into the loaded module, so callers never free it. The size is written only
// once the resource is found; on null, do not rely on it.
const BYTE* Resource(const wchar_t* name, const wchar_t* type, DWORD* size) {
  HRSRC found = FindResourceW(Self(), name, type);
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(Self(), found);
  *size = SizeofResource(Self(), found);
  return loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
}

TEST(DoveResources, BitmapsHaveTheirSizesDepthsAndKeys) {
  for (const BitmapCase& c : kBitmaps) {
    // An integer id is a small number stored in the pointer and must not be read as text, so it is
    // printed as a number. The one row with a real string name is GAME_LOGO.
    SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::to_string(reinterpret_cast<UINT_PTR>(c.name)) : "GAME_LOGO");
    Loaded bitmap;
    Load(c.name, bitmap);
    EXPECT_EQ(bitmap.info.bmWidth, c.width);
    EXPECT_EQ(bitmap.info.bmHeight, c.height);
    EXPECT_EQ(bitmap.info.bmBitsPixel, c.bits);
    if (c.keyedCorner)
      EXPECT_EQ(bitmap.corner, RGB(255, 0, 255));
    else
      EXPECT_NE(bitmap.corner, RGB(255, 0, 255));
  }
}

TEST(DoveResources, ButtonsAreFiveStatesOfOneSize) {
  for (UINT id : kButtons) {
    SCOPED_TRACE(id);
    Loaded bitmap;
    Load(MAKEINTRESOURCEW(id), bitmap);
    // Five states of 80 pixels side by side, 400 x 32 in all.
    EXPECT_EQ(bitmap.info.bmWidth, 5 * 80);
    EXPECT_EQ(bitmap.info.bmHeight, 32);
    EXPECT_EQ(bitmap.corner, RGB(255, 0, 255));  // rounded corners cut out of the button's shape
  }
}

TEST(DoveResources, PngStripsAreFoundWithTheirCells) {
  static const BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const PngCase& c : kPngs) {
    DWORD size = 0;
    const BYTE* png = Resource(c.name, L"PNG", &size);
    ASSERT_NE(png, nullptr);
    // The header fields read below end at byte 24: signature 8, chunk length 4, chunk type 4,
    // width 4, height 4.
    ASSERT_GT(size, 24u);
    EXPECT_EQ(std::memcmp(png, kSignature, 8), 0);
    // PNG numbers are big-endian, so bytes 16 to 19 are put together from the high byte down.
    const DWORD width = (DWORD{png[16]} << 24) | (DWORD{png[17]} << 16) | (DWORD{png[18]} << 8) | png[19];
    EXPECT_GT(width, 0u);
    // With 11 cells a width of 220 passes, while 225 leaves 5 pixels over and fails.
    EXPECT_EQ(width % c.cells, 0u);
  }
}

TEST(DoveResources, EveryWaveIsFound) {
  for (const char* name : kSounds) {
    SCOPED_TRACE(name);
    // Widening char by char is enough because the names are plain ASCII.
    const std::wstring wide(name, name + std::strlen(name));
    DWORD size = 0;
    const BYTE* wave = Resource(wide.c_str(), L"WAVE", &size);
    ASSERT_NE(wave, nullptr);
    // A plain PCM header takes 44 bytes: 12 for RIFF, 24 for the format chunk and 8 for the data
    // chunk's head. More than that means there is something to play.
    ASSERT_GT(size, 44u);
    EXPECT_EQ(std::memcmp(wave, "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(wave + 8, "WAVE", 4), 0);
  }
}

TEST(DoveResources, IconHasItsBigAndSmallSizes) {
  for (int size : {32, 16}) {
    SCOPED_TRACE(size);
    HICON icon = static_cast<HICON>(LoadImageW(Self(), MAKEINTRESOURCEW(IDI_DOVE), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour{};
    // A monochrome icon has no colour bitmap, so this also fails for one.
    ASSERT_NE(GetObjectW(info.hbmColor, sizeof(colour), &colour), 0);
    EXPECT_EQ(colour.bmWidth, size);
    // GetIconInfo hands out its own copies of both bitmaps, which DestroyIcon does not free.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
  }
}

TEST(DoveResources, HandCursorLoads) {
  HCURSOR cursor = static_cast<HCURSOR>(LoadImageW(Self(), MAKEINTRESOURCEW(147), IMAGE_CURSOR, 0, 0, 0));
  ASSERT_NE(cursor, nullptr);
  // Loaded without LR_SHARED, so this handle is the test's own to destroy.
  DestroyCursor(cursor);
}

}  // namespace
