// The own concealed hand: a row of up to 13 tiles right-aligned, the drawn tile apart at the
// right, hover raising, greyed tiles, and a choice mode in which the player picks one of the
// offered melds. The view forwards mouse moves and clicks; a click answers what the window layer
// posts to the game dialog.
#pragma once

#include "mahjong/shared/table_images.h"

namespace mahjong {

constexpr WORD MJ_NO_ITEM = 0xFFFF;
constexpr WORD MJ_DRAWN_ITEM = 13;
constexpr BYTE MJ_NO_OPTION = 4;
constexpr int MJ_MAX_OPTIONS = 4;

// One meld the player may make, as the game dialog offers it.
struct tagHandOption {
  BYTE action;     // one action bit
  BYTE tile;       // the named tile
  BYTE tileCount;  // tiles of the own hand it uses
  BYTE tiles[14];
};

struct tagHandMetrics {
  int pitch;      // tile pitch and item width
  int rowRight;   // right edge of a full row
  int drawnX;     // left of the drawn tile
  int width;
  int height;
  int raise;      // how far a raised tile goes up; also the band only raised tiles reach
};
const tagHandMetrics& HandMetricsFor(enRuleSet program);

enum enHandClick : BYTE {
  HAND_CLICK_NONE,
  HAND_CLICK_DISCARD,  // post UM_MJ_DISCARD with the tile
  HAND_CLICK_OPTION,   // post UM_MJ_OPTION_PICKED
};

struct tagHandItem {
  BYTE tile;
  bool raised;
  bool greyed;
};

class CHandControl {
 public:
  explicit CHandControl(enRuleSet program = RULES_KESTOVA);
  virtual ~CHandControl() = default;

  // horizontal: 0 the anchor is the left edge, 1 the centre, 2 the right edge; vertical alike.
  void SetPosition(int x, int y, int horizontal, int vertical);
  bool SetTiles(const BYTE* tiles, WORD n, BYTE drawnTile);
  bool AddTiles(const BYTE* tiles, WORD n);
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  void SetShowFaces(bool show) { m_showFaces = show; }
  void SetAllGreyed(bool greyed);
  void SetChoiceMode(bool on);
  // Refused (no change) for no option, more than four, or an option of more than 14 tiles.
  // True when there is just one: the dialog takes it at once.
  bool EnterChoiceMode(const tagHandOption* options, BYTE n);
  bool InChoiceMode() const { return m_choiceMode; }
  void GetChosenOption(tagHandOption& out) const;

  WORD GetCount() const { return m_count; }
  BYTE GetDrawnTile() const { return m_drawn.tile; }
  const tagHandItem& Item(WORD i) const { return i == MJ_DRAWN_ITEM ? m_drawn : m_items[i < 13 ? i : 0]; }
  WORD GetHoverIndex() const { return m_hover; }
  BYTE GetHoveredOption() const { return m_hoveredOption; }
  BYTE GetHoverTile() const;
  tagTablePoint GetOrigin() const { return {m_left, m_top}; }
  tagTablePoint GetDrawnPoint() const { return {m_left + m_metrics.drawnX, m_top}; }
  const tagHandMetrics& Metrics() const { return m_metrics; }
  // Control coordinates; empty for no item.
  tagTableRect GetItemRect(WORD index) const;
  // The item under a view point, MJ_NO_ITEM for none.
  WORD HitTest(tagTablePoint p) const;
  // True when the mouse is over something clickable; `dirty` is what to repaint (view
  // coordinates, empty for nothing).
  bool OnMouseMove(tagTablePoint p, tagTableRect& dirty);
  enHandClick OnClick(BYTE& tile) const;
  void Draw(DrawList& out) const;

 private:
  tagTableRect OptionAreaInView(int i) const { return m_areas[i].Offset(m_left, m_top); }
  void RaiseOption(int i);

  enRuleSet m_program;
  tagHandMetrics m_metrics;
  bool m_enabled = true;
  bool m_showFaces = true;
  bool m_choiceMode = false;
  BYTE m_optionCount = 0;
  tagHandOption m_options[MJ_MAX_OPTIONS] = {};
  tagTableRect m_areas[MJ_MAX_OPTIONS] = {};
  BYTE m_hoveredOption = MJ_NO_OPTION;
  int m_x = 0, m_y = 0, m_horizontal = 1, m_vertical = 1;
  int m_left = 0, m_top = 0;
  WORD m_count = 0;
  WORD m_hover = MJ_NO_ITEM;
  tagHandItem m_drawn = {};
  tagHandItem m_items[13] = {};
};

}  // namespace mahjong
