// The chat text layout of the side panel: wrapping, double-byte characters, emoticon codes and
// the hit rectangles of web addresses, measured with fixed widths (7 a byte).
#include <gtest/gtest.h>

#include "tiles/game/chat_layout.h"

namespace tiles {
namespace {

// Gives 14 for a double-byte character, so the positions expected below can be worked out by hand.
int Width(const char*, std::size_t length) { return int(7 * length); }

// Turns the drawn units back into text, with pictures as [number] and hidden units left out, so
// that one string checks a whole layout.
std::string Drawn(const std::string& text, const tagChatLayout& l) {
  std::string out;
  for (const tagChatUnit& u : l.units)
    if (u.drawn) out += u.emoticon >= 0 ? "[" + std::to_string(u.emoticon) + "]" : text.substr(u.offset, u.length);
  return out;
}

TEST(ChatLayout, CharactersGoOnFromThePrefixAndWrapAtTheRightEdge) {
  const std::string text(30, 'a');
  const tagChatLayout l = LayoutChatText(text, 150, 250, Width);
  ASSERT_EQ(30u, l.units.size());
  // 150, 157, 164, 171, 178 (178 + 16 = 194), 185 (201 > 200: wrap before it).
  EXPECT_EQ(178, l.units[4].x);
  EXPECT_EQ(250, l.units[4].y);
  EXPECT_EQ(CHAT_LEFT_MARGIN, l.units[5].x);
  EXPECT_EQ(268, l.units[5].y);
  // The wrap adds no character and loses none.
  EXPECT_EQ(text, Drawn(text, l));
}

TEST(ChatLayout, ADoubleByteCharacterIsOneUnit) {
  const std::string text = "\xC4\xE3\xBA\xC3!";  // two GBK characters and a sign
  const tagChatLayout l = LayoutChatText(text, 30, 250, Width);
  ASSERT_EQ(3u, l.units.size());
  EXPECT_EQ(2u, l.units[0].length);
  // Two bytes of 7 advance the pen by 14: 30, 44, 58.
  EXPECT_EQ(44, l.units[1].x);
  EXPECT_EQ(58, l.units[2].x);
}

TEST(ChatLayout, EmoticonCodesFromOneTo121BecomePictures) {
  struct tagCase {
    const char* text;
    const char* drawn;
  } cases[] = {
      {"ab/:05cd", "ab[4]cd"},   // the code takes four characters below 100
      {"/:121x", "[120]x"},      // and five from 100
      {"/:122x", "/:122x"},      // beyond the pictures: text
      {"/:0 x", "/:0 x"},
      {"/:x", "/:x"},
      {"a/:", "a/:"},            // cut at the end
  };
  for (const tagCase& c : cases) {
    const tagChatLayout l = LayoutChatText(c.text, 30, 250, Width);
    EXPECT_EQ(c.drawn, Drawn(c.text, l)) << c.text;
  }
  const tagChatLayout l = LayoutChatText("ab/:05cd", 30, 250, Width);
  // Two characters of 7 bring the picture to 44, and its own advance brings the 'c' to 64.
  EXPECT_EQ(44, l.units[2].x);
  EXPECT_EQ(64, l.units[3].x) << "an emoticon advances 20 pixels";
}

TEST(ChatLayout, ALinkOnOneLineHasOneRectangle) {
  const std::string text = "see http://a.b/c?d=1 now";
  const tagChatLayout l = LayoutChatText(text, 30, 250, Width);
  ASSERT_EQ(1u, l.links.size());
  EXPECT_EQ("http://a.b/c?d", l.links[0].text) << "'=' ends the address";
  ASSERT_EQ(1, l.links[0].count);
  // The four characters of "see " come first, so the address starts at 58.
  EXPECT_EQ(30 + 4 * 7, l.links[0].rects[0].left);
  EXPECT_EQ(250, l.links[0].rects[0].top);
  EXPECT_EQ(268, l.links[0].rects[0].bottom);
}

// The 56 bytes of the address start at x 171 and fall 2, 23, 23 and 8 to a line, with tops 250,
// 268, 286 and 304. The middle rectangle therefore spans two full lines, from 268 to 304.
TEST(ChatLayout, ALinkOverThreeLinesIsClickableOnAllThree) {
  const std::string link = "http://" + std::string(40, 'x') + ".example/";
  const tagChatLayout l = LayoutChatText("go " + link + " ok", 150, 250, Width);
  ASSERT_EQ(1u, l.links.size());
  const tagChatLinkArea& a = l.links[0];
  EXPECT_EQ(link, a.text);
  ASSERT_EQ(3, a.count);
  // Strict comparisons, so a point on an edge shared by two rectangles belongs to neither.
  auto hit = [&](int x, int y) {
    for (int i = 0; i < a.count; ++i)
      if (x > a.rects[i].left && x < a.rects[i].right && y > a.rects[i].top && y < a.rects[i].bottom) return true;
    return false;
  };
  EXPECT_TRUE(hit(190, 255)) << "the first line";
  EXPECT_TRUE(hit(100, 275)) << "a full line between";
  EXPECT_TRUE(hit(40, l.endY + 5)) << "the last line";
}

TEST(ChatLayout, UnitsBelowTheLastLineAreNotDrawn) {
  // The lines at 400 and 418 take 23 characters apiece. The wrap after them is refused, which
  // hides the other 154 units.
  const std::string text(200, 'w');
  const tagChatLayout l = LayoutChatText(text, 30, 400, Width);
  bool anyHidden = false;
  for (const tagChatUnit& u : l.units) {
    if (u.drawn) EXPECT_LE(u.y, CHAT_LAST_LINE_Y + CHAT_LINE_HEIGHT);
    anyHidden = anyHidden || !u.drawn;
  }
  EXPECT_TRUE(anyHidden);
}

TEST(ChatLayout, OnlyLinksOfTheConfiguredSitesOpen) {
  const std::vector<std::string> sites = {"http://www.pelmirant.example/"};
  EXPECT_TRUE(IsAllowedLink("http://www.pelmirant.example/news", sites));
  // The slash that ends the configured address meets a '.' here, so the prefix differs.
  EXPECT_FALSE(IsAllowedLink("http://www.pelmirant.example.evil/", sites)) << "a look-alike host";
  EXPECT_FALSE(IsAllowedLink("http://other/", sites));
  EXPECT_FALSE(IsAllowedLink("http://www.pelmirant.example/", {}));
}

}  // namespace
}  // namespace tiles
