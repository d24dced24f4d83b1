// The frame's and the own user panel's pictures taken from the skin library's records: border
// widths from the border pictures, the pictures of skin 2 after a switch, and the plain look
// where a picture does not load.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/component_loader.h"
#include "lobby/app/win/lobby_context.h"
#include "lobby/frame/win/frame_skin.h"
#include "lobby/frame/win/user_info_panel.h"
#include "platform/components/component_interfaces.h"
#include "platform/winui/gdi.h"

namespace {

// Loads the real skin library for each test and hands out its records and resource module, so
// expected values are read from the pictures themselves and not written down as numbers.
class FrameSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(loader_.LoadComponent()) << "the skin library beside the test";
    skins_ = loader_.Get<ISkinLibrary>();
    ASSERT_NE(skins_, nullptr);
    module_ = skins_->GetResourceModule();
    ASSERT_NE(module_, nullptr);
  }

  // Returns a copy of the record for the skin selected at the moment of the call; a later
  // SwitchSkin does not change it. The check is EXPECT because a fatal gtest assertion cannot be
  // used in a function that returns a value.
  tagFrameSkin FrameRecord() {
    tagFrameSkin record{};
    EXPECT_TRUE(skins_->FillFrameSkin(&record));
    return record;
  }
  tagPanelSkin PanelRecord() {
    tagPanelSkin record{};
    EXPECT_TRUE(skins_->FillPanelSkin(&record));
    return record;
  }

  // Measures a picture directly from the module, independently of CFrameSkin. If loading fails the
  // test is marked failed and the widths stay zero.
  static tagEncircleInfo InfoOf(HINSTANCE module, DWORD id) {
    CSkinImage picture;
    EXPECT_TRUE(picture.LoadFromResource(module, id)) << id;
    tagEncircleInfo info{};
    EXPECT_TRUE(CSkinAide::GetEncircleInfo(picture, info)) << id;
    return info;
  }

  // Declared before the pointer and the handle obtained through it; both are borrowed, and the
  // fixture releases neither.
  CComponentLoader loader_{IID_ISkinLibrary, VER_INTERFACE_DEFAULT, CASKEL_FACTORY, CASKEL_MODULE};
  ISkinLibrary* skins_ = nullptr;
  HINSTANCE module_ = nullptr;
};

void ExpectInfo(const tagEncircleInfo& a, const tagEncircleInfo& b) {
  EXPECT_EQ(a.nTBorder, b.nTBorder);
  EXPECT_EQ(a.nBBorder, b.nBBorder);
  EXPECT_EQ(a.nLBorder, b.nLBorder);
  EXPECT_EQ(a.nRBorder, b.nRBorder);
}

TEST_F(FrameSkin, BorderWidthsComeFromTheBorderPictures) {
  const tagFrameSkin record = FrameRecord();
  CFrameSkin skin;
  skin.LoadFrameSkin(module_, record);
  ASSERT_TRUE(skin.HasFrameBorder());
  ASSERT_TRUE(skin.HasPanelBorder());
  const tagEncircleInfo frame = InfoOf(module_, record.dwResource[FRAME_SKIN_BORDER]);
  const tagEncircleInfo panel = InfoOf(module_, record.dwResource[FRAME_SKIN_PANEL_BORDER]);
  ExpectInfo(skin.FrameInfo(), frame);
  ExpectInfo(skin.PanelInfo(), panel);
  // The metrics must repeat the measured widths: four from the frame border, and top and bottom
  // from the panel border.
  tagFrameMetrics m;
  skin.FillMetrics(m);
  EXPECT_EQ(m.nTop, frame.nTBorder);
  EXPECT_EQ(m.nBottom, frame.nBBorder);
  EXPECT_EQ(m.nLeft, frame.nLBorder);
  EXPECT_EQ(m.nRight, frame.nRBorder);
  EXPECT_EQ(m.nPanelTop, panel.nTBorder);
  EXPECT_EQ(m.nPanelBottom, panel.nBBorder);
  // The border is the picture of entry 2, pixel for pixel.
  CSkinImage picture;
  ASSERT_TRUE(picture.LoadFromResource(module_, record.dwResource[FRAME_SKIN_BORDER]));
  ASSERT_EQ(skin.FrameBorder().ImageFrame.GetWidth(), picture.GetWidth());
  // Compares a grid of every fifth column and seventh row, and stops at the first difference so
  // that a wrong picture does not flood the log.
  for (int y = 0; y < picture.GetHeight(); y += 7)
    for (int x = 0; x < picture.GetWidth(); x += 5)
      ASSERT_EQ(skin.FrameBorder().ImageFrame.GetPixel(x, y), picture.GetPixel(x, y)) << x << "," << y;
  // Every border and panel picture of the record loads.
  for (int i = 0; i < FRAME_SKIN_BORDER_PICTURES; ++i) EXPECT_FALSE(skin.Picture(i).IsNull()) << i;
  // The index just past the loaded pictures gives an empty image instead of reading outside the
  // array. PictureId is as tolerant: 39 and -1 lie outside the record and give 0.
  EXPECT_TRUE(skin.Picture(FRAME_SKIN_BORDER_PICTURES).IsNull());
  EXPECT_EQ(skin.PictureId(38), record.dwResource[38]);
  EXPECT_EQ(skin.PictureId(39), 0u);
  EXPECT_EQ(skin.PictureId(-1), 0u);
}

