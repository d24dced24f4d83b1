/*
 * Walks the text once and cuts it into consecutive units, each a character of one or two bytes or
 * an emoticon code, while x and y act as a pen. The wrap helper and the link helper share that pen
 * by reference, so a link's rectangles follow from where the pen stood at its start and at its
 * end. A separate prefix test decides whether a link may be opened.
 */
#include "tiles/game/chat_layout.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tiles {

namespace {

bool LinkChar(unsigned char c) { return std::isalnum(c) || std::strchr("/:?._", c) != nullptr; }

// The emoticon a "/:" code at `at` names (1..121), 0 when the code is none: the number is read
// from up to three characters after the colon.
int EmoticonCode(const std::string& text, std::size_t at) {
  if (text.compare(at, 2, "/:") != 0) return 0;
  int n = 0, digits = 0;
  for (std::size_t i = at + 2; i < text.size() && i < at + 5 && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
    n = n * 10 + (text[i] - '0'), ++digits;
  return digits > 0 && n >= 1 && n <= CHAT_EMOTICON_COUNT ? n : 0;
}

}  // namespace

tagChatLayout LayoutChatText(const std::string& text, int x, int y,
                             const std::function<int(const char*, std::size_t)>& width) {
  tagChatLayout out;
  // Wraps before a unit that would pass the right edge; false when it would start below the
  // last line.
  auto place = [&]() {
    // An x of 185 or more wraps. The test on y looks at the line being left, so from y 400 one
    // more line opens at 418 and the next wrap is refused. A refusal leaves x and y alone, so the
    // units after it are refused too.
    if (x + 16 > CHAT_RIGHT_EDGE) {
      if (y > CHAT_LAST_LINE_Y) return false;
      x = CHAT_LEFT_MARGIN;
      y += CHAT_LINE_HEIGHT;
    }
    return true;
  };
  bool inLink = false;
  std::size_t linkStart = 0;
  int linkX = 0, linkY = 0;
  auto closeLink = [&](std::size_t end) {
    tagChatLinkArea area = {};
    area.text = text.substr(linkStart, end - linkStart);
    if (linkY == y) {
      area.rects[area.count++] = tagChatRect{linkX, linkY, x, linkY + CHAT_LINE_HEIGHT};
    } else {
      area.rects[area.count++] = tagChatRect{linkX, linkY, CHAT_RIGHT_EDGE, linkY + CHAT_LINE_HEIGHT};
      area.rects[area.count++] = tagChatRect{CHAT_LEFT_MARGIN, y, x, y + CHAT_LINE_HEIGHT};
      // Tops 36 or more apart have full lines between them: from 250 to 286 the rectangle covers
      // 268 to 286.
      if (y - linkY >= 2 * CHAT_LINE_HEIGHT)
        area.rects[area.count++] = tagChatRect{CHAT_LEFT_MARGIN, linkY + CHAT_LINE_HEIGHT, CHAT_RIGHT_EDGE, y};
    }
    out.links.push_back(area);
    inLink = false;
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    // Closed before this character is placed, while x is still the right end of the address.
    if (inLink && !LinkChar(c)) closeLink(at);
    if (!inLink && text.compare(at, 7, "http://") == 0) {
      // Where the link starts: after the wrap its first character may need.
      if (x + 16 > CHAT_RIGHT_EDGE && y <= CHAT_LAST_LINE_Y) {
        x = CHAT_LEFT_MARGIN;
        y += CHAT_LINE_HEIGHT;
      }
      inLink = true;
      linkStart = at;
      linkX = x;
      linkY = y;
    }
    const int code = inLink ? 0 : EmoticonCode(text, at);
    if (code > 0) {
      // The bound keeps "/:5" at the end of the text to its three bytes.
      const std::size_t length = std::min<std::size_t>(code < 100 ? 4 : 5, text.size() - at);
      const bool drawn = place();
      out.units.push_back({at, length, x, y, code - 1, drawn});
      if (drawn) x += CHAT_EMOTICON_ADVANCE;
      at += length;
      continue;
    }
    const std::size_t length = c > 160 && at + 1 < text.size() ? 2 : 1;
    const int w = width(text.data() + at, length);
    const bool drawn = place();
    out.units.push_back({at, length, x, y, -1, drawn});
    if (drawn) x += w;
    at += length;
  }
  if (inLink) closeLink(text.size());
  out.endX = x;
  out.endY = y;
  return out;
}

bool IsAllowedLink(const std::string& link, const std::vector<std::string>& sites) {
  // An empty entry is skipped because it would be a prefix of any link.
  for (const std::string& site : sites)
    if (!site.empty() && link.compare(0, site.size(), site) == 0) return true;
  return false;
}

}  // namespace tiles
