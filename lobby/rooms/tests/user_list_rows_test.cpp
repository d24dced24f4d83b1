/*
 * Tests the sorted row list of a room, which holds pointers to user entries kept by a roster.
 * Added and touched rows leave the list unsorted until Apply puts them in place for a column and
 * direction. The main test compares that step-by-step result with one stable sort of the same
 * rows. Removal takes effect at once and keeps the remaining order.
 */
#include "lobby/rooms/user_list_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lobby/rooms/user_list_cells.h"

namespace {

constexpr DWORD kOwn = 10;

class UserListRows : public ::testing::Test {
 protected:
  // The roster hands out the entry and the row list is given the pointer alone, so a test must
  // also call Add to get a row.
  IUserEntry* Make(DWORD id, const char* name, LONG points = 0, BYTE vip = 0) {
    tagUserData u = EmptyUserData();
    u.dwAccountNo = id;
    std::snprintf(u.szUserName, sizeof(u.szUserName), "%s", name);
    u.lPoints = points;
    u.cbVipLevel = vip;
    return roster.ActivateUser(&u);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < rows.GetCount(); ++i) names.push_back(rows.RowAt(i)->GetUserName());
    return names;
  }
  // The order every row sorted at once by a stable sort gives.
  std::vector<IUserEntry*> Expected(std::vector<IUserEntry*> users, WORD column, BYTE direction) const {
    // The own user is told by account number here, since names may repeat among the random users.
    std::stable_sort(users.begin(), users.end(), [&](IUserEntry* a, IUserEntry* b) {
      return CompareUserRows(*a->GetUserRecord(), a->GetUserID() == kOwn, *b->GetUserRecord(), b->GetUserID() == kOwn,
                             column, direction) < 0;
    });
    return users;
  }
  std::vector<IUserEntry*> Rows() const {
    std::vector<IUserEntry*> out;
    for (int i = 0; i < rows.GetCount(); ++i) out.push_back(rows.RowAt(i));
    return out;
  }

  // The roster is built on the pool, so the pool has to be declared first and destroyed last.
  CUserPool pool;
  CUserRoster roster{pool};
  CUserListRows rows{kOwn};
};

TEST_F(UserListRows, AddedRowsWaitAtTheEndUntilApplySortsThemInOwnUserFirst) {
  IUserEntry* b = Make(2, "bob");
  IUserEntry* own = Make(kOwn, "zed");
  IUserEntry* a = Make(3, "amy");
  EXPECT_TRUE(rows.Add(b));
  EXPECT_TRUE(rows.Add(own));
  EXPECT_TRUE(rows.Add(a));
  EXPECT_FALSE(rows.Add(a)) << "one row a user";
  EXPECT_FALSE(rows.Add(nullptr));
  EXPECT_FALSE(rows.IsSorted());
  EXPECT_EQ(Names(), (std::vector<std::string>{"bob", "zed", "amy"}));
  rows.Apply(3, 1);
  EXPECT_TRUE(rows.IsSorted());
  // Zed leads despite the last name because that entry carries the own id.
  EXPECT_EQ(Names(), (std::vector<std::string>{"zed", "amy", "bob"}));
  rows.Apply(3, 0);  // the other direction sorts every row again
  EXPECT_EQ(Names(), (std::vector<std::string>{"zed", "bob", "amy"}));
  EXPECT_EQ(rows.RowOf(a), 2);
  EXPECT_EQ(rows.RowAt(3), nullptr);
  EXPECT_EQ(rows.RowAt(-1), nullptr);
}

