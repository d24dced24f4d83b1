/*
 * Checks the pure functions behind the user list: cell text by column id, row comparison, icon
 * index, text colour and rank titles. The tests start from one sample record and change just the
 * fields that matter, so an expected value can be worked out from Sample. Sorting is tested
 * through a small helper that feeds CompareUserRows to a stable sort. Rank titles need a Prepare
 * call before they give any text.
 */
#include "lobby/rooms/user_list_cells.h"
#include "lobby/rooms/rank_titles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lobby/users/user_roster.h"

namespace {

// The counts make three games with one win, from which the rate and play count cases are worked
// out.
tagUserData Sample() {
  tagUserData user = EmptyUserData();
  user.dwAccountNo = 1234;
  user.dwPlayNo = 880001;
  std::strcpy(user.szUserName, "carl");
  std::strcpy(user.szMotto, "hello");
  user.lBonusValue = -5;
  user.lPoints = 120;
  user.lPointsAux1 = 7;
  user.lPointsAux2 = 8;
  user.lWins = 1;
  user.lLosses = 2;
  user.lDraws = 0;
  user.lEscapes = 0;
  user.lExp = 99;
  user.wTableNo = 4;
  return user;
}

struct tagCellCase {
  const char* what;
  WORD id;
  // A null pointer leaves the sample as it is. The lambdas in the cases capture nothing, which is
  // what lets them convert to this plain function pointer.
  void (*change)(tagUserData&);
  const char* text;
};

class UserListCells : public ::testing::TestWithParam<tagCellCase> {};

TEST_P(UserListCells, ShowsTheColumnsField) {
  tagUserData user = Sample();
  if (GetParam().change != nullptr) GetParam().change(user);
  EXPECT_EQ(UserListCellText(GetParam().id, user), GetParam().text) << GetParam().what;
}

// Table 4 is shown counting from one and padded to three places, hence "  5". One win in three
// games gives 33.33%, and a rate too small for two decimals is left blank: one win in 100001 games
// is about 0.001%. The play count adds wins, losses, draws and escapes, so four times 2147483647
// must give 8589934588, which needs a sum wider than 32 bits. An unknown id gives empty text
// rather than an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserListCells,
    ::testing::Values(
        tagCellCase{"user id", 1, nullptr, "1234"}, tagCellCase{"game number", 2, nullptr, "880001"},
        tagCellCase{"name", 3, nullptr, "carl"}, tagCellCase{"bonus", 10, nullptr, "-5"},
        tagCellCase{"table from one", 101, nullptr, "  5"},
        tagCellCase{"table 0 without game number", 101, [](tagUserData& u) { u.wTableNo = 0, u.dwPlayNo = 0; }, ""},
        tagCellCase{"no table", 101, [](tagUserData& u) { u.wTableNo = INVALID_TABLE; }, ""},
        tagCellCase{"one win in three", 204, nullptr, "33.33%"},
        tagCellCase{"no wins", 204, [](tagUserData& u) { u.lWins = 0; }, ""},
        tagCellCase{"rate below a hundredth", 204, [](tagUserData& u) { u.lLosses = 100000; }, ""},
        tagCellCase{"no escapes", 207, nullptr, ""},
        tagCellCase{"hostile counts do not overflow", 212,
                    [](tagUserData& u) { u.lWins = u.lLosses = u.lDraws = u.lEscapes = 0x7FFFFFFF; }, "8589934588"},
        tagCellCase{"score", 211, nullptr, "120"}, tagCellCase{"play count", 212, nullptr, "3"},
        tagCellCase{"aux 1", 210, nullptr, "7"}, tagCellCase{"aux 2", 209, nullptr, "8"},
        tagCellCase{"unknown id", 999, nullptr, ""}));

}  // namespace

