// The own hand's choice mode over a table model's display record: the claim options it offers,
// the one the pointer is over (-1 none), and the one a pick takes.
#pragma once

namespace mahjong {

template <class Display>
void LeaveChoiceModeOf(Display& show) {
  show.choiceMode = false;
  show.optionCount = 0;
  show.hoveredOption = -1;
}

// The hovered option, else the first; nullptr when none is offered.
template <class Display>
auto ChosenOptionOf(const Display& show) -> decltype(&show.options[0]) {
  if (show.optionCount == 0) return nullptr;
  const int index = show.hoveredOption >= 0 && show.hoveredOption < show.optionCount ? show.hoveredOption : 0;
  return &show.options[index];
}

// An index outside the offered options, or outside choice mode, hovers none.
template <class Display>
void HoverOptionOf(Display& show, int index) {
  show.hoveredOption = show.choiceMode && index >= 0 && index < show.optionCount ? index : -1;
}

}  // namespace mahjong
