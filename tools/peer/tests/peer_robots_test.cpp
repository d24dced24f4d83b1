// The roster a game room draws its automatic users from.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/peer/room_robots.h"

namespace {

using peer::CRobotRoster;

// Five seeds, the two ends of the 32-bit range among them, draw 20 users each. The id check says
// every id is free, and the name check looks in names, which the loop fills, so the roster has to
// come up with a name not handed out before.
TEST(PeerRobots, RecordsLookLikeARoomsRegulars) {
  for (std::uint32_t seed : {0u, 1u, 7u, 123456u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    CRobotRoster roster(9101, seed);
    std::set<std::string> names;
    std::set<WORD> faces;
    for (int i = 0; i < 20; ++i) {
      const tagPeerRoomUser u = roster.Make([](DWORD) { return false; },
                                            [&](const std::string& n) { return names.count(n) != 0; });
      EXPECT_TRUE(names.insert(u.name).second) << u.name;
      EXPECT_FALSE(u.name.empty());
      EXPECT_LE(u.name.size(), 31u) << "fits the record's name field";
      faces.insert(u.face);
      EXPECT_LT(u.face, peer::kRobotFaceCount);
      EXPECT_LE(u.sex, 1);
      EXPECT_LE(u.memberOrder, 2);
      const LONG games = u.wins + u.losses + u.draws;
      EXPECT_GE(games, 20);
      EXPECT_LT(games, 400);
      EXPECT_GE(u.draws, 0);
      EXPECT_GE(u.losses, 0);
      // The win rate leaves the draws out and is multiplied through to stay in whole numbers. With
      // 100 games and 10 draws, wins * 100 must lie from 90 * 30 = 2700 to 90 * 63 = 5670, so 27
      // to 56 wins pass.
      EXPECT_GE(u.wins * 100, (games - u.draws) * 30) << "a plausible win rate";
      EXPECT_LE(u.wins * 100, (games - u.draws) * 63);
      EXPECT_GE(u.escapes, 0);
      EXPECT_LE(u.escapes, 3);
      // The points follow the balance of the games.
      EXPECT_LE(std::abs(u.points - (u.wins - u.losses) * 7), std::abs(u.wins - u.losses) * 5 + 20);
      EXPECT_EQ(u.status, 1);
      EXPECT_EQ(u.table, 0xFFFF);
      EXPECT_EQ(u.chair, 0xFFFF);
      EXPECT_EQ(u.gameId, u.userId);
    }
    EXPECT_GT(faces.size(), 5u) << "not one face for everybody";
  }
}

TEST(PeerRobots, IdsComeFromTheRoomsOwnRangeAndSkipTakenOnes) {
  CRobotRoster a(9101, 1), b(9102, 1);
  // Each room's ids start at its number times kRobotIdsPerRoom above the common base, so the
  // ranges of rooms 9101 and 9102 lie side by side and do not overlap.
  const DWORD firstA = peer::kRobotUserIdFirst + 9101u * peer::kRobotIdsPerRoom;
  const DWORD firstB = peer::kRobotUserIdFirst + 9102u * peer::kRobotIdsPerRoom;
  auto none = [](const std::string&) { return false; };
  EXPECT_EQ(a.Make([](DWORD) { return false; }, none).userId, firstA);
  // Taken ids (a configured user, an account, one still in the room) are skipped.
  const std::set<DWORD> taken = {firstA + 1, firstA + 2, firstA + 4};
  // The first call used firstA. The next candidates, +1 and +2, are taken, so +3 comes out; then
  // +4 is taken and +5 follows. The free firstA does not come back: the roster goes on from its
  // last id.
  auto isTaken = [&](DWORD id) { return taken.count(id) != 0; };
  EXPECT_EQ(a.Make(isTaken, none).userId, firstA + 3);
  EXPECT_EQ(a.Make(isTaken, none).userId, firstA + 5);
  EXPECT_EQ(b.Make(isTaken, none).userId, firstB);
  for (DWORD id : {firstA, firstA + 5, firstB, firstB + peer::kRobotIdsPerRoom - 1})
    EXPECT_TRUE(peer::IsRobotUserId(id)) << id;
  for (DWORD id : {DWORD(0), DWORD(1001), DWORD(890001), peer::kRobotUserIdFirst - 1})
    EXPECT_FALSE(peer::IsRobotUserId(id)) << id;
}

TEST(PeerRobots, NamesNeverClashWithTakenOnes) {
  const std::size_t n = CRobotRoster::NameCount();
  ASSERT_GT(n, 40u) << "enough names for a busy room";
  auto anyId = [](DWORD) { return false; };
  struct tagCase {
    const char* what;
    std::size_t free;  // the one list name left free; n: none
  };
  for (const tagCase& c : {tagCase{"only the first is free", 0}, tagCase{"only the last is free", n - 1},
                           tagCase{"one in the middle", n / 2}, tagCase{"none of the list", n}}) {
    SCOPED_TRACE(c.what);
    for (std::uint32_t seed : {3u, 99u}) {
      CRobotRoster roster(9000, seed);
      std::set<std::string> taken;
      for (std::size_t i = 0; i < n; ++i)
        if (i != c.free) taken.insert(CRobotRoster::NameAt(i));
      // Captured by reference, so the name inserted into taken further down also counts for the
      // second draw.
      auto isTaken = [&](const std::string& name) { return taken.count(name) != 0; };
      const tagPeerRoomUser u = roster.Make(anyId, isTaken);
      EXPECT_EQ(taken.count(u.name), 0u) << u.name;
      if (c.free < n) {
        EXPECT_EQ(u.name, CRobotRoster::NameAt(c.free));
      } else {
        // Past the list: a list name with a number, itself free.
        bool fromList = false;
        // rfind with position 0 asks whether the name starts with the list name; the second test
        // asks for something after it.
        for (std::size_t i = 0; i < n; ++i)
          fromList |= u.name.rfind(CRobotRoster::NameAt(i), 0) == 0 && u.name != CRobotRoster::NameAt(i);
        EXPECT_TRUE(fromList) << u.name;
        taken.insert(u.name);
        const tagPeerRoomUser second = roster.Make(anyId, isTaken);
        EXPECT_EQ(taken.count(second.name), 0u) << second.name;
      }
    }
  }
}

TEST(PeerRobots, TheSameSeedDrawsTheSameUsers) {
  CRobotRoster a(9105, 42), b(9105, 42), c(9105, 43);
  auto none = [](DWORD) { return false; };
  auto free = [](const std::string&) { return false; };
  // One different field in eight draws is enough: two seeds may well agree on a single face or
  // name.
  bool differs = false;
  for (int i = 0; i < 8; ++i) {
    const tagPeerRoomUser x = a.Make(none, free), y = b.Make(none, free), z = c.Make(none, free);
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.points, y.points);
    EXPECT_EQ(x.face, y.face);
    differs |= x.name != z.name || x.points != z.points || x.face != z.face;
  }
  EXPECT_TRUE(differs);
}

}  // namespace
