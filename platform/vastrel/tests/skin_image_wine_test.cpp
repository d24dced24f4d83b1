// Pictures and border drawing on memory device contexts, pixel by pixel.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/vastrel/win/skin_aide.h"
#include "platform/vastrel/win/skin_image.h"
#include "platform/vastrel/tests/res/vastrel_tests_res.h"
#include "platform/winui/gdi.h"

namespace {

HINSTANCE Self() { return GetModuleHandleW(nullptr); }

// A white 24-bit canvas to draw on and read back.
struct tagCanvas {
  // The white fill gives the tests a known background: a pixel that is still white was not drawn
  // on.
  tagCanvas(int w, int h) : dc(nullptr, w, h) {
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  COLORREF At(int x, int y) { return GetPixel(dc, x, y); }
  CMemoryDC dc;
};

// The button picture is 100 x 10, five states of 20 pixels each, with a key-coloured pixel at its
// top left.
TEST(SkinImageTest, LoadsBitmapAndReadsItsPixels) {
  CSkinImage image;
  ASSERT_TRUE(image.LoadFromResource(Self(), IDB_TEST_BUTTON));
  EXPECT_EQ(100, image.GetWidth());
  EXPECT_EQ(10, image.GetHeight());
  EXPECT_EQ(kSkinKeyColour, image.GetPixel(0, 0));
  EXPECT_EQ(RGB(200, 0, 0), image.GetPixel(5, 5));
  EXPECT_EQ(RGB(90, 90, 90), image.GetPixel(99, 9));
  // Valid columns run from 0 to 99, so 100 and -1 both give CLR_INVALID.
  EXPECT_EQ(CLR_INVALID, image.GetPixel(100, 0));
  EXPECT_EQ(CLR_INVALID, image.GetPixel(-1, 0));

  CSkinImage missing;
  EXPECT_FALSE(missing.LoadFromResource(Self(), 4321));
  EXPECT_TRUE(missing.IsNull());
  tagCanvas canvas(4, 4);
  // Drawing an image that never loaded reports failure.
  EXPECT_FALSE(missing.BitBlt(canvas.dc, 0, 0));
}

// The last two arguments of BitBlt choose the part of the picture: state n starts at x = n * 20,
// so 40 is state 2. The draws use separate places on one canvas and do not disturb each other.
TEST(SkinImageTest, DrawsPartsPlainStretchedAndKeyed) {
  CSkinImage image;
  ASSERT_TRUE(image.LoadFromResource(Self(), IDB_TEST_BUTTON));
  tagCanvas canvas(60, 20);
  // State 2 (blue) in its own size.
  ASSERT_TRUE(image.BitBlt(canvas.dc, 0, 0, 20, 10, 40, 0));
  EXPECT_EQ(RGB(0, 0, 200), canvas.At(10, 5));
  EXPECT_EQ(kSkinKeyColour, canvas.At(0, 0));  // plain drawing keeps the key pixel
  // Keyed drawing leaves the key pixel's place as it was.
  ASSERT_TRUE(image.AlphaDrawImage(canvas.dc, 20, 0, 20, 10, 20, 0, kSkinKeyColour));
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(20, 0));
  EXPECT_EQ(RGB(0, 200, 0), canvas.At(25, 5));
  // A part beyond the picture draws nothing.
  EXPECT_FALSE(image.BitBlt(canvas.dc, 0, 10, 20, 10, 100, 0));
  // The refused part started at x = 100, just past the last column, so the canvas is still white
  // there.
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(5, 15));
  // Stretching one state over 20 x 10 more.
  ASSERT_TRUE(image.StretchBlt(canvas.dc, 40, 0, 20, 20, 61, 1, 19, 9));
  // The source starts at (61, 1), one pixel inside state 3, whose corner is at (60, 0). This keeps
  // the corner out of the stretched result.
  EXPECT_EQ(RGB(200, 200, 0), canvas.At(50, 15));
}

// The region's coordinates count from the part's own corner: picture pixel (20, 0) becomes (0, 0),
// and 20 is already outside the 20-pixel width.
TEST(SkinImageTest, RegionLeavesOutTheKeyColour) {
  CSkinImage image;
  ASSERT_TRUE(image.LoadFromResource(Self(), IDB_TEST_BUTTON));
  CRgn region(image.CreateRegion(kSkinKeyColour, 20, 0, 20, 10));
  ASSERT_TRUE(region);
  EXPECT_FALSE(PtInRegion(region.Get(), 0, 0));
  EXPECT_TRUE(PtInRegion(region.Get(), 1, 0));
  EXPECT_TRUE(PtInRegion(region.Get(), 19, 9));
  EXPECT_FALSE(PtInRegion(region.Get(), 20, 5));  // beyond the part
  // A part that lies wholly outside the picture gives no region at all.
  EXPECT_EQ(nullptr, image.CreateRegion(kSkinKeyColour, 200, 0, 5, 5));
}

