// Any chat text (other users' lines are outside input) through the panel's layout: every unit
// lies inside the text, in order, without overlap, and every link's text is a piece of it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tiles/game/chat_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int start = 15 + data[0] % 190;
  const tiles::tagChatLayout l =
      tiles::LayoutChatText(text, start, 250, [](const char*, std::size_t n) { return int(6 * n + 1); });
  std::size_t next = 0;
  for (const tiles::tagChatUnit& u : l.units) {
    if (u.offset != next || u.length == 0 || u.offset + u.length > text.size()) __builtin_trap();
    if (u.emoticon < -1 || u.emoticon >= tiles::CHAT_EMOTICON_COUNT) __builtin_trap();
    next = u.offset + u.length;
  }
  if (next != text.size()) __builtin_trap();
  for (const tiles::tagChatLinkArea& a : l.links) {
    if (a.count < 1 || a.count > 3 || text.find(a.text) == std::string::npos) __builtin_trap();
    for (int i = 0; i < a.count; ++i)
      if (a.rects[i].right < a.rects[i].left - 200 || a.rects[i].bottom <= a.rects[i].top) __builtin_trap();
  }
  return 0;
}
