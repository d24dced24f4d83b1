/*
 * Computes the frame's child rectangles and picks skin entries from the numbers passed in, with no
 * window calls. LayoutFrame settles the splitter first, because leftView, page and hallAd take
 * their widths from its right edge. The only state carried between calls is the caller's
 * tagSplitterState. The other functions depend on their arguments alone and can be called in any
 * order.
 */
#include "lobby/frame/frame_layout.h"

namespace {

constexpr int kIdMinimize = 1000, kIdMaximize = 1001, kIdClose = 1002, kIdSkin = 1003;
constexpr int kIdWeb1 = 1004, kIdFace = 1005, kIdWeb4 = 1007;
constexpr int kIdSwitch = 1010, kIdOptions = 1011, kIdPersonal = 1012;
constexpr int kIdRoomTab0 = 1014, kIdRoomTab2 = 1016, kIdHallTab = 1038;
constexpr int kTabServers = 21015, kTabFriends = 21016;

// Red goes in the low byte, the order of a Windows COLORREF.
constexpr DWORD Rgb(int r, int g, int b) { return DWORD(r) | (DWORD(g) << 8) | (DWORD(b) << 16); }

}  // namespace

int FrameSplitterWidth(int buttonWidth) { return buttonWidth > 5 ? buttonWidth : 6; }

bool LayoutFrame(const tagFrameMetrics& m, int cx, int cy, bool collapsed, tagSplitterState& splitter,
                 tagFrameLayout& out) {
  if (cx <= 0 || cy <= 0) return false;
  const int T = m.nTop, B = m.nBottom, L = m.nLeft, R = m.nRight;
  const int T2 = m.nPanelTop, B2 = m.nPanelBottom, P = m.nUserPanelHeight;
  const int w = FrameSplitterWidth(m.nSplitterButtonWidth);
  tagFrameLayout layout;

  layout.nSplitterMin = cx / 6;
  layout.nSplitterMax = cx / 3;
  if (collapsed) {
    // The collapsed splitter sits at the left edge; expanding again finds it out of range and
    // puts it home.
    splitter.nLeft = 0;
  } else {
    if (!splitter.bPlaced) splitter.nLeft = FRAME_SPLITTER_HOME;
    // At cx = 1024 the range is 170 to 341. With a width of 8, a left edge of 100 becomes 240, and
    // one of 340 would end at 348, so it becomes 232 and its right edge lands on 240.
    if (splitter.nLeft < layout.nSplitterMin)
      splitter.nLeft = FRAME_SPLITTER_HOME;
    else if (splitter.nLeft + w > layout.nSplitterMax)
      splitter.nLeft = FRAME_SPLITTER_HOME - w;
  }
  // Stays false while only collapsed layouts have run, so the first expanded one still starts from
  // home.
  splitter.bPlaced = splitter.bPlaced || !collapsed;
  layout.splitter = {splitter.nLeft, T - 24, w, cy - B - (T - 24)};
  const int splitRight = layout.splitter.Right();

  layout.userPanel = {2 * L + 4, T - 78, 280, P};
  if (!collapsed)
    layout.leftView = {L, T2 + T + P - 50, splitRight - L, cy - 2 * (B2 + T2 + 48) - T - B - P};

  const int tabX = R + 20 * L + 99;
  layout.hallTab = {tabX, T - 24, m.nHallTabWidth, m.nHallTabHeight};
  for (int i = 0; i < FRAME_ROOM_TABS; ++i)
    layout.roomTabs[i] = {(i + 1) * m.nHallTabWidth + 20 * L + R + 99, T - 24, m.nHallTabWidth, m.nHallTabHeight};

  const int pageY = T - 24 + m.nHallTabHeight;
  // The height is one more than the space down to the bottom border, so the page ends at cy - B +
  // 1.
  layout.page = {splitRight, pageY, cx - R - splitRight, cy - B - (T - 24) - m.nHallTabHeight + 1};

  layout.minimize = {cx - 105, 0, 0, 0};
  layout.maximize = {cx - 75, 0, 0, 0};
  layout.close = {cx - 45, 0, 0, 0};
  layout.skinSwitch = {cx - 132, 3, 0, 0};

  layout.captionAd = {cx - R - 400, 30, 300, 52};
  layout.hallAd = {L, cy - T2 - B - 156, splitRight - L, 160};

  layout.web1 = {R + 20 * L + 144, 26, 0, 0};
  layout.face = {20 * L + m.nWeb1Width + R + 162, 26, 0, 0};
  layout.web4 = {R + 2 * (10 * L + m.nWeb1Width) + 182, 26, 0, 0};

  layout.personal = {1 * (L + 23) - 10, T - 28, 0, 0};
  layout.options = {2 * (L + 23) - 10, T - 28, 0, 0};
  layout.switchAccount = {3 * (L + 23) - 10, T - 28, 0, 0};
  out = layout;
  return true;
}

int FrameButtonSkinEntry(int id, bool maximized, int leftTab) {
  switch (id) {
    case kIdMinimize: return 16;
    case kIdClose:
    case kIdSkin: return 17;
    case kIdMaximize: return maximized ? 19 : 18;
    case kIdSwitch: return 20;
    case kIdPersonal: return 21;
    case kIdOptions: return 22;
    case kTabServers: return leftTab == kTabServers ? 23 : 24;
    case kTabFriends: return leftTab == kTabFriends ? 25 : 26;
    case kIdWeb1: return 33;
    case kIdFace: return 34;
    case kIdWeb4: return 36;
    default: break;
  }
  // The room tab ids are taken as a range, so 1015 counts although it has no constant.
  if (id == kIdHallTab || (id >= kIdRoomTab0 && id <= kIdRoomTab2)) return FRAME_SKIN_PAGE_TAB;
  return FRAME_SKIN_NO_PICTURE;
}

tagPageTabLook PageTabLook(bool inFront) {
  if (inFront) return {FRAME_SKIN_PAGE_TAB_ACTIVE, Rgb(0, 0, 0), Rgb(133, 215, 255)};
  return {FRAME_SKIN_PAGE_TAB, Rgb(245, 245, 245), Rgb(20, 20, 20)};
}

int UserPanelMiddleTiles(int width, int leftWidth, int middleWidth, int rightWidth) {
  if (middleWidth <= 0 || width <= 0) return 0;
  int tiles = 0;
  // With 280, 60, 20 and 40, x runs 60, 80 up to 220 while 240 > x, giving 9. A middle width of 0
  // would not advance x, hence the check above.
  for (int x = leftWidth; width - rightWidth > x; x += middleWidth) ++tiles;
  return tiles;
}
