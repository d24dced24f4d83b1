/*
 * Lays out a fixed sample table in one window, paints it, and keeps the messages its controls send
 * so they can be read back. The constructor places the tile controls before any window exists;
 * Open then creates the window, and OnCreate loads the pictures and makes the child controls. For
 * painting, the tile controls add their operations to one DrawList, which is drawn over the felt
 * in memory and copied to the screen. Mouse moves change the hand's state and the highlighted
 * tile, and a click posts a message that comes back through WindowProc into the received list.
 */
#include "mahjong/shared/win/tests/table_gallery.h"

#include "mahjong/shared/win/table_messages.h"
#include "platform/winui/gdi.h"

using namespace mahjong;

CTableGallery::CTableGallery() {
  for (int i = 0; i < 4; ++i) {
    walls[i].SetDirection(i);
    hidden[i].SetDirection(i);
    discards[i].SetDirection(i);
    revealed[i].SetDirection(i);
  }
  SetUpTable();
}

// OnCreate makes score last, so the pointer is still null if an earlier control failed. The
// pickers have a window only after they were shown once.
CTableGallery::~CTableGallery() {
  if (score && score->IsWindow()) score->DestroyWindow();
  if (pictures.IsWindow()) pictures.DestroyWindow();
  if (phrases.IsWindow()) phrases.DestroyWindow();
}

void CTableGallery::SetUpTable() {
  // Tests address these tiles by index: item 5 is 0x13 and items 9 and 10 are the pair of 0x31.
  // The 14th tile, 0x29, is passed separately as the drawn one.
  const BYTE own[13] = {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x31, 0x35, 0x37};
  hand.SetPosition(10, 20, 0, 0);
  hand.SetTiles(own, 13, 0x29);

  walls[0].SetPosition(10, 130);
  walls[0].SetTakenCounts(3, 2);
  walls[0].SetMark(-1, 1);
  walls[0].SetShownTile(0, 0x15);
  walls[1].SetPosition(60, 228);
  walls[1].SetTakenCounts(2, 0);
  walls[1].MarkPlacesGone(11, 2);
  walls[2].SetPosition(982, 130);
  walls[2].SetTakenCounts(1, 3);
  walls[2].SetMark(20, 0);
  walls[3].SetPosition(10, 610);
  walls[3].SetTakenCounts(0, 1);

  // Seat 2 gets no count, yet TableDrawList draws all four hidden hands, so an unset one has to
  // add no operations.
  hidden[0].SetPosition(120, 200);
  hidden[0].SetCount(13, 1);
  hidden[1].SetPosition(130, 260);
  hidden[1].SetCount(13, 1);
  hidden[3].SetPosition(170, 600);
  hidden[3].SetCount(13, 0);

  const BYTE thrown[15] = {0x15, 0x07, 0x31, 0x22, 0x15, 0x09, 0x19, 0x33, 0x26, 0x04, 0x37, 0x12, 0x15, 0x28, 0x34};
  const tagTablePoint anchors[4] = {{880, 250}, {1200, 560}, {544, 460}, {950, 250}};
  const WORD counts[4] = {15, 12, 15, 10};
  for (int i = 0; i < 4; ++i) {
    discards[i].SetPosition(anchors[i].x, anchors[i].y);
    // A shorter area takes the tail of thrown: 12 tiles start at index 3 and 10 at index 5. The
    // tile 0x15, at indexes 0, 4 and 12, thus lies 3, 2, 3 and 1 times in the four areas.
    discards[i].SetDiscards(thrown + (15 - counts[i]), counts[i]);
  }

  const BYTE pung[3] = {0x23, 0x23, 0x23};
  const BYTE chow[3] = {0x14, 0x15, 0x16};
  const BYTE kong[4] = {0x36, 0x36, 0x36, 0x36};
  const struct {
    int direction, x, y, provider;
    const BYTE* tiles;
    WORD count;
  } meldSetup[5] = {{0, 300, 640, 1, pung, 3}, {1, 330, 720, 2, chow, 3}, {2, 390, 640, 3, pung, 3},
                    {3, 490, 630, 0, chow, 3}, {2, 550, 650, 0, kong, 4}};
  // The five melds cover all four directions, and no provider is the meld's own direction. The
  // last is the one with four tiles.
  for (int i = 0; i < 5; ++i) {
    melds[i].SetDirection(meldSetup[i].direction);
    melds[i].SetPosition(meldSetup[i].x, meldSetup[i].y);
    melds[i].SetExposed(true);
    melds[i].SetTiles(meldSetup[i].tiles, meldSetup[i].count);
    melds[i].SetProviderDirection(meldSetup[i].provider);
  }

  const BYTE open[14] = {0x01, 0x01, 0x01, 0x12, 0x13, 0x14, 0x25, 0x25, 0x32, 0x32, 0x32, 0x38, 0x3C, 0x27};
  const tagTablePoint places[4] = {{830, 740}, {1160, 936}, {10, 740}, {1100, 590}};
  for (int i = 0; i < 4; ++i) {
    revealed[i].SetPosition(places[i].x, places[i].y);
    revealed[i].SetTiles(open, 14);
  }
}

