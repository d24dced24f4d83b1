/*
 * Exercises a user roster together with the pool its entries come from. One fixture holds a pool,
 * a sink that logs what it hears and a roster wired to both; some tests put a second roster on the
 * same pool to show entries moving between rooms. Users arrive through ActivateUser, are looked up
 * by position or by id, are changed, and leave through DeleteUser, while the sink's log shows
 * which events went out. Much of the checking concerns the moment of departure, when an entry
 * leaves the list, is reported, cleared and then reused.
 */
#include "lobby/users/user_roster.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Starts from EmptyUserData, so what a test does not set keeps its empty value. The name must fit
// in szUserName, since strcpy does not check the length.
tagUserData User(DWORD id, const char* name, DWORD gameId = 0) {
  tagUserData user = EmptyUserData();
  user.dwAccountNo = id;
  user.dwPlayNo = gameId;
  std::strcpy(user.szUserName, name);
  return user;
}

// Logs each event as "event:name". The name is read from the entry during the call, so a record
// cleared too early would show up as an empty name in the log.
class CRecordingSink : public IUserRosterEvents {
 public:
  void COMPONENT_CALL Release() override {}
  void* COMPONENT_CALL QueryInterface(const GUID& iid, DWORD version) override {
    if (InterfaceMatches(iid, version, IID_IUserRosterEvents, VER_INTERFACE_DEFAULT)) return static_cast<IUserRosterEvents*>(this);
    if (AsksForUnknown(iid, version)) return static_cast<IUnknownEx*>(this);
    return nullptr;
  }
  void COMPONENT_CALL OnRosterUserAdded(IUserEntry* user) override { Note("added", user); }
  void COMPONENT_CALL OnRosterUserUpdated(IUserEntry* user) override { Note("updated", user); }
  void COMPONENT_CALL OnRosterUserDeleted(IUserEntry* user) override {
    Note("deleted", user);
    // Sampled inside the call, because the roster clears the entry as soon as the sink returns.
    deletedActive = user->IsActive();
    if (onDeleted) onDeleted();
  }

  std::vector<std::string> log;
  // Starts as neither 0 nor 1, so a test can tell "never called" from a real answer.
  BYTE deletedActive = 0xFF;
  // Lets a test call back into the roster in the middle of DeleteUser.
  std::function<void()> onDeleted;

 private:
  void Note(const char* what, IUserEntry* user) { log.push_back(std::string(what) + ":" + user->GetUserName()); }
};

class UserRoster : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(roster.SetRosterSink(&sink)); }

  // The roster is declared last and so destroyed first: its destructor hands its entries to the
  // pool, which must still exist then.
  CUserPool pool;
  CRecordingSink sink;
  CUserRoster roster{pool};
};

TEST_F(UserRoster, ActivatedUsersAreListedInArrivalOrderAndFound) {
  const tagUserData a = User(1, "a", 101), b = User(2, "b", 102);
  IUserEntry* ea = roster.ActivateUser(&a);
  IUserEntry* eb = roster.ActivateUser(&b);
  ASSERT_NE(ea, nullptr);
  ASSERT_NE(eb, nullptr);
  EXPECT_EQ(ea->IsActive(), 1);
  EXPECT_EQ(roster.GetUserCount(), 2);
  EXPECT_EQ(roster.EnumUser(0), ea);
  EXPECT_EQ(roster.EnumUser(1), eb);
  EXPECT_EQ(roster.EnumUser(2), nullptr);
  EXPECT_EQ(roster.SearchUserByUserID(2), eb);
  EXPECT_EQ(roster.SearchUserByUserID(3), nullptr);
  EXPECT_EQ(roster.SearchUserByGameID(101), ea);
  EXPECT_EQ(roster.SearchUserByGameID(999), nullptr);
  EXPECT_EQ(sink.log, (std::vector<std::string>{"added:a", "added:b"}));
}