TEST_F(FrameSkin, SwitchToSkinTwoNamesItsOwnPictures) {
  const tagFrameSkin first = FrameRecord();
  // The first record has to be taken before this call, since the library fills later records from
  // the newly selected skin.
  ASSERT_TRUE(skins_->SwitchSkin(2));
  const tagFrameSkin second = FrameRecord();
  CFrameSkin skin;
  skin.LoadFrameSkin(module_, second);
  ASSERT_TRUE(skin.HasFrameBorder());
  EXPECT_NE(skin.PictureId(FRAME_SKIN_BORDER), UINT(first.dwResource[FRAME_SKIN_BORDER]));
  EXPECT_EQ(skin.PictureId(FRAME_SKIN_BORDER), UINT(second.dwResource[FRAME_SKIN_BORDER]));
  CSkinImage before;
  ASSERT_TRUE(before.LoadFromResource(module_, first.dwResource[FRAME_SKIN_BORDER]));
  const CSkinImage& after = skin.FrameBorder().ImageFrame;
  // The caption band is in the skin's own colour.
  const int y = skin.FrameInfo().nTBorder / 2;
  // Each picture is sampled at the middle of its own width, as the widths may differ; the row is
  // half the new skin's top border for both.
  EXPECT_NE(after.GetPixel(after.GetWidth() / 2, y), before.GetPixel(before.GetWidth() / 2, y));
  // Selects skin 0 again so that the switch does not carry over to later tests if the library
  // stays loaded.
  skins_->SwitchSkin(0);
}

// Covers three ways to lose the borders: ids that name no picture, pictures that load but have no
// inside to measure, and no module at all. Each must give the plain widths and no border image.
TEST_F(FrameSkin, MissingPicturesFallBackToThePlainWidths) {
  tagFrameSkin missing = FrameRecord();
  missing.dwResource[FRAME_SKIN_BORDER] = 65000;
  missing.dwResource[FRAME_SKIN_PANEL_BORDER] = 0;
  const tagFrameSkin noInside = [&] {
    tagFrameSkin r = FrameRecord();
    // A button strip has no key-coloured inside: it cannot frame anything.
    r.dwResource[FRAME_SKIN_BORDER] = r.dwResource[16];
    r.dwResource[FRAME_SKIN_PANEL_BORDER] = r.dwResource[16];
    return r;
  }();
  const struct {
    HINSTANCE module;
    tagFrameSkin record;
  } cases[] = {{module_, missing}, {module_, noInside}, {nullptr, FrameRecord()}};
  for (const auto& c : cases) {
    CFrameSkin skin;
    // Without this first load, the checks could not tell a failed load that clears the old
    // pictures from one that leaves them in place.
    skin.LoadFrameSkin(module_, FrameRecord());  // a skin that loaded before
    skin.LoadFrameSkin(c.module, c.record);
    EXPECT_FALSE(skin.HasFrameBorder());
    EXPECT_FALSE(skin.HasPanelBorder());
    EXPECT_TRUE(skin.FrameBorder().ImageFrame.IsNull());
    tagFrameMetrics m;
    skin.FillMetrics(m);
    EXPECT_EQ(m.nTop, kPlainFrameBorder.nTBorder);
    EXPECT_EQ(m.nBottom, kPlainFrameBorder.nBBorder);
    EXPECT_EQ(m.nLeft, kPlainFrameBorder.nLBorder);
    EXPECT_EQ(m.nRight, kPlainFrameBorder.nRBorder);
    EXPECT_EQ(m.nPanelTop, kPlainPanelTop);
    EXPECT_EQ(m.nPanelBottom, kPlainPanelBottom);
  }
}

