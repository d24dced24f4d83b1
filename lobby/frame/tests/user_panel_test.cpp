/*
 * Checks the texts and the grouping at their edges: order 9 lies past the titled ones, and
 * relations 0 and 7 both land with the strangers.
 */
#include "lobby/frame/user_panel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(UserPanel, TextNamesTheMemberTitle) {
  const struct {
    BYTE order;
    const char* text;
  } cases[] = {{0, "demo[非会员]"}, {1, "demo[红钻会员]"}, {4, "demo[紫钻会员]"}, {9, "demo[会员]"}};
  for (const auto& c : cases) EXPECT_EQ(UserPanelText("demo", c.order), c.text) << int(c.order);
}

TEST(FriendTree, RelationPicksTheGroup) {
  EXPECT_STREQ(FriendGroupName(FriendGroupOf(1)), "游戏好友");
  EXPECT_STREQ(FriendGroupName(FriendGroupOf(2)), "黑名单");
  EXPECT_STREQ(FriendGroupName(FriendGroupOf(7)), "陌生人");
  EXPECT_STREQ(FriendGroupName(FriendGroupOf(0)), "陌生人");
}

TEST(FriendTree, NameWithoutEndIsCutInsideItsField) {
  char name[32];
  // All 32 bytes are letters, so no terminator exists; 31 must survive, the last byte being given
  // to the end.
  std::memset(name, 'a', sizeof(name));
  const std::string text = FriendItemText(name, 7);
  EXPECT_EQ(text, std::string(31, 'a') + " [ 7 ]");
}

}  // namespace