TEST_F(UserRoster, SearchByIdFindsTheFirstItemWithTheIdInListOrder) {
  const tagUserData first = User(7, "first"), other = User(8, "other"), second = User(7, "second"),
                    third = User(7, "third");
  IUserEntry* e1 = roster.ActivateUser(&first);
  IUserEntry* e8 = roster.ActivateUser(&other);
  IUserEntry* e2 = roster.ActivateUser(&second);
  IUserEntry* e3 = roster.ActivateUser(&third);
  EXPECT_EQ(roster.SearchUserByUserID(7), e1);
  // The later ones take the first place in turn, whichever goes.
  ASSERT_TRUE(roster.DeleteUser(e2));
  // e2 was a later duplicate, so the id still leads to e1 and just its count drops from 3 to 2.
  EXPECT_EQ(roster.SearchUserByUserID(7), e1);
  ASSERT_TRUE(roster.DeleteUser(e1));
  // e1 was the indexed entry, so the list is searched again; e2 has already gone, which leaves e3.
  EXPECT_EQ(roster.SearchUserByUserID(7), e3);
  ASSERT_TRUE(roster.DeleteUser(e3));
  EXPECT_EQ(roster.SearchUserByUserID(7), nullptr);
  EXPECT_EQ(roster.SearchUserByUserID(8), e8);
  // A recycled item is found by its new id only.
  const tagUserData again = User(9, "again");
  // The pool hands out the entry returned last, here e3, which carried id 7 until a moment ago.
  IUserEntry* e9 = roster.ActivateUser(&again);
  EXPECT_EQ(roster.SearchUserByUserID(9), e9);
  EXPECT_EQ(roster.SearchUserByUserID(7), nullptr);
}

TEST_F(UserRoster, SearchByIdAgreesWithTheListAfterManyArrivalsAndDepartures) {
  std::vector<IUserEntry*> items;
  for (DWORD i = 0; i < 600; ++i) {
    const tagUserData u = User(1000 + i % 450, "u");  // 150 ids come twice
    items.push_back(roster.ActivateUser(&u));
  }
  // As 450 is a multiple of 3, both holders of a repeated id go or both stay. Deleting item 0
  // first moves id 1000 on to item 450, which goes later in the same loop; id 1001 keeps items 1
  // and 451.
  for (std::size_t i = 0; i < items.size(); i += 3) ASSERT_TRUE(roster.DeleteUser(items[i]));
  // The range runs ten ids past each end of 1000 to 1449, where both searches must find nothing.
  for (DWORD id = 990; id < 1460; ++id) {
    IUserEntry* linear = nullptr;
    // The plain walk over the list is the reference for the indexed search. EnumUser returns null
    // past the last entry, which ends the loop.
    for (WORD k = 0; IUserEntry* e = roster.EnumUser(k); ++k)
      if (e->GetUserID() == id) {
        linear = e;
        break;
      }
    EXPECT_EQ(roster.SearchUserByUserID(id), linear) << id;
  }
}

TEST_F(UserRoster, DeleteKeepsTheRecordDuringTheCallThenRecyclesTheItem) {
  const tagUserData a = User(1, "a"), b = User(2, "b"), c = User(3, "c");
  IUserEntry* ea = roster.ActivateUser(&a);
  roster.ActivateUser(&b);
  roster.ActivateUser(&c);
  // A mark that must be gone after the entry is cleared and again after it is reused.
  ea->GetUserRecord()->lPoints = 55;
  ASSERT_TRUE(roster.DeleteUser(ea));
  EXPECT_EQ(sink.log.back(), "deleted:a") << "the name is still there during the call";
  EXPECT_EQ(sink.deletedActive, 1);
  // Reading the entry after its deletion works here because the pool keeps it instead of freeing
  // it.
  EXPECT_EQ(ea->IsActive(), 0);
  EXPECT_EQ(ea->GetUserID(), 0u);
  EXPECT_EQ(ea->GetUserRecord()->lPoints, 0);
  EXPECT_EQ(ea->GetUserRecord()->wTableNo, INVALID_TABLE);
  EXPECT_EQ(ea->GetUserRecord()->wSeatNo, INVALID_CHAIR);
  EXPECT_EQ(roster.EnumUser(0)->GetUserID(), 2u) << "the others keep their order";
  EXPECT_EQ(roster.EnumUser(1)->GetUserID(), 3u);
  EXPECT_EQ(pool.GetFreeCount(), 1);
  // The second call fails before it reaches the pool, so the entry cannot be put on the free list
  // twice.
  EXPECT_FALSE(roster.DeleteUser(ea)) << "no longer listed";
  EXPECT_FALSE(roster.DeleteUser(nullptr));

  // The next arrival in any room of the pool takes the same item, with its record replaced.
  CUserRoster other(pool);
  tagUserData d = User(4, "d");
  d.lWins = 9;
  IUserEntry* ed = other.ActivateUser(&d);
  EXPECT_EQ(ed, ea);
  EXPECT_EQ(ed->GetUserID(), 4u);
  EXPECT_EQ(ed->GetUserRecord()->lPoints, 0);
  EXPECT_EQ(ed->GetUserRecord()->lWins, 9);
  EXPECT_EQ(pool.GetFreeCount(), 0);
}

