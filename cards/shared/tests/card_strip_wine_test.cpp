// The card row in a real window under real mouse input: a hand of Dove's cards drawn from the
// generated bitmap, picked with clicks and a drag, rearranged with a block move, and checked
// pixel by pixel against the bitmap's cells on the screen.
#include "cards/shared/win/card_strip_ctrl.h"
#include "platform/kaldris/win/testing/real_mouse.h"
#include "platform/winui/wnd.h"
#include "tools/drive/win/drive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using clientharness::CMouse;
using clientharness::Pump;

using cards::CCardStripCtrl;
using cards::StripEdition;

constexpr int kClientW = 560;
constexpr int kClientH = 240;
constexpr COLORREF kTable = RGB(0, 96, 48);
constexpr int kSpacing = 20;
constexpr int kRise = 20;

// A window that shows one own-hand row the way a game view does.
class CHandWnd : public CWnd {
 public:
  CCardStripCtrl row{StripEdition::Dove, GetModuleHandleW(nullptr)};
  int notices = 0;
  int setCursorHits = 0;

  bool Open() {
    tagCreateArgs args;
    args.title = "card row";
    args.style = WS_POPUP | WS_VISIBLE;
    args.exStyle = WS_EX_TOPMOST;  // nothing else may come between the pointer and the row
    // Bottom right, out of the way of other tests' windows, which open near the top left.
    args.x = GetSystemMetrics(SM_CXSCREEN) - kClientW - 20;
    args.y = GetSystemMetrics(SM_CYSCREEN) - kClientH - 20;
    args.width = kClientW;
    args.height = kClientH;
    if (!Create(args)) return false;
    SetForegroundWindow(m_hWnd);
    UpdateWindow(m_hWnd);
    return true;
  }

  // What a paint shows: the table and the row over it.
  void Render(HDC dc) {
    CBrush table(CreateSolidBrush(kTable));
    RECT all{0, 0, kClientW, kClientH};
    FillRect(dc, &all, table.Get());
    row.Draw(dc);
  }

 protected:
  void OnPaint(CPaintDC& dc) override {
    CMemoryDC memory(dc, kClientW, kClientH);
    if (!memory.Valid()) return;
    Render(memory);
    ::BitBlt(dc, 0, 0, kClientW, kClientH, memory, 0, 0, SRCCOPY);
  }
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnLButtonDown(UINT, POINT pt) override { Take(row.OnLButtonDown(m_hWnd, pt)); }
  void OnMouseMove(UINT, POINT pt) override { Take(row.OnMouseMove(pt)); }
  void OnLButtonUp(UINT, POINT pt) override { Take(row.OnLButtonUp(pt)); }
  void OnLButtonDblClk(UINT, POINT pt) override { Take(row.OnLButtonDblClk(pt)); }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_SETCURSOR && LOWORD(l) == HTCLIENT) {
      POINT pt{};
      GetCursorPos(&pt);
      ScreenToClient(m_hWnd, &pt);
      if (row.UpdateCursor(pt)) {
        ++setCursorHits;
        return TRUE;
      }
    }
    if (msg == WM_CAPTURECHANGED) Take(row.OnCaptureChanged());
    return CWnd::WindowProc(msg, w, l);
  }

 private:
  void Take(const cards::tagGestureResult& r) {
    if (r.notify) ++notices;
    if (r.redraw) {
      Invalidate(false);
      UpdateWindow(m_hWnd);
    }
  }
};

// Pixels of the window's client area, rows top-down.
struct tagScreenShot {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// From the screen, or (`screen` false) as the window paints itself off the screen: other
// tests' windows may cover the screen at times, never the window's own painting.
tagScreenShot Grab(CHandWnd& wnd, bool screen = false) {
  tagScreenShot shot;
  POINT corner{0, 0};
  ClientToScreen(wnd, &corner);
  CClientDC display(nullptr);
  CMemoryDC memory(display, kClientW, kClientH);
  if (screen)
    ::BitBlt(memory, 0, 0, kClientW, kClientH, display, corner.x, corner.y, SRCCOPY);
  else
    wnd.Render(memory);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = kClientW;
  bi.bmiHeader.biHeight = -kClientH;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> raw(std::size_t(kClientW) * kClientH);
  if (GetDIBits(memory, memory.Bitmap(), 0, kClientH, raw.data(), &bi, DIB_RGB_COLORS) != kClientH) return shot;
  shot.width = kClientW;
  shot.height = kClientH;
  for (DWORD px : raw) shot.pixels.push_back(RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF));
  return shot;
}

class CardRowWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wnd.row.IsLoaded());
    // Seventeen cards of four suits and both jokers, as Dove deals them.
    for (int i = 0; i < 15; ++i) hand.push_back(BYTE(((i % 4) << 4) | (i + 1 > 13 ? i - 12 : i + 1)));
    hand.push_back(cards::CARD_SMALL_JOKER);
    hand.push_back(cards::CARD_BIG_JOKER);
    ASSERT_TRUE(wnd.row.SetCards(hand.data(), WORD(hand.size())));
    wnd.row.SetShowFaces(true);
    wnd.row.SetSelectable(true);
    wnd.row.SetSpacing(kSpacing, 0, kRise);
    wnd.row.SetAnchor(kClientW / 2, kClientH - 10, cards::STRIP_ANCHOR_CENTRE, cards::STRIP_ANCHOR_END);
    ASSERT_TRUE(wnd.Open());
    // Input reaches the window only once the display shows it: wait for its table to appear.
    bool shown = false;
    for (int tries = 0; tries < 60 && !shown; ++tries) {
      Pump(50);
      const tagScreenShot shot = Grab(wnd, true);
      shown = shot.width > 0 && shot.At(2, 2) == kTable && shot.At(kClientW - 3, kClientH - 3) == kTable;
    }
    ASSERT_TRUE(shown);
    CMouse(wnd).MoveTo(POINT{10, 10});
  }

  // Repaints and lets the screen catch up before pixels are read back.
  void Redraw() {
    wnd.Invalidate(false);
    UpdateWindow(wnd);
    Pump(150);
  }

  // The middle of card i's visible strip, at a height that every card covers.
  POINT CardPoint(int i) const {
    const cards::tagStripPoint origin = wnd.row.GetOrigin();
    const bool last = i + 1 == wnd.row.GetCount();
    return POINT{origin.x + i * kSpacing + (last ? 40 : kSpacing / 2), origin.y + kRise + 30};
  }

  // Compares the screen with the bitmap's cell of item i, over the part not covered by the
  // next card: the card's pixels where the cell has them, the table where it is keyed.
  void ExpectCardDrawn(const tagScreenShot& shot, WORD i, const char* why) {
    const cards::tagCardItem item = *wnd.row.GetItem(i);
    const cards::tagCardCell cell = cards::CardCell(item.card, wnd.row.IsShowFaces());
    const cards::CCardBitmap& pictures = wnd.row.Pictures();
    const cards::tagStripPoint origin = wnd.row.GetOrigin();
    const cards::tagStripPoint offset = wnd.row.GetItemOffset(i);
    const int cw = pictures.CellWidth(), ch = pictures.CellHeight();
    const int visible = i + 1 == wnd.row.GetCount() ? cw : kSpacing;
    int wrong = 0, keyed = 0;
    for (int y = 0; y < ch; ++y) {
      for (int x = 0; x < visible; ++x) {
        const int sx = origin.x + offset.x + x, sy = origin.y + offset.y + y;
        if (sx < 0 || sy < 0 || sx >= shot.width || sy >= shot.height) continue;
        COLORREF want = pictures.GetPixel(cell.column * cw + x, cell.row * ch + y);
        if (want == cards::CARD_KEY_COLOUR) {
          ++keyed;
          // The key is left out; what shows there is whatever lay below (table or a card).
          if (shot.At(sx, sy) == cards::CARD_KEY_COLOUR) ++wrong;
          continue;
        }
        if (shot.At(sx, sy) != want) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << why << ": card " << i;
    if (wrong > 0) drive::SaveWindowPng(wnd, drive::ArtifactFolder() + L"card_row_failed.png");
    EXPECT_GT(keyed, 0) << "the corners of a cell are keyed";
  }

  CHandWnd wnd;
  std::vector<BYTE> hand;
};

TEST_F(CardRowWindow, CellSizeComesFromTheBitmap) {
  const cards::CCardBitmap& pictures = wnd.row.Pictures();
  EXPECT_EQ(pictures.GetWidth(), 1040);
  EXPECT_EQ(pictures.GetHeight(), 525);
  EXPECT_EQ(wnd.row.GetCardWidth(), 80);
  EXPECT_EQ(wnd.row.GetCardHeight(), 105);
  EXPECT_FALSE(wnd.row.SetSmallCards(true)) << "Dove has one card size";
  EXPECT_EQ(wnd.row.GetCardWidth(), 80);
}

TEST_F(CardRowWindow, DrawsEveryCardFromItsCell) {
  const tagScreenShot shot = Grab(wnd);
  ASSERT_EQ(shot.width, kClientW);
  for (WORD i = 0; i < wnd.row.GetCount(); ++i) ExpectCardDrawn(shot, i, "faces");
  // Left of the row and above the lowered cards lies the table.
  const cards::tagStripPoint origin = wnd.row.GetOrigin();
  EXPECT_EQ(shot.At(origin.x - 3, origin.y + 50), kTable);
  EXPECT_EQ(shot.At(origin.x + 30, origin.y + kRise / 2), kTable);

  wnd.row.SetShowFaces(false);
  Redraw();
  const tagScreenShot backs = Grab(wnd);
  for (WORD i = 0; i < wnd.row.GetCount(); ++i) ExpectCardDrawn(backs, i, "backs");
}

TEST_F(CardRowWindow, GapsKeepTheirPlaceAndDrawNothing) {
  hand[3] = cards::CARD_GAP;
  ASSERT_TRUE(wnd.row.SetCards(hand.data(), WORD(hand.size())));
  Redraw();
  const tagScreenShot shot = Grab(wnd);
  const cards::tagStripPoint origin = wnd.row.GetOrigin();
  // Card 2 shows on through the place of card 3; card 4 is drawn in its own place.
  const cards::CCardBitmap& pictures = wnd.row.Pictures();
  const cards::tagCardCell cell = cards::CardCell(hand[2]);
  int wrong = 0;
  for (int y = 0; y < pictures.CellHeight(); ++y)
    for (int x = kSpacing; x < 2 * kSpacing; ++x) {
      const COLORREF want = pictures.GetPixel(cell.column * pictures.CellWidth() + x, cell.row * pictures.CellHeight() + y);
      if (want != cards::CARD_KEY_COLOUR && shot.At(origin.x + 2 * kSpacing + x, origin.y + kRise + y) != want) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
  ExpectCardDrawn(shot, 4, "after the gap");
}

TEST_F(CardRowWindow, ClicksRaiseAndLowerCards) {
  CMouse mouse(wnd);
  mouse.Click(CardPoint(5));
  EXPECT_EQ(wnd.notices, 1);
  EXPECT_TRUE(wnd.row.GetItem(5)->shot);
  EXPECT_GT(wnd.setCursorHits, 0) << "the hand cursor over the cards";
  const tagScreenShot raised = Grab(wnd);
  ExpectCardDrawn(raised, 5, "raised");
  mouse.Click(CardPoint(16));
  EXPECT_TRUE(wnd.row.GetItem(16)->shot);
  mouse.Click(CardPoint(5));
  EXPECT_FALSE(wnd.row.GetItem(5)->shot);
  EXPECT_EQ(wnd.notices, 3);
  // Above a lowered card where nothing covers the point: no card.
  const cards::tagStripPoint origin = wnd.row.GetOrigin();
  mouse.Click(POINT{origin.x + 2 * kSpacing + 5, origin.y + 5});
  EXPECT_EQ(wnd.notices, 3);
  EXPECT_EQ(wnd.row.GetShootCount(), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(CardRowWindow, DragSelectsARangeAndABlockMoves) {
  CMouse mouse(wnd);
  const tagScreenShot before = Grab(wnd);
  mouse.MoveTo(CardPoint(2));
  mouse.Button(MOUSEEVENTF_LEFTDOWN);
  EXPECT_EQ(GetCapture(), wnd.GetSafeHwnd());
  for (int i = 3; i <= 6; ++i) mouse.MoveTo(CardPoint(i));
  EXPECT_EQ(wnd.row.GetDragStart(), 2);
  EXPECT_EQ(wnd.row.GetDragEnd(), 6);
  // The overlay tints the cards under the drag, and only those.
  const tagScreenShot dragging = Grab(wnd);
  const POINT inside = CardPoint(4), outside = CardPoint(8);
  EXPECT_NE(dragging.At(inside.x, inside.y), before.At(inside.x, inside.y));
  // A blue tint: blue gains on red against the same pixel before the drag.
  const auto blueOverRed = [](COLORREF c) { return int(GetBValue(c)) - int(GetRValue(c)); };
  EXPECT_GT(blueOverRed(dragging.At(inside.x, inside.y)), blueOverRed(before.At(inside.x, inside.y)));
  EXPECT_EQ(dragging.At(outside.x, outside.y), before.At(outside.x, outside.y));
  drive::SaveWindowPng(wnd, drive::ArtifactFolder() + L"card_row_drag.png");

  mouse.Button(MOUSEEVENTF_LEFTUP);
  Pump(GetDoubleClickTime() + 50);
  EXPECT_EQ(wnd.notices, 1);
  EXPECT_EQ(wnd.row.GetDragStart(), -1);
  for (WORD i = 0; i < wnd.row.GetCount(); ++i) EXPECT_EQ(wnd.row.GetItem(i)->shot != 0, i >= 2 && i <= 6) << i;
  const tagScreenShot selected = Grab(wnd);
  for (WORD i = 0; i < wnd.row.GetCount(); ++i) ExpectCardDrawn(selected, i, "after the drag");

  // Press on a raised card and drag: the five raised cards move as one block to place 9.
  mouse.MoveTo(CardPoint(4));
  mouse.Button(MOUSEEVENTF_LEFTDOWN);
  mouse.MoveTo(CardPoint(9));
  mouse.Button(MOUSEEVENTF_LEFTUP);
  Pump(100);
  std::vector<BYTE> want;
  for (int i : {0, 1, 7, 8, 9, 10, 11, 12, 13, 2, 3, 4, 5, 6, 14, 15, 16}) want.push_back(hand[i]);
  std::vector<BYTE> got(wnd.row.GetCount());
  ASSERT_EQ(wnd.row.GetCards(got.data(), WORD(got.size())), got.size());
  EXPECT_EQ(got, want);
  EXPECT_EQ(wnd.row.GetShootCount(), 5) << "Dove keeps the block raised";
  EXPECT_EQ(wnd.notices, 1) << "a block move tells nobody in Dove";
  EXPECT_EQ(GetCapture(), nullptr);
  const tagScreenShot moved = Grab(wnd);
  for (WORD i = 0; i < wnd.row.GetCount(); ++i) ExpectCardDrawn(moved, i, "after the block move");
  EXPECT_TRUE(drive::SaveWindowPng(wnd, drive::ArtifactFolder() + L"card_row.png"));
}

TEST_F(CardRowWindow, CursorOnlyOverCardsOfASelectableRow) {
  const HCURSOR hand = LoadCursorW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(cards::DDZ_IDC_CARD_HAND));
  ASSERT_NE(hand, nullptr) << "the generated cursor is in the resources";
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_TRUE(wnd.row.UpdateCursor(CardPoint(3)));
  EXPECT_EQ(GetCursor(), hand);
  SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  EXPECT_FALSE(wnd.row.UpdateCursor(POINT{2, 2}));
  wnd.row.SetSelectable(false);
  EXPECT_FALSE(wnd.row.UpdateCursor(CardPoint(3)));
  EXPECT_NE(GetCursor(), hand);
}

TEST(CardRowPictures, FerrundoSwitchesToTheSmallBitmap) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring file = path;
  file = file.substr(0, file.find_last_of(L'\\') + 1) + L"cards_ferrundo_pictures.exe";
  HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  {
    CCardStripCtrl row(StripEdition::Ferrundo, module);
    ASSERT_TRUE(row.IsLoaded());
    EXPECT_EQ(row.Pictures().GetWidth(), 910);
    EXPECT_EQ(row.GetCardWidth(), 70);
    EXPECT_EQ(row.GetCardHeight(), 95);
    row.SetSpacing(25, 25, 10);
    EXPECT_TRUE(row.SetSmallCards(true));
    EXPECT_EQ(row.Pictures().GetWidth(), 741);
    EXPECT_EQ(row.GetCardWidth(), 57);
    EXPECT_EQ(row.GetCardHeight(), 77);
    EXPECT_EQ(row.GetHorizontalSpacing(), 17);
    EXPECT_EQ(row.GetRise(), 20);
    EXPECT_TRUE(row.SetSmallCards(false));
    EXPECT_EQ(row.GetCardWidth(), 70);
  }
  FreeLibrary(module);
}

TEST(CardRowPictures, AModuleWithoutCardsGivesAnEmptyRowThatDrawsNothing) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring file = path;
  file = file.substr(0, file.find_last_of(L'\\') + 1) + L"cards_ferrundo_pictures.exe";
  HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  // Ferrundo's module holds no bitmap 148: a Dove row over it has no pictures and no size.
  CCardStripCtrl row(StripEdition::Dove, module);
  EXPECT_FALSE(row.IsLoaded());
  EXPECT_EQ(row.GetCardWidth(), 0);
  const BYTE cards[] = {0x11, 0x22};
  ASSERT_TRUE(row.SetCards(cards, 2));
  CMemoryDC memory(nullptr, 50, 50);
  row.Draw(memory);  // must not fail or draw from a missing bitmap
  EXPECT_FALSE(row.Pictures().DrawCell(memory, 0, 0, cards::CardCell(0x11)));
  FreeLibrary(module);
}

}  // namespace
