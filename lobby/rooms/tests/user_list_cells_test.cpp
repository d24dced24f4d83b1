#include "lobby/rooms/user_list_cells.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lobby/users/user_roster.h"

namespace {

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
  void (*change)(tagUserData&);
  const char* text;
};

class UserListCells : public ::testing::TestWithParam<tagCellCase> {};

TEST_P(UserListCells, ShowsTheColumnsField) {
  tagUserData user = Sample();
  if (GetParam().change != nullptr) GetParam().change(user);
  EXPECT_EQ(UserListCellText(GetParam().id, user), GetParam().text) << GetParam().what;
}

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