TEST_F(UserRoster, ArrivalDuringTheDeleteCallDoesNotGetTheDepartingItem) {
  const tagUserData a = User(1, "a"), b = User(2, "b");
  IUserEntry* ea = roster.ActivateUser(&a);
  IUserEntry* arrived = nullptr;
  // Runs after a has left the list but before its entry is back in the pool. The pool is empty at
  // that point, so b gets a new entry.
  sink.onDeleted = [&] { arrived = roster.ActivateUser(&b); };
  ASSERT_TRUE(roster.DeleteUser(ea));
  ASSERT_NE(arrived, nullptr);
  EXPECT_NE(arrived, ea);
  EXPECT_STREQ(arrived->GetUserName(), "b");
  EXPECT_EQ(roster.GetUserCount(), 1);
  EXPECT_EQ(pool.GetFreeCount(), 1);
}

TEST_F(UserRoster, DestroyedRosterGivesItsItemsBackSilently) {
  {
    CUserRoster room(pool);
    ASSERT_TRUE(room.SetRosterSink(&sink));
    const tagUserData a = User(1, "a"), b = User(2, "b");
    room.ActivateUser(&a);
    room.ActivateUser(&b);
    // Drops the two arrivals, so that anything logged later could come only from the destructor.
    sink.log.clear();
  }
  EXPECT_TRUE(sink.log.empty());
  EXPECT_EQ(pool.GetFreeCount(), 2);
  const tagUserData c = User(3, "c");
  IUserEntry* ec = roster.ActivateUser(&c);
  EXPECT_STREQ(ec->GetUserName(), "c");
  EXPECT_EQ(pool.GetFreeCount(), 1);
}

TEST_F(UserRoster, ScoreUpdateLeavesTheAuxiliaryValues) {
  tagUserData a = User(1, "a");
  a.lPointsAux1 = 5;
  a.lPointsAux2 = 6;
  IUserEntry* ea = roster.ActivateUser(&a);
  // The second and third values, 91 and 92, are the ones the update must not carry into the
  // record.
  const tagScoreBlock score{100, 91, 92, 10, 20, 30, 40, 50};
  ASSERT_TRUE(roster.UpdateUserScore(ea, &score));
  const tagUserData* r = ea->GetUserRecord();
  EXPECT_EQ(r->lPoints, 100);
  EXPECT_EQ(r->lWins, 10);
  EXPECT_EQ(r->lLosses, 20);
  EXPECT_EQ(r->lDraws, 30);
  EXPECT_EQ(r->lEscapes, 40);
  EXPECT_EQ(r->lExp, 50);
  EXPECT_EQ(r->lPointsAux1, 5);
  EXPECT_EQ(r->lPointsAux2, 6);
  // 10 + 20 + 30 + 40 = 100: wins, losses, draws and escapes count, experience does not.
  EXPECT_EQ(ea->GetPlayCount(), 100);
  EXPECT_EQ(sink.log.back(), "updated:a");
  EXPECT_FALSE(roster.UpdateUserScore(ea, nullptr));
}

