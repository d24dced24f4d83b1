/*
 * Checks CFriendStore in memory: records are keyed by user id, listed by index, and carried
 * through Serialise and Parse. The damage cases show that a refused Parse leaves the records
 * already held as they were.
 */
#include "platform/components/friend_store.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

tagFriendRecord Friend(DWORD id, DWORD relation, const char* name) {
  tagFriendRecord r{};
  r.dwUserID = id;
  r.dwGameID = id + 1000;
  r.dwRelation = relation;
  std::snprintf(r.szName, sizeof(r.szName), "%s", name);
  return r;
}

}  // namespace

TEST(FriendStore, StoreReplacesTheSameUser) {
  CFriendStore s;
  EXPECT_TRUE(s.Store(Friend(7, 1, "a")));
  EXPECT_TRUE(s.Store(Friend(8, 0, "b")));
  EXPECT_TRUE(s.Store(Friend(7, 2, "a2")));
  EXPECT_EQ(s.Count(), 2);
  ASSERT_NE(s.Find(7), nullptr);
  EXPECT_EQ(s.Find(7)->dwRelation, 2u);
  EXPECT_STREQ(s.Find(7)->szName, "a2");
  EXPECT_EQ(s.Enum(2), nullptr);
  EXPECT_EQ(s.Enum(-1), nullptr);
  // User id 0 is refused, so it cannot be used as a key.
  EXPECT_FALSE(s.Store(Friend(0, 1, "nobody")));
}

TEST(FriendStore, RoundTripThroughFile) {
  CFriendStore s;
  s.Store(Friend(7, 1, "好友"));
  s.Store(Friend(9, 2, "x"));
  const auto bytes = s.Serialise();
  CFriendStore t;
  ASSERT_TRUE(t.Parse(bytes.data(), bytes.size()));
  ASSERT_EQ(t.Count(), 2);
  EXPECT_STREQ(t.Find(7)->szName, "好友");
  EXPECT_EQ(t.Enum(1)->dwUserID, 9u);
}

TEST(FriendStore, DamagedFileChangesNothing) {
  CFriendStore s;
  s.Store(Friend(7, 1, "keep"));
  auto bytes = s.Serialise();
  CFriendStore t;
  t.Store(Friend(3, 1, "mine"));
  EXPECT_FALSE(t.Parse(bytes.data(), bytes.size() - 1)) << "short file";
  // The record count is in the first four bytes. Overwriting it with the largest DWORD claims far
  // more records than the data holds, and must be refused before anything is replaced.
  DWORD huge = 0xFFFFFFFF;
  std::memcpy(bytes.data(), &huge, 4);
  EXPECT_FALSE(t.Parse(bytes.data(), bytes.size())) << "count past the data";
  EXPECT_FALSE(t.Parse(bytes.data(), 2));
  ASSERT_EQ(t.Count(), 1);
  EXPECT_STREQ(t.Find(3)->szName, "mine");
}

TEST(FriendStore, NameWithoutNulIsEnded) {
  CFriendStore s;
  tagFriendRecord r = Friend(5, 1, "");
  // The fill leaves no NUL in the name; the stored copy must give up its last character for one,
  // hence a length of 31.
  std::memset(r.szName, 'z', sizeof(r.szName));
  s.Store(r);
  EXPECT_EQ(std::strlen(s.Find(5)->szName), 31u);
}
