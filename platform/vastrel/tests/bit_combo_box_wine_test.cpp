// The bitmap combo box: its face from the pictures, its owner-drawn items.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/vastrel/win/bit_combo_box.h"
#include "platform/vastrel/tests/res/vastrel_tests_res.h"
#include "platform/vastrel/tests/skin_test_support.h"
#include "platform/winui/gdi.h"

namespace {

// Each test gets a fresh visible parent with the combo box as its child. Destroying the parent
// also destroys the child window, before the combo_ member itself goes away.
class BitComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent_ = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 640, 300,
                              300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, parent_);
    ASSERT_TRUE(combo_.Create(parent_, 55, RECT{10, 10, 250, 150}));
  }
  void TearDown() override { DestroyWindow(parent_); }
  HWND parent_ = nullptr;
  BitComboBoxVorleen combo_;
};

TEST_F(BitComboBoxTest, CreateMakesAnOwnerDrawnListThatHoldsStrings) {
  const LONG_PTR style = GetWindowLongPtrW(combo_, GWL_STYLE);
  // The low two bits hold the combo box kind, and CBS_DROPDOWNLIST is 3, so they must be compared
  // as a value and not tested as single flags.
  EXPECT_EQ(CBS_DROPDOWNLIST, style & 3);
  EXPECT_NE(0, style & CBS_OWNERDRAWVARIABLE);
  EXPECT_NE(0, style & CBS_HASSTRINGS);
  EXPECT_EQ(0, combo_.DrawMode());
}

TEST_F(BitComboBoxTest, FaceShowsLeftAndRightPicturesAtTheirPlaces) {
  combo_.SetComboBitmaps(IDB_TEST_FRAME, IDB_TEST_BUTTON, IDB_TEST_BUTTON);
  EXPECT_EQ(1, combo_.DrawMode());
  InvalidateRect(combo_, nullptr, TRUE);
  UpdateWindow(parent_);
  PumpMessages(80);
  RECT client{};
  GetClientRect(combo_, &client);
  EXPECT_EQ(RGB(0, 0, 120), ScreenPixel(combo_, 5, 5));                      // left: the frame's caption
  // The right picture begins 100 pixels before the client's right edge, and the sample is taken 25
  // pixels inside it.
  EXPECT_EQ(RGB(0, 200, 0), ScreenPixel(combo_, client.right - 100 + 25, 5));  // right: its second state
  combo_.SetComboBitmapsEx(IDB_TEST_FRAME, 0, 0);
  EXPECT_EQ(2, combo_.DrawMode());
}

// Sends WM_DRAWITEM to the parent by hand, with a memory canvas as the target, so drawing is
// tested without opening the list.
TEST_F(BitComboBoxTest, ItemsAreDrawnInTheirColoursAndNoItemIsNotDrawn) {
  SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"item"));
  combo_.m_crSelectBack = RGB(10, 200, 30);
  combo_.m_crNormalBack = RGB(200, 10, 30);
  CMemoryDC canvas(nullptr, 100, 20);
  RECT all{0, 0, 100, 20};
  // The white ground makes an untouched canvas recognisable in the first check.
  FillRect(canvas, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_COMBOBOX;
  dis.CtlID = 55;
  dis.hwndItem = combo_;
  dis.hDC = canvas;
  dis.rcItem = RECT{0, 0, 100, 20};
  // Windows uses item -1 for a combo box with nothing to draw as an item, so the pixel must stay
  // white.
  dis.itemID = static_cast<UINT>(-1);
  SendMessageW(parent_, WM_DRAWITEM, 55, reinterpret_cast<LPARAM>(&dis));
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(canvas, 90, 10));
  dis.itemID = 0;
  dis.itemState = ODS_SELECTED;
  SendMessageW(parent_, WM_DRAWITEM, 55, reinterpret_cast<LPARAM>(&dis));
  EXPECT_EQ(RGB(10, 200, 30), GetPixel(canvas, 90, 10));
  // The same item without the selected state must now cover the selection colour with the normal
  // one.
  dis.itemState = 0;
  SendMessageW(parent_, WM_DRAWITEM, 55, reinterpret_cast<LPARAM>(&dis));
  EXPECT_EQ(RGB(200, 10, 30), GetPixel(canvas, 90, 10));
}

}  // namespace