TEST_F(UserRoster, StatusUpdateIsCheckedBeforeItApplies) {
  const tagUserData a = User(1, "a");
  IUserEntry* ea = roster.ActivateUser(&a);
  const tagUserStatus seated{3, 1, PLAYER_SEATED};
  ASSERT_TRUE(roster.UpdateUserStatus(ea, &seated));
  EXPECT_EQ(ea->GetUserRecord()->wTableNo, 3);
  EXPECT_EQ(ea->GetUserRecord()->wSeatNo, 1);
  EXPECT_EQ(ea->GetUserRecord()->cbState, PLAYER_SEATED);
  sink.log.clear();

  // The state 7 is out of range. Table and seat differ from the current ones too, so a partly
  // applied update would be noticed.
  const tagUserStatus unknown{4, 2, 7};
  EXPECT_FALSE(roster.UpdateUserStatus(ea, &unknown));
  EXPECT_FALSE(roster.UpdateUserStatus(ea, nullptr));
  CUserRoster other(pool);
  const tagUserData b = User(2, "b");
  IUserEntry* foreign = other.ActivateUser(&b);
  // The status itself is valid here; the call fails because the entry is listed in another roster,
  // even though both share a pool.
  EXPECT_FALSE(roster.UpdateUserStatus(foreign, &seated)) << "not in this roster";
  EXPECT_EQ(ea->GetUserRecord()->wTableNo, 3);
  EXPECT_EQ(ea->GetUserRecord()->cbState, PLAYER_SEATED);
  EXPECT_TRUE(sink.log.empty());
}

TEST_F(UserRoster, PlayCountHoldsAtTheEndsOfItsRange) {
  tagUserData a = User(1, "a");
  // Twice 0x7FFFFFF0 is 4294967264, too large for a LONG, so the count stops at 2147483647. The
  // negative pair below stops at -2147483648.
  a.lWins = 0x7FFFFFF0;
  a.lLosses = 0x7FFFFFF0;
  IUserEntry* ea = roster.ActivateUser(&a);
  EXPECT_EQ(ea->GetPlayCount(), LONG(0x7FFFFFFF));
  ea->GetUserRecord()->lWins = -0x7FFFFFF0;
  ea->GetUserRecord()->lLosses = -0x7FFFFFF0;
  EXPECT_EQ(ea->GetPlayCount(), LONG(-0x7FFFFFFF - 1));
}

TEST_F(UserRoster, SinkAndInterfaceQueries) {
  // False means that no sink is set now, not that the call failed: passing null is how a sink is
  // removed.
  EXPECT_FALSE(roster.SetRosterSink(nullptr));
  const tagUserData a = User(1, "a");
  roster.ActivateUser(&a);
  EXPECT_EQ(sink.log.size(), 0u) << "a cleared sink hears nothing";

  CUserRoster plain(pool);
  EXPECT_FALSE(plain.SetRosterSink(&plain)) << "a roster offers no roster events";
  // The same interface id is answered or refused depending on the version asked for.
  EXPECT_EQ(roster.QueryInterface(IID_IUserRoster, 0x08010000), static_cast<IUserRoster*>(&roster));
  EXPECT_EQ(roster.QueryInterface(IID_IUserRoster, 0x08020100), nullptr);
  EXPECT_EQ(roster.QueryInterface(IID_IUnknownEx, VER_INTERFACE_DEFAULT), static_cast<IUserRoster*>(&roster));
  EXPECT_EQ(roster.QueryInterface(IID_IUserEntry, VER_INTERFACE_DEFAULT), nullptr);
  IUserEntry* entry = roster.EnumUser(0);
  EXPECT_EQ(entry->QueryInterface(IID_IUserEntry, VER_INTERFACE_DEFAULT), entry);
  EXPECT_EQ(entry->QueryInterface(IID_IUserRoster, VER_INTERFACE_DEFAULT), nullptr);
}

}  // namespace
