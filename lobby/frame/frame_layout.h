// Where the main frame's children go, as plain arithmetic on the skin's border widths and the
// sizes of a few buttons, and which skin picture each of the frame's buttons takes.
#pragma once

#include "wire/types.h"

struct tagFrameRect {
  int x = 0, y = 0, cx = 0, cy = 0;
  int Right() const { return x + cx; }
  bool operator==(const tagFrameRect&) const = default;
};

// What the layout depends on: the frame border's widths T, B, L, R, the left panel border's top
// T2 and bottom B2, the own user panel's height P and the sizes of the buttons the others line up
// against.
struct tagFrameMetrics {
  int nTop = 0, nBottom = 0, nLeft = 0, nRight = 0;
  int nPanelTop = 0, nPanelBottom = 0;
  int nUserPanelHeight = 0;
  int nSplitterButtonWidth = 0;
  int nHallTabWidth = 0, nHallTabHeight = 0;
  int nWeb1Width = 0;
};

// The splitter's state between layouts: its left edge once it has been placed.
struct tagSplitterState {
  bool bPlaced = false;
  int nLeft = 0;
};

constexpr int FRAME_SPLITTER_HOME = 240;
constexpr int FRAME_ROOM_TABS = 3;

struct tagFrameLayout {
  tagFrameRect splitter;
  int nSplitterMin = 0, nSplitterMax = 0;
  tagFrameRect userPanel;
  tagFrameRect leftView;  // empty while collapsed
  tagFrameRect hallTab;
  tagFrameRect roomTabs[FRAME_ROOM_TABS];
  tagFrameRect page;
  tagFrameRect minimize, maximize, close, skinSwitch;  // sizes: the buttons' own, filled by the caller
  tagFrameRect captionAd, hallAd;
  tagFrameRect web1, face, web4;  // positions only
  tagFrameRect personal, options, switchAccount;  // positions only
};

// The splitter width: the button picture's when it is wider than 5, else 6.
int FrameSplitterWidth(int buttonWidth);

// The layout of a cx x cy client area; `splitter` keeps the splitter's place between calls.
// False (nothing changed) for an empty size.
bool LayoutFrame(const tagFrameMetrics& metrics, int cx, int cy, bool collapsed, tagSplitterState& splitter,
                 tagFrameLayout& layout);

// Skin record entries of the frame's pictures.
enum : int {
  FRAME_SKIN_BORDER = 2,
  FRAME_SKIN_PANEL_BORDER = 10,
  FRAME_SKIN_BORDER_PICTURES = 16,  // entries 0-15
  FRAME_SKIN_NO_PICTURE = -1,
  FRAME_SKIN_SPLITTER_COLLAPSED = 29,
  FRAME_SKIN_SPLITTER_EXPANDED = 30,
  FRAME_SKIN_PAGE_TAB = 31,
  FRAME_SKIN_PAGE_TAB_ACTIVE = 32,
};

// The entry of button `id`'s picture, FRAME_SKIN_NO_PICTURE for a button without one. The
// maximise button's depends on the frame being maximised; the left tabs' on the current tab.
int FrameButtonSkinEntry(int id, bool maximized, int leftTab);

// A page tab's picture and its two text colours (text, then outline).
struct tagPageTabLook {
  int nEntry;
  DWORD crText;
  DWORD crOutline;
};
tagPageTabLook PageTabLook(bool inFront);

// Own user panel record entries.
enum : int { PANEL_SKIN_LEFT = 0, PANEL_SKIN_MIDDLE = 1, PANEL_SKIN_RIGHT = 2, PANEL_SKIN_FACE = 3, PANEL_SKIN_PICTURES = 4 };

// Where the middle picture of the own user panel is repeated: from the left picture's width,
// while the space left is wider than the running x; the right picture ends the row.
int UserPanelMiddleTiles(int width, int leftWidth, int middleWidth, int rightWidth);
