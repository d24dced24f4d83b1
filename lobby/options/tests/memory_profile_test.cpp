/*
 * Checks the in-memory profile store: a value reads back only as the kind it was written, section
 * names form a tree split at backslashes, and text copied into a fixed field is cut to fit. Each
 * test starts from its own empty profile.
 */
#include "lobby/options/memory_profile.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryProfile, ValuesKeepTheirKind) {
  CMemoryProfile p;
  ASSERT_TRUE(p.WriteInt("A", "n", 7));
  ASSERT_TRUE(p.WriteString("A", "s", "text"));
  const BYTE bytes[] = {1, 2, 3};
  ASSERT_TRUE(p.WriteBinary("A", "b", bytes, 3));
  int n = 0;
  std::string s;
  std::vector<BYTE> b;
  EXPECT_TRUE(p.ReadInt("a", "N", n));  // names ignore ASCII case
  EXPECT_EQ(n, 7);
  EXPECT_FALSE(p.ReadString("A", "n", s));
  EXPECT_TRUE(p.ReadString("A", "s", s));
  EXPECT_EQ(s, "text");
  EXPECT_FALSE(p.ReadInt("A", "s", n));
  EXPECT_TRUE(p.ReadBinary("A", "b", b));
  EXPECT_EQ(b, (std::vector<BYTE>{1, 2, 3}));
  // A missing entry hands back the caller's default.
  EXPECT_EQ(GetProfileInt(p, "A", "missing", -4), -4);
  EXPECT_EQ(GetProfileString(p, "A", "missing", "d"), "d");
}

TEST(MemoryProfile, SectionsNestAndDeleteWithTheirChildren) {
  CMemoryProfile p;
  p.WriteString("UserInfo\\12", "UserAccount", "a");
  p.WriteString("UserInfo\\12\\deep", "x", "b");
  p.WriteString("UserInfo\\7", "UserAccount", "c");
  // Direct children only: "12\deep" lies under "12" and gets no name of its own here.
  EXPECT_EQ(p.ListSubsections("UserInfo"), (std::vector<std::string>{"12", "7"}));
  ASSERT_TRUE(p.DeleteSection("UserInfo\\12"));
  EXPECT_FALSE(p.HasSection("UserInfo\\12\\deep"));
  EXPECT_EQ(p.ListSubsections("UserInfo"), (std::vector<std::string>{"7"}));
  EXPECT_FALSE(p.DeleteSection("UserInfo\\12"));
  EXPECT_FALSE(p.WriteInt("", "x", 1));
}

TEST(MemoryProfile, ProfileTextIsCutToItsField) {
  CMemoryProfile p;
  p.WriteString("G", "t", std::string(40, 'x').c_str());
  char field[32] = "keep";
  ASSERT_TRUE(ReadProfileText(p, "G", "t", field));
  // 40 characters into 32 bytes keep 31, since the last byte is the NUL.
  EXPECT_EQ(std::string(field), std::string(31, 'x'));
  char other[32] = "keep";
  EXPECT_FALSE(ReadProfileText(p, "G", "missing", other));
  EXPECT_STREQ(other, "keep");
}

}  // namespace