TEST_F(UserListRows, BatchesGiveTheOrderOfOneSortOfEveryRow) {
  // Arrivals in batches of changing size, some records changed and some users gone between
  // them: after each Apply the rows are what one stable sort of them all gives.
  std::mt19937 random(7);
  std::vector<IUserEntry*> present;
  DWORD next = 100;
  // The index batch * 3 / 40 uses the first key for batches 0 to 13, the second for 14 to 26 and
  // the third for 27 to 39, so the full order changes twice while rows are present.
  const struct {
    WORD column;
    BYTE direction;
  } keys[] = {{3, 0}, {211, 1}, {3, 0}};
  for (int batch = 0; batch < 40; ++batch) {
    // Batch 3 is sure of at least one arrival, because its first one is the own user.
    const int arrivals = int(random() % 60) + (batch == 3 ? 1 : 0);
    for (int i = 0; i < arrivals; ++i) {
      char name[16];
      std::snprintf(name, sizeof(name), "n%03u", unsigned(random() % 500));  // names repeat: ties
      IUserEntry* u = Make(batch == 3 && i == 0 ? kOwn : next++, name, LONG(random() % 50) - 25, BYTE(random() % 9 == 0));
      ASSERT_TRUE(rows.Add(u));
      present.push_back(u);
    }
    for (int i = 0; i < 3 && !present.empty(); ++i) {
      IUserEntry* u = present[random() % present.size()];
      // Writing through the record pointer tells the list nothing, so Touch has to follow. The
      // same user may be drawn twice in a batch, and a second Touch must succeed too.
      u->GetUserRecord()->lPoints += 7;
      std::snprintf(u->GetUserRecord()->szUserName, 32, "m%03u", unsigned(random() % 500));
      ASSERT_TRUE(rows.Touch(u));
    }
    if (batch % 4 == 3 && present.size() > 1) {
      std::size_t at = random() % present.size();
      // The own user is never taken out, since the check at the end of the loop expects it in
      // front from batch 3 on. With more than one user present, the next index is always somebody
      // else.
      if (present[at]->GetUserID() == kOwn) at = (at + 1) % present.size();
      // The row goes before the roster deletes the entry, so the list is not left holding a
      // pointer to a deleted user.
      ASSERT_TRUE(rows.Remove(present[at]));
      ASSERT_TRUE(roster.DeleteUser(present[at]));
      present.erase(present.begin() + std::ptrdiff_t(at));
    }
    const auto key = keys[batch * 3 / 40];
    // What one sort gives, from the order the rows had before this batch plus the new ones.
    const std::vector<IUserEntry*> before = Rows();
    rows.Apply(key.column, key.direction);
    ASSERT_EQ(rows.GetCount(), int(present.size()));
    const std::vector<IUserEntry*> sorted = Rows();
    EXPECT_EQ(sorted, Expected(before, key.column, key.direction)) << "batch " << batch;
    EXPECT_EQ(sorted.front()->GetUserID() == kOwn, batch >= 3) << "the own user first";
  }
}

TEST_F(UserListRows, TouchAndRemoveKeepTheRestInOrder) {
  IUserEntry* own = Make(kOwn, "own", 0);
  IUserEntry* a = Make(2, "a", 30);
  IUserEntry* b = Make(3, "b", 20);
  IUserEntry* c = Make(4, "c", 10);
  for (IUserEntry* u : {c, own, a, b}) rows.Add(u);
  rows.SortAll(211, 0);  // highest score first
  EXPECT_EQ(Names(), (std::vector<std::string>{"own", "a", "b", "c"}));
  // The change from 10 to 40 lifts c above a with 30 points, but the move waits for Apply.
  c->GetUserRecord()->lPoints = 40;
  EXPECT_TRUE(rows.Touch(c));
  EXPECT_FALSE(rows.IsSorted());
  rows.Apply(211, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"own", "c", "a", "b"}));
  EXPECT_TRUE(rows.Remove(a));
  EXPECT_FALSE(rows.Remove(a));
  EXPECT_FALSE(rows.Touch(a));
  EXPECT_EQ(rows.RowOf(a), -1);
  EXPECT_TRUE(rows.IsSorted());
  EXPECT_EQ(Names(), (std::vector<std::string>{"own", "c", "b"}));
  // A removed user's item may come back as another user: a new row.
  EXPECT_TRUE(rows.Add(a));
  EXPECT_EQ(rows.GetCount(), 4);
}

}  // namespace
