// The layout of one chat line's text in the side panel: characters placed one by one from the
// end of the sender's prefix, wrapped at the right edge, "/:N" codes (1 to 121) as 21-pixel
// emoticon pictures, and web addresses ("http://...") kept with the rectangles a click may hit
// (up to three: the first line's part, the last line's part and the full lines between).
// Portable: the panel measures the characters and draws what this places.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "wire/types.h"

namespace tiles {

struct tagChatUnit {
  std::size_t offset;  // in the text (GBK bytes)
  std::size_t length;  // 1 or 2 bytes for a character, 4 or 5 for an emoticon code
  int x, y;
  int emoticon;        // -1 for a character, else the picture number (code - 1)
  bool drawn;          // false for a unit that would start below the last line
};

struct tagChatRect {
  int left, top, right, bottom;
};

struct tagChatLinkArea {
  std::string text;
  tagChatRect rects[3];
  int count;
};

struct tagChatLayout {
  std::vector<tagChatUnit> units;
  std::vector<tagChatLinkArea> links;
  int endX = 0, endY = 0;
};

constexpr int CHAT_LINE_HEIGHT = 18;
constexpr int CHAT_LEFT_MARGIN = 30;
constexpr int CHAT_RIGHT_EDGE = 200;
constexpr int CHAT_LAST_LINE_Y = 411;
constexpr int CHAT_EMOTICON_ADVANCE = 20;
constexpr int CHAT_EMOTICON_COUNT = 121;

// `width` gives the width of one character (one or two bytes of GBK).
tagChatLayout LayoutChatText(const std::string& text, int x, int y,
                             const std::function<int(const char*, std::size_t)>& width);

// Whether a link may be opened: it starts with one of the allowed site addresses (byte compare).
bool IsAllowedLink(const std::string& link, const std::vector<std::string>& sites);

}  // namespace tiles