// The panel drawn into a picture of its own size, as its erase step draws it.
struct tagDrawn {
  int width = 0, height = 0;
  std::vector<DWORD> pixels;  // 0x00RRGGBB, top-down
  COLORREF At(int x, int y) const {
    // Pixels are stored row by row, so (x, y) is at y * width + x. The bitmap keeps red in the
    // high byte while COLORREF keeps it in the low one, hence the repacking: 0x00306EAA becomes
    // RGB(48, 110, 170).
    const DWORD p = pixels[size_t(y) * size_t(width) + size_t(x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

// Sends the panel its erase message with a memory DC, so the result does not depend on the window
// being visible. If a GDI object cannot be made, the size is set but pixels is empty, and At must
// not be called.
tagDrawn DrawPanel(HWND panel) {
  RECT client;
  GetClientRect(panel, &client);
  tagDrawn drawn;
  drawn.width = client.right;
  drawn.height = client.bottom;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = drawn.width;
  // A negative height makes the bitmap top-down, so that row 0 in memory is the top row of the
  // panel.
  bi.bmiHeader.biHeight = -drawn.height;
  bi.bmiHeader.biPlanes = 1;
  // At 32 bits per pixel the rows need no padding, which allows the copy below to take width *
  // height values in one run.
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (dib == nullptr || memory == nullptr || bits == nullptr) return drawn;
  HGDIOBJ old = SelectObject(memory, dib);
  SendMessageW(panel, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0);
  // GDI may batch drawing calls; the flush makes sure they are finished before the bits are read
  // directly.
  GdiFlush();
  const auto* px = static_cast<const DWORD*>(bits);
  // Copied while the bitmap exists, because deleting it also frees the memory behind bits.
  drawn.pixels.assign(px, px + size_t(drawn.width) * size_t(drawn.height));
  // The bitmap has to be selected out of the DC before it can be deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(dib);
  return drawn;
}

class UserPanelSkin : public FrameSkin {
 protected:
  void SetUp() override {
    FrameSkin::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so the derived one must
    // stop by itself.
    if (HasFatalFailure()) return;
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
    ASSERT_TRUE(panel_.CreatePanel(parent_));
  }
  void TearDown() override {
    // The panel goes first, while its parent still exists; destroying the parent would take the
    // child window with it.
    panel_.DestroyWindow();
    if (parent_ != nullptr) DestroyWindow(parent_);
  }
  HWND parent_ = nullptr;
  // Must stay above panel_, which receives a reference to it during construction.
  lobby::CLobbyContext context_;  // nobody logged on, no components loaded
  CUserInfoPanel panel_{context_};
};

TEST_F(UserPanelSkin, DrawsItsThreePicturesAndTakesTheLeftOnesHeight) {
  const tagPanelSkin record = PanelRecord();
  panel_.LoadPanelSkin(module_, record);
  CSkinImage left, middle, right;
  ASSERT_TRUE(left.LoadFromResource(module_, record.dwResource[PANEL_SKIN_LEFT]));
  ASSERT_TRUE(middle.LoadFromResource(module_, record.dwResource[PANEL_SKIN_MIDDLE]));
  ASSERT_TRUE(right.LoadFromResource(module_, record.dwResource[PANEL_SKIN_RIGHT]));
  ASSERT_GT(left.GetHeight(), 0);
  // Loading the skin resizes the existing window: its height follows the left picture while the
  // width stays 280.
  EXPECT_EQ(panel_.GetPanelHeight(), left.GetHeight());
  RECT window;
  GetWindowRect(panel_.GetSafeHwnd(), &window);
  EXPECT_EQ(window.bottom - window.top, left.GetHeight());
  EXPECT_EQ(window.right - window.left, 280);

  const tagDrawn drawn = DrawPanel(panel_.GetSafeHwnd());
  ASSERT_EQ(drawn.width, 280);
  ASSERT_FALSE(drawn.pixels.empty());
  const int y = left.GetHeight() / 2;
  EXPECT_EQ(drawn.At(1, y), left.GetPixel(1, y));
  // The middle picture starts right where the left one ends, so its column 1 is found at the left
  // width plus 1.
  EXPECT_EQ(drawn.At(left.GetWidth() + 1, y), middle.GetPixel(1, y));
  // The right picture is aligned to the panel's right edge. If it were 20 wide, it would cover
  // columns 260 to 279, and these two checks would read its last and first columns.
  EXPECT_EQ(drawn.At(279, y), right.GetPixel(right.GetWidth() - 1, y));
  EXPECT_EQ(drawn.At(280 - right.GetWidth(), y), right.GetPixel(0, y));
}

TEST_F(UserPanelSkin, MissingPicturesDrawThePlainBand) {
  tagPanelSkin record = PanelRecord();
  // A complete skin is loaded first, so that the second load has to undo the height and pictures
  // it set.
  panel_.LoadPanelSkin(module_, record);
  record.dwResource[PANEL_SKIN_LEFT] = 65001;
  panel_.LoadPanelSkin(module_, record);
  EXPECT_EQ(panel_.GetPanelHeight(), CUserInfoPanel::kPlainHeight);
  EXPECT_TRUE(panel_.Picture(PANEL_SKIN_LEFT).IsNull());
  const tagDrawn drawn = DrawPanel(panel_.GetSafeHwnd());
  ASSERT_EQ(drawn.height, CUserInfoPanel::kPlainHeight);
  EXPECT_EQ(drawn.At(1, 20), RGB(48, 110, 170));
  // The right picture's id is still valid, yet the right end shows the plain colour too: one
  // missing picture turns the whole panel plain.
  EXPECT_EQ(drawn.At(278, 20), RGB(48, 110, 170));
  // No skin module at all: the same.
  panel_.LoadPanelSkin(nullptr, PanelRecord());
  EXPECT_EQ(panel_.GetPanelHeight(), CUserInfoPanel::kPlainHeight);
  EXPECT_TRUE(panel_.Picture(PANEL_SKIN_MIDDLE).IsNull());
}

}  // namespace