namespace {

// Everything but the name and the three ranks comes from Sample, so rows made here tie on score
// and on game counts until a test changes them.
tagUserData Named(const char* name, BYTE master = 0, BYTE relation = RELATION_NONE, BYTE member = 0) {
  tagUserData user = Sample();
  std::strcpy(user.szUserName, name);
  user.cbAdminLevel = master;
  user.cbRelation = relation;
  user.cbVipLevel = member;
  return user;
}

// Sorted the way the list sorts: a strict order, so std::sort may use it.
std::vector<std::string> SortedNames(std::vector<tagUserData> users, const char* own, WORD column, BYTE direction) {
  // The own row is found by its name, so a test must give that name to one user only. Rows that
  // compare equal keep the order they came in.
  std::stable_sort(users.begin(), users.end(), [&](const tagUserData& a, const tagUserData& b) {
    return CompareUserRows(a, std::strcmp(a.szUserName, own) == 0, b, std::strcmp(b.szUserName, own) == 0, column,
                           direction) < 0;
  });
  std::vector<std::string> names;
  for (const tagUserData& u : users) names.push_back(u.szUserName);
  return names;
}

TEST(UserListOrder, ByNameMastersThenFriendsThenMembersThenNamesInBothDirections) {
  // Each user stands for one rank of the order. Kim at level 4 comes before max at level 2 in both
  // directions, so the higher level decides there and not the name; the direction turns round just
  // amy and zed.
  const std::vector<tagUserData> users = {Named("zed"), Named("amy"), Named("max", 0, RELATION_NONE, 2),
                                          Named("kim", 0, RELATION_NONE, 4), Named("fay", 0, RELATION_FRIEND),
                                          Named("boss", 2), Named("me")};
  EXPECT_EQ(SortedNames(users, "me", 3, 1),
            (std::vector<std::string>{"me", "boss", "fay", "kim", "max", "amy", "zed"}));
  EXPECT_EQ(SortedNames(users, "me", 3, 0),
            (std::vector<std::string>{"me", "boss", "fay", "kim", "max", "zed", "amy"}));
}

TEST(UserListOrder, TheOwnUserStaysFirstInEveryColumnAndDirection) {
  std::vector<tagUserData> users = {Named("amy"), Named("me"), Named("zed")};
  users[0].lPoints = 900;
  users[1].lPoints = -5;
  users[2].lPoints = 40;
  for (WORD column : {WORD(1), WORD(3), WORD(211), WORD(204), WORD(207), WORD(205)})
    for (BYTE direction : {BYTE(0), BYTE(1)})
      EXPECT_EQ(SortedNames(users, "me", column, direction).front(), "me") << column << " " << int(direction);
  EXPECT_EQ(SortedNames(users, "me", 211, 1), (std::vector<std::string>{"me", "zed", "amy"}));
  // By score alone the own user, at -5, would come last in this direction; being the own user
  // outweighs the column.
  EXPECT_EQ(SortedNames(users, "me", 211, 0), (std::vector<std::string>{"me", "amy", "zed"}));
}

TEST(UserListOrder, RatesCompareWithoutDividingByZeroAndUnorderedColumnsTie) {
  // The rates are no games at all, 1 of 2, and 3 of 3. The user without games must rank below the
  // others without a division by zero.
  tagUserData none = Named("none"), half = Named("half"), all = Named("all");
  none.lWins = none.lLosses = none.lDraws = none.lEscapes = 0;
  half.lWins = 1, half.lLosses = 1;
  all.lWins = 3, all.lLosses = 0;
  EXPECT_LT(CompareUserRows(none, false, half, false, 204, 1), 0);
  EXPECT_LT(CompareUserRows(half, false, all, false, 204, 1), 0);
  EXPECT_GT(CompareUserRows(half, false, all, false, 204, 0), 0);
  EXPECT_EQ(CompareUserRows(half, false, half, false, 211, 1), 0) << "equal values are equal";
  // The two records differ in their counts and still tie, so in a stable sort these columns leave
  // the rows as they were.
  for (WORD column : {WORD(205), WORD(206), WORD(210), WORD(999)})
    EXPECT_EQ(CompareUserRows(none, false, all, false, column, 1), 0) << column;
}

// An index is the row times six plus the picture for the status. The cases also fix which mark
// wins: the right bit beats friend, friend beats master and member orders, and master beats
// member. Out-of-range input is held back, so master order 200 lands in the row starting at 54 and
// status 9 on picture 5.
TEST(UserListIcons, RowByWhoTheUserIsAndPictureByStatus) {
  struct {
    const char* what;
    DWORD rights;
    BYTE relation, master, member, status;
    int icon;
  } cases[] = {
      {"plain, in the room", 0, RELATION_NONE, 0, 0, PLAYER_IN_ROOM, 0},
      {"plain, gone", 0, RELATION_NONE, 0, 0, PLAYER_GONE, 0},
      {"plain, playing", 0, RELATION_NONE, 0, 0, PLAYER_PLAYING, 4},
      {"friend", 0, RELATION_FRIEND, 2, 3, PLAYER_SEATED, 6 + 1},
      {"detested", 0, RELATION_DETESTED, 0, 0, PLAYER_READY, 12 + 2},
      {"master order 1", 0, RELATION_NONE, 1, 4, PLAYER_IN_ROOM, 48},
      {"member order 3", 0, RELATION_NONE, 0, 3, PLAYER_WATCHING, 30 + 3},
      {"right bit row 9", 0x10000000, RELATION_FRIEND, 0, 0, PLAYER_DROPPED, 54 + 5},
      {"master order 200 stays in the pictures", 0, RELATION_NONE, 200, 0, PLAYER_IN_ROOM, 54},
      {"status 9 stays in the row", 0, RELATION_NONE, 0, 0, 9, 5},
  };
  for (const auto& c : cases) {
    tagUserData u = Named("u");
    u.dwRestrictBits = c.rights;
    u.cbRelation = c.relation;
    u.cbAdminLevel = c.master;
    u.cbVipLevel = c.member;
    u.cbState = c.status;
    EXPECT_EQ(UserIconIndex(u), c.icon) << c.what;
    EXPECT_LT(UserIconIndex(u), USER_ICON_ROWS * USER_ICONS_PER_ROW) << c.what;
  }
}

TEST(UserListColours, MembersNamesAreRedAndTheFocusedRowWhite) {
  tagUserData member = Named("m"), plain = Named("p");
  member.cbVipLevel = 1;
  EXPECT_EQ(UserListTextColour(0, 3, member, false), USER_LIST_MEMBER_TEXT);
  // The colour hangs on position and column id together: 0 with 3 and 2 with 2 get the member
  // colour, while 1 with 3 and 0 with 2 do not. Focus overrides membership.
  EXPECT_EQ(UserListTextColour(2, 2, member, false), USER_LIST_MEMBER_TEXT);
  EXPECT_EQ(UserListTextColour(1, 3, member, false), USER_LIST_TEXT) << "the name in another column";
  EXPECT_EQ(UserListTextColour(0, 2, member, false), USER_LIST_TEXT) << "the game number as first column";
  EXPECT_EQ(UserListTextColour(0, 3, plain, false), USER_LIST_TEXT);
  EXPECT_EQ(UserListTextColour(0, 3, member, true), USER_LIST_FOCUS_TEXT);
}

TEST(UserListRankTitles, ScoreAndCoinRoomsRankTheScoreOnceTitlesArePrepared) {
  tagUserData u = Named("u");
  u.lPoints = 1500;
  CRankTitles titles;
  // Titles that were never prepared and titles that were not passed in both give an empty cell.
  EXPECT_EQ(UserListCellText(214, u, &titles), "") << "not prepared";
  EXPECT_EQ(UserListCellText(214, u), "") << "no titles";
  titles.Prepare("Dove", 1);
  EXPECT_EQ(UserListCellText(214, u, &titles), "熟手");
  // A title begins exactly at its lower bound, so 199 and 200 fall on different sides. The two
  // extreme scores check that the lookup has an answer beyond both ends.
  struct {
    std::int64_t score;
    const char* title;
  } cases[] = {{INT64_MIN, "菜鸟"}, {-1, "菜鸟"}, {0, "新手"}, {199, "新手"}, {200, "学徒"}, {100000, "至尊"},
               {INT64_MAX, "至尊"}};
  for (const auto& c : cases) EXPECT_STREQ(titles.TitleFor(c.score), c.title) << c.score;
  // Preparing again with another second argument replaces the set of titles: 1500 points now read
  // differently from the cell above.
  titles.Prepare("Dove", 2);
  EXPECT_STREQ(titles.TitleFor(-5), "负债");
  EXPECT_STREQ(titles.TitleFor(1500), "温饱");
  EXPECT_STREQ(titles.TitleFor(100000000), "首富");
}

}  // namespace
