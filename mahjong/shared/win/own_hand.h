// The own hand as the tables show it from their display records (tiles, faces, the choice among
// claim options) and the press that discards a tile or picks an option.
#pragma once

#include <windows.h>

#include <cstring>
#include <type_traits>

#include "mahjong/shared/hand_control.h"
#include "mahjong/shared/win/table_messages.h"

namespace mahjong {

// `d`: a display record with choiceMode, handActive, handFaceUp, optionCount and options;
// `tiles`/`count`/`apart`: the hand as the table lays it out.
template <class Display>
void ShowOwnHand(CHandControl& hand, const Display& d, const BYTE* tiles, WORD count, BYTE apart) {
  const bool wasChoosing = hand.InChoiceMode();
  if (!d.choiceMode || !wasChoosing) hand.SetTiles(tiles, count, apart);
  hand.SetEnabled(d.handActive);
  hand.SetShowFaces(d.handFaceUp || d.handActive);
  if (d.choiceMode && !wasChoosing) {
    // The hand offers as many options as it has places for; the model's clock takes the first.
    constexpr unsigned kShown = std::extent_v<decltype(Display::options)>;
    constexpr unsigned kMost = kShown < unsigned(MJ_MAX_OPTIONS) ? kShown : unsigned(MJ_MAX_OPTIONS);
    tagHandOption options[MJ_MAX_OPTIONS] = {};
    const BYTE count = d.optionCount > kMost ? BYTE(kMost) : d.optionCount;
    for (BYTE i = 0; i < count; ++i) {
      options[i].action = d.options[i].action;
      options[i].tile = d.options[i].tile;
      options[i].tileCount = d.options[i].count > 4 ? 4 : d.options[i].count;
      std::memcpy(options[i].tiles, d.options[i].tiles, options[i].tileCount);
    }
    hand.EnterChoiceMode(options, count);
  } else if (!d.choiceMode && wasChoosing) {
    hand.SetChoiceMode(false);
  }
}

// A press at `pt`: the tile under it goes to `dialog` as a discard, or the option under it as
// picked.
inline void ClickOwnHand(CHandControl& hand, POINT pt, HWND dialog) {
  tagTableRect dirty = {};
  hand.OnMouseMove({pt.x, pt.y}, dirty);
  BYTE tile = 0;
  switch (hand.OnClick(tile)) {
    case HAND_CLICK_DISCARD: ::PostMessageW(dialog, UM_MJ_DISCARD, tile, 0); break;
    case HAND_CLICK_OPTION: ::PostMessageW(dialog, UM_MJ_OPTION_PICKED, 0, 0); break;
    default: break;
  }
}

}  // namespace mahjong