TEST(PngImageTest, LoadsResourceAndBlendsByAlpha) {
  CPngImage png;
  ASSERT_TRUE(png.LoadImage(Self(), "HALF_ALPHA"));
  EXPECT_EQ(8, png.GetWidth());
  EXPECT_EQ(4, png.GetHeight());
  // Pixels read as alpha, red, green, blue from the top byte down, so this is opaque red.
  EXPECT_EQ(0xFFFF0000u, png.GetPixel(0, 0));
  EXPECT_EQ(0x80u, png.GetPixel(7, 3) >> 24);  // premultiplied: alpha kept
  tagCanvas canvas(8, 4);
  ASSERT_TRUE(png.DrawImage(canvas.dc, 0, 0));
  EXPECT_EQ(RGB(255, 0, 0), canvas.At(1, 1));
  const COLORREF blended = canvas.At(6, 2);  // blue at half over white
  // Alpha 0x80 is 128 of 255. White keeps 255 * 127 / 255 = 127 in red and green, while blue gets
  // 128 + 127 = 255. The tolerance of 2 allows for rounding.
  EXPECT_NEAR(127, GetRValue(blended), 2);
  EXPECT_NEAR(127, GetGValue(blended), 2);
  EXPECT_EQ(255, GetBValue(blended));
}

TEST(PngImageTest, RefusesWhatIsNoPng) {
  CPngImage png;
  EXPECT_FALSE(png.LoadImage(Self(), "NO_SUCH_PNG"));
  // The PNG signature is right, so the refusal has to come from the missing data after it.
  const char junk[] = "\x89PNG\r\n\x1a\n but nothing after";
  EXPECT_FALSE(png.LoadFromMemory(junk, sizeof(junk)));
  EXPECT_TRUE(png.IsNull());
  // A null pointer is refused even with a length that is not zero.
  EXPECT_FALSE(png.LoadFromMemory(nullptr, 10));
  tagCanvas canvas(2, 2);
  EXPECT_FALSE(png.DrawImage(canvas.dc, 0, 0));
}

TEST(SkinAideTest, BorderWidthsComeFromTheKeyColouredInside) {
  CSkinImage frame;
  ASSERT_TRUE(frame.LoadFromResource(Self(), IDB_TEST_FRAME));
  tagEncircleInfo info{};
  // The borders are what surrounds the key-coloured middle of the picture: 12 rows above, 3 below
  // and 2 columns on either side.
  ASSERT_TRUE(CSkinAide::GetEncircleInfo(frame, info));
  EXPECT_EQ(12, info.nTBorder);
  EXPECT_EQ(3, info.nBBorder);
  EXPECT_EQ(2, info.nLBorder);
  EXPECT_EQ(2, info.nRBorder);

  CSkinImage plain;  // no inside
  ASSERT_TRUE(plain.LoadFromResource(Self(), IDB_TEST_BUTTON));
  EXPECT_FALSE(CSkinAide::GetEncircleInfo(plain, info));
  // info still held the first frame's 12, so a failed call has to reset it.
  EXPECT_EQ(0, info.nTBorder);
}

TEST(SkinAideTest, FrameStretchesToAnyRectangleAndLeavesTheInside) {
  tagEncircleImage frame;
  ASSERT_TRUE(frame.ImageFrame.LoadFromResource(Self(), IDB_TEST_FRAME));
  tagEncircleInfo info{};
  ASSERT_TRUE(CSkinAide::GetEncircleInfo(frame.ImageFrame, info));
  tagCanvas canvas(120, 90);
  // The target is 100 x 80. With a top border of 12 the caption covers y = 5 to 16, and the inside
  // starts at y = 17.
  ASSERT_TRUE(CSkinAide::DrawEncircleFrame(canvas.dc, RECT{10, 5, 110, 85}, frame, info));
  EXPECT_EQ(RGB(0, 0, 120), canvas.At(60, 5));     // caption, stretched
  EXPECT_EQ(RGB(0, 0, 120), canvas.At(109, 16));   // caption's right end
  EXPECT_EQ(RGB(0, 120, 0), canvas.At(10, 50));    // left side
  EXPECT_EQ(RGB(0, 120, 0), canvas.At(109, 50));   // right side
  EXPECT_EQ(RGB(0, 120, 0), canvas.At(60, 84));    // bottom
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(60, 50));  // inside untouched
  EXPECT_EQ(RGB(255, 255, 255), canvas.At(9, 50));   // outside untouched
  const RECT inside = CSkinAide::InsideOf(RECT{10, 5, 110, 85}, info);
  EXPECT_EQ(12, inside.left);
  EXPECT_EQ(17, inside.top);
  EXPECT_EQ(108, inside.right);
  EXPECT_EQ(82, inside.bottom);
  // Smaller than its borders: refused, nothing drawn.
  tagCanvas small(10, 10);
  // The left and right borders need 2 + 2 = 4 pixels and the rectangle is 3 wide.
  EXPECT_FALSE(CSkinAide::DrawEncircleFrame(small.dc, RECT{0, 0, 3, 10}, frame, info));
  EXPECT_EQ(RGB(255, 255, 255), small.At(1, 1));
}

}  // namespace
