/*
 * Checks the emoticon table item by item and the function that adds an emoticon to a text, whose
 * limit counts bytes.
 */
#include "lobby/chat/expressions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

TEST(Expressions, EveryItemHoldsItsTextTwoBytesIn) {
  std::set<std::string> seen;
  for (int i = 0; i < EXPRESSION_COUNT; ++i) {
    const tagExpressItem* item = GetExpressItem(i);
    ASSERT_NE(item, nullptr) << i;
    // The text is read through a raw pointer two bytes into the item, so wTextLength must take up
    // exactly the two bytes before szText.
    const char* text = reinterpret_cast<const char*>(item) + 2;
    EXPECT_EQ(std::strlen(text), item->wTextLength) << i;
    EXPECT_LT(item->wTextLength, sizeof(item->szText)) << i;
    EXPECT_EQ(text[0], '/') << i;
    EXPECT_TRUE(seen.insert(text).second) << "every item differs: " << i;
  }
  EXPECT_EQ(GetExpressItem(-1), nullptr);
  EXPECT_EQ(GetExpressItem(EXPRESSION_COUNT), nullptr);
}

TEST(Expressions, APickIsAppendedWholeOrNotAtAll) {
  EXPECT_EQ(AppendExpression("hi ", 0, 127), "hi /微笑");
  EXPECT_EQ(AppendExpression("", 23, 127), "/炸弹");
  EXPECT_EQ(AppendExpression("hi", EXPRESSION_COUNT, 127), "hi") << "an unknown index does nothing";
  // 123 + 5 is 128, one over the limit of 127, so the text comes back unchanged; 122 + 5 is
  // exactly 127 and is accepted.
  const std::string full(123, 'a');
  EXPECT_EQ(AppendExpression(full, 0, 127), full) << "five bytes do not fit four";
  EXPECT_EQ(AppendExpression(std::string(122, 'a'), 0, 127).size(), 127u);
}

}  // namespace