bool CTableGallery::Open() {
  tagCreateArgs args;
  args.title = "麻将控件";
  args.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // The constants give the client area, so the frame and caption are added around it. The adjusted
  // left and top are negative, which is why the size is taken as a difference.
  RECT frame = {0, 0, kClientW, kClientH};
  AdjustWindowRectEx(&frame, args.style, FALSE, 0);
  args.x = 0;
  args.y = 0;
  args.width = frame.right - frame.left;
  args.height = frame.bottom - frame.top;
  if (!Create(args)) return false;
  ShowWindow(SW_SHOW);
  UpdateWindow(m_hWnd);
  return true;
}

bool CTableGallery::OnCreate(const CREATESTRUCTW&) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  tiles.LoadAll(module);
  for (int i = 0; i < 5; ++i) {
    // One number serves as control id and bitmap resource, so a click on the first button is
    // reported as 246. The buttons stand 80 pixels apart from x = 10.
    if (!buttons[i].Create(m_hWnd, kButtonIds[i], 10 + 80 * i, kButtonsY)) return false;
    buttons[i].SetBitmap(module, kButtonIds[i]);
  }
  if (!panel.Create(m_hWnd, kPanelX, kPanelY, module, m_hWnd)) return false;
  panel.UpdateButtons(MJ_ACT_PENG | MJ_ACT_HU);
  if (!dice.Create(m_hWnd, kDiceX, kDiceY, module)) return false;
  dice.SetTarget(m_hWnd);
  dice.ShowWindow(SW_SHOW);
  score = std::make_unique<CEndScorePanel>(tiles);
  return score->Create(m_hWnd, module);
}

// Later operations cover earlier ones. The picture test walks the list in this same order of
// controls, so a change here needs the same change there.
DrawList CTableGallery::TableDrawList() const {
  DrawList list;
  for (const auto& wall : walls) wall.Draw(list);
  for (const auto& back : hidden) back.Draw(list);
  for (const auto& open : revealed) open.Draw(list);
  for (const auto& meld : melds) meld.Draw(list, true);
  for (const auto& area : discards) area.Draw(list, highlighted != 0 ? highlighted : MJ_EMPTY_PLACE);
  // A second pass after all four areas, so that an enlarged tile is not covered by the discards of
  // a neighbouring area.
  if (highlighted != 0)
    for (const auto& area : discards) area.DrawHighlighted(list, highlighted);
  hand.Draw(list);
  return list;
}

void CTableGallery::Render(HDC dc) const {
  RECT client = {0, 0, kClientW, kClientH};
  CBrush felt(CreateSolidBrush(kTable));
  FillRect(dc, &client, felt.Get());
  tiles.Draw(dc, TableDrawList());
}

// UpdateWindow paints before this returns instead of waiting for the queue.
void CTableGallery::Redraw() {
  Invalidate(false);
  UpdateWindow(m_hWnd);
}

// The background is not erased beforehand, so the copy has to cover the whole client area;
// building it in memory first avoids flicker.
void CTableGallery::OnPaint(CPaintDC& dc) {
  CMemoryDC memory(dc, kClientW, kClientH);
  if (!memory.Valid()) return;
  Render(memory);
  ::BitBlt(dc, 0, 0, kClientW, kClientH, memory, 0, 0, SRCCOPY);
}

// The dirty rectangle only tells whether the hand changed; the whole window is repainted either
// way. With highlighted at 0 no discard is under the mouse.
void CTableGallery::OnMouseMove(UINT, POINT pt) {
  tagTableRect dirty;
  hand.OnMouseMove({pt.x, pt.y}, dirty);
  BYTE under = 0;
  for (const auto& area : discards)
    if (under == 0) under = area.HitTest({pt.x, pt.y});
  const bool changed = under != highlighted;
  highlighted = under;
  if (!dirty.IsEmpty() || changed) Redraw();
}

// The click's position is not used: the hand answers from the state that earlier mouse moves left
// in it. The message is posted, so it reaches the log only once the queue is pumped.
void CTableGallery::OnLButtonDown(UINT, POINT) {
  BYTE tile = 0;
  switch (hand.OnClick(tile)) {
    case HAND_CLICK_DISCARD: PostMessage(UM_MJ_DISCARD, tile, 0); break;
    case HAND_CLICK_OPTION: PostMessage(UM_MJ_OPTION_PICKED, 0, 0); break;
    default: break;
  }
}

bool CTableGallery::OnCommand(WORD id, WORD code, HWND) {
  // The id and the notification code are stored apart, not packed as in a raw WM_COMMAND.
  received.push_back({WM_COMMAND, id, code});
  return true;
}

LRESULT CTableGallery::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case UM_MJ_DISCARD:
    case UM_MJ_OPTION_PICKED:
    case UM_MJ_CLAIM:
    case UM_MJ_DEAL:
    case UM_MJ_DICE_SOUND:
    case UM_MJ_DICE_DONE:
    case UM_MJ_PICTURE:
    case UM_MJ_PHRASE:
      received.push_back({msg, wParam, lParam});
      return 0;
    default: return CWnd::WindowProc(msg, wParam, lParam);
  }
}
