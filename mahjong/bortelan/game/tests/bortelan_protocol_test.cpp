// The records at their sizes and offsets, and every decode's refusals.
#include <gtest/gtest.h>

#include "mahjong/bortelan/game/tests/fake_view.h"

namespace bortelan::testing {
namespace {

using mahjong::MJ_NO_WILDCARD;

// Builds message bodies byte by byte and checks which ones Decode accepts and which it refuses.
// The builders from fake_view.h write each value at a fixed byte offset, so comparing the decoded
// fields also pins the layout of the record structs. The larger tests decode one good body first,
// then copy it and overwrite a small part of the copy, so that a refusal can be traced to that
// change. IsMeldShape is also called directly, because its answer depends on tile order and on the
// wildcard. The tests share no state.
template <class T>
bool DecodeBytes(const CBytes& b, T& out) {
  return Decode(b.data(), b.size(), out);
}

// Every body refused at one byte short or long, and at no data.
TEST(BortelanProtocol, ExactSizesOnly) {
  // One row per record type. The plain function pointer lets decodes of different record types sit
  // in one array.
  struct Case {
    const char* name;
    CBytes body;
    bool (*decode)(const void*, WORD);
  };
  // Turns a tag into a decode function for the record it names. The inner lambda captures nothing,
  // so the unary plus can convert it to the pointer type that Case holds; a capture would break
  // that.
  auto wrap = [](auto tag) {
    return +[](const void* d, WORD s) {
      typename decltype(tag)::type r;
      return Decode(d, s, r);
    };
  };
  // These tags carry a type as a value, since wrap takes an ordinary argument. A new record needs
  // its own tag here and a row in the table below.
  struct RS { using type = tagRoundStartNote; };
  struct DI { using type = tagDiscardNote; };
  struct DR { using type = tagDrawNote; };
  struct PR { using type = tagClaimPrompt; };
  struct CR { using type = tagClaimResult; };
  struct RE { using type = tagRoundEndNote; };
  struct TR { using type = tagTrusteeNote; };
  struct IS { using type = tagIdleScene; };
  struct PS { using type = tagPlayScene; };
  Case cases[] = {
      {"round start", RoundStart(0, 0, 0, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12, 0x13, 0x14}, 1, 2, {{0, 0}, {0, 0}, {0, 8}, {0, 0}}), wrap(RS{})},
      {"discard", Discard(1, 0x05), wrap(DI{})},
      {"draw", Draw(0x05, 0, 1, 1), wrap(DR{})},
      {"prompt", Prompt(0x08, 0x05), wrap(PR{})},
      {"result", Result(1, 2, 0x08, 0x05, 0x05, 0x05), wrap(CR{})},
      {"round end", RoundEnd(0xFFFF, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}), wrap(RE{})},
      {"trustee", Trustee(1, 3), wrap(TR{})},
      {"idle scene", IdleScene(0), wrap(IS{})},
      {"play scene", PlayScene(0, 0, {0x01}, 0), wrap(PS{})},
  };
  // The untouched body must pass first; otherwise the refusals that follow could come from a bad
  // value and not from the size.
  for (Case& c : cases) {
    EXPECT_TRUE(c.decode(c.body.data(), c.body.size())) << c.name;
    std::vector<BYTE> longer = c.body.vec();
    longer.push_back(0);
    EXPECT_FALSE(c.decode(longer.data(), WORD(longer.size()))) << c.name << " long";
    EXPECT_FALSE(c.decode(c.body.data(), WORD(c.body.size() - 1))) << c.name << " short";
    // The size is the right one here, so only the missing pointer can cause the refusal.
    EXPECT_FALSE(c.decode(nullptr, c.body.size())) << c.name << " null";
  }
}

TEST(BortelanProtocol, RoundStartChecksChairsDiceHandAndWall) {
  const std::initializer_list<BYTE> hand = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12, 0x13, 0x14};
  tagRoundStartNote note = {};
  // Both chairs are 3, the highest seat. The first throw is 0 and still accepted, while a second
  // throw of 0 is refused below.
  CBytes good = RoundStart(3, 3, 0x10, hand, 1, 2, {{0, 0}, {0, 0}, {0, 8}, {0, 0}}, 0);
  ASSERT_TRUE(DecodeBytes(good, note));
  EXPECT_EQ(0, note.wFirstThrow);
  // The first die is the high byte and the second the low byte: the default 0x0405 gives 4 and 5.
  EXPECT_EQ(4, FirstDie(note.wSecondThrow));
  EXPECT_EQ(5, SecondDie(note.wSecondThrow));
  EXPECT_EQ(3, note.wBankerChair);
  EXPECT_EQ(0x10, note.cbActionMask);
  // Section 2 starts at 28 + 2 * 2 = 32, and its second byte at 33 counts the places taken at the
  // tail end. The tail chair is 2, which is why clearing that byte below makes the body bad.
  EXPECT_EQ(8, note.cbWallTaken[2][1]);
  // Each entry edits a fresh copy of the good body by offset, so the faults do not add up. In the
  // last one both counts fit a byte, but together they take 30 + 5 = 35 places from section 0.
  std::vector<CBytes> bad = {
      CBytes(good).U16(4, 4),          // banker
      CBytes(good).U16(6, 0xFFFF),     // current
      CBytes(good).U16(24, 7),         // head
      CBytes(good).U16(26, 4),         // tail
      CBytes(good).U16(0, 0),          // no second throw
      CBytes(good).U16(0, 0x0705),     // die of 7
      CBytes(good).U16(2, 0x0300),     // first throw with a die of 0
      CBytes(good).U8(9, 0x0A),        // no tile
      CBytes(good).U8(9, 0).U8(10, 0), // a gap before tiles
      CBytes(good).Run(9, {0x01, 0x01, 0x01, 0x01, 0x01}),  // five of a kind
      CBytes(good).U8(32 + 1, 0),      // the tail end has nothing taken
      CBytes(good).U8(28, 30).U8(29, 5),  // more than a section holds
  };
  for (std::size_t i = 0; i < bad.size(); ++i) {
    tagRoundStartNote out = {};
    EXPECT_FALSE(DecodeBytes(bad[i], out)) << i;
    // The bad bodies carry 3 or 4 as banker, so a zero here shows that a refused decode did not
    // write this field.
    EXPECT_EQ(0, out.wBankerChair) << "untouched " << i;
  }
}

TEST(BortelanProtocol, NoticesCheckChairsTilesAndFlags) {
  tagDiscardNote d;
  EXPECT_FALSE(DecodeBytes(Discard(4, 0x05), d));
  EXPECT_FALSE(DecodeBytes(Discard(0, 0x00), d));
  EXPECT_FALSE(DecodeBytes(Discard(0, 0x38), d));  // a flower has no place in a hand
  tagDrawNote dr;
  EXPECT_TRUE(DecodeBytes(Draw(0, 0, 1, 1), dr));  // others see no tile
  // The last argument names the wall end the tile came from; 0 and 1 are the ends, so 2 is
  // refused.
  EXPECT_FALSE(DecodeBytes(Draw(0x05, 0, 1, 1, 2), dr));
  EXPECT_FALSE(DecodeBytes(Draw(0x05, 0, 0xFFFF, 1), dr));
  EXPECT_FALSE(DecodeBytes(Draw(0x05, 0, 1, 9), dr));
  EXPECT_FALSE(DecodeBytes(Draw(0x3A, 0, 1, 1), dr));
  tagTrusteeNote t;
  EXPECT_FALSE(DecodeBytes(Trustee(2, 0), t));
  EXPECT_FALSE(DecodeBytes(Trustee(1, 4), t));
  tagIdleScene idle;
  // An idle table may have no banker, written as 0xFFFF. Chair 5 is still refused, and so is a
  // trustee flag of 3.
  EXPECT_TRUE(DecodeBytes(IdleScene(0xFFFF), idle));
  EXPECT_FALSE(DecodeBytes(IdleScene(5), idle));
  EXPECT_FALSE(DecodeBytes(IdleScene(0, {0, 3, 0, 0}), idle));
}

TEST(BortelanProtocol, ClaimResultShapes) {
  tagClaimResult r;
  // The claimed tile comes first: chair 1 takes 0x03 from chair 0 and adds 0x04 and 0x05. The mask
  // is the last argument although it lies before the provider in the body.
  ASSERT_TRUE(DecodeBytes(Result(1, 0, mahjong::MJ_ACT_CHI_LEFT, 0x03, 0x04, 0x05, 0x50), r));
  EXPECT_EQ(0x50, r.cbActionMask);
  EXPECT_EQ(0, r.wProvideChair);
  EXPECT_TRUE(DecodeBytes(Result(1, 1, mahjong::MJ_ACT_GANG, 0x07), r));  // concealed kong
  // Listening names no tile, so 0 passes here, while a kong of tile 0 is refused below.
  EXPECT_TRUE(DecodeBytes(Result(1, 1, mahjong::MJ_ACT_LISTEN, 0), r));
  EXPECT_FALSE(DecodeBytes(Result(1, 1, mahjong::MJ_ACT_PENG, 0x05, 0x05, 0x05), r));  // own pung
  EXPECT_FALSE(DecodeBytes(Result(1, 0, mahjong::MJ_ACT_GANG, 0x00), r));
  EXPECT_FALSE(DecodeBytes(Result(1, 0, mahjong::MJ_ACT_HU, 0x05), r));
  // The tiles form a proper pung, so the refusal comes from the action 0x03, which has two bits
  // set.
  EXPECT_FALSE(DecodeBytes(Result(1, 0, 0x03, 0x05, 0x05, 0x05), r));
  EXPECT_FALSE(DecodeBytes(Result(4, 0, mahjong::MJ_ACT_PENG, 0x05, 0x05, 0x05), r));
  EXPECT_FALSE(DecodeBytes(Result(1, 0, mahjong::MJ_ACT_PENG, 0x05, 0x05, 0x00), r));

  // Place 0 is the claimed tile and the other two follow in rising order. Claiming 0x04 as the
  // centre of 3-4-5 therefore reads 4, 5, 3.
  const BYTE left[3] = {0x03, 0x04, 0x05}, centre[3] = {0x04, 0x05, 0x03}, right[3] = {0x05, 0x03, 0x04};
  EXPECT_TRUE(IsMeldShape(mahjong::MJ_ACT_CHI_LEFT, left, MJ_NO_WILDCARD));
  EXPECT_TRUE(IsMeldShape(mahjong::MJ_ACT_CHI_CENTER, centre, MJ_NO_WILDCARD));
  EXPECT_TRUE(IsMeldShape(mahjong::MJ_ACT_CHI_RIGHT, right, MJ_NO_WILDCARD));
  // The same three tiles fail here because 0x03 stands in the claimed place, and a right claim
  // needs the highest tile there.
  EXPECT_FALSE(IsMeldShape(mahjong::MJ_ACT_CHI_RIGHT, left, MJ_NO_WILDCARD));
  const BYTE pung[3] = {0x05, 0x05, 0x05}, bent[3] = {0x05, 0x05, 0x06};
  EXPECT_TRUE(IsMeldShape(mahjong::MJ_ACT_PENG, pung, MJ_NO_WILDCARD));
  EXPECT_FALSE(IsMeldShape(mahjong::MJ_ACT_PENG, bent, MJ_NO_WILDCARD));
  // In the numbering that puts 0x37 at index 33, 0x09 and 0x11 are neighbours at 8 and 9, so a
  // check by index alone would take this run.
  const BYTE edge[3] = {0x08, 0x09, 0x11};  // a run does not leave its suit
  EXPECT_FALSE(IsMeldShape(mahjong::MJ_ACT_CHI_LEFT, edge, MJ_NO_WILDCARD));
  // With the red dragon (index 33) wild it stands for a missing tile, never for the claimed one.
  const BYTE wild[3] = {0x05, 0x37, 0x05}, wildClaim[3] = {0x37, 0x05, 0x05};
  EXPECT_FALSE(IsMeldShape(mahjong::MJ_ACT_PENG, wild, MJ_NO_WILDCARD));
  EXPECT_TRUE(IsMeldShape(mahjong::MJ_ACT_PENG, wild, 33));
  EXPECT_FALSE(IsMeldShape(mahjong::MJ_ACT_PENG, wildClaim, 33));
}

TEST(BortelanProtocol, RoundEndChecksHandsAndWinners) {
  tagRoundEndNote r;
  // The winner is chair 0, with a nonzero kind and a nonzero right. The edits below rely on the
  // other chairs having neither.
  CBytes won = RoundEnd(2, 0x05, {1, 0, 0, 0}, {0x02, 0, 0, 0}, {30, -10, -10, -10});
  SetRoundEndHand(won, 0, {0x05, 0x05});
  ASSERT_TRUE(DecodeBytes(won, r));
  EXPECT_EQ(2, r.wProvideChair);
  EXPECT_EQ(0x02u, r.dwWinRights[0]);
  EXPECT_EQ(-10, r.lScore[3]);
  EXPECT_EQ(0xFFFF, r.wFledChair);
  EXPECT_FALSE(DecodeBytes(CBytes(won).U16(4, 4), r));
  // The fled chair may be 0xFFFF for nobody or a real seat, as the drawn round with chair 3 shows
  // at the end.
  EXPECT_FALSE(DecodeBytes(CBytes(won).U16(116, 4), r));
  EXPECT_FALSE(DecodeBytes(CBytes(won).U8(6, 0x0A), r));
  // A hand has 14 places, so a count of 15 would read into the next chair's tiles.
  EXPECT_FALSE(DecodeBytes(CBytes(won).U8(56, 15), r));
  EXPECT_FALSE(DecodeBytes(CBytes(won).U8(60, 0), r));  // a counted place with no tile
  // Offset 28 is the second entry of the rights, which start at 24. Chair 1 gets a right while its
  // kind stays 0.
  EXPECT_FALSE(DecodeBytes(CBytes(won).U32(28, 4), r));  // rights without a win
  EXPECT_FALSE(DecodeBytes(CBytes(won).U16(4, 0xFFFF), r));  // a winner of nobody's tile
  EXPECT_TRUE(DecodeBytes(RoundEnd(0xFFFF, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 3), r));
  EXPECT_EQ(3, r.wFledChair);
}

TEST(BortelanProtocol, PlaySceneChecksEveryCountAndMeld) {
  tagPlayScene s;
  // A current chair of 0xFFFF is legal in a scene, as when a claim is pending; a banker of 0xFFFF
  // is not.
  CBytes good = PlayScene(1, 0xFFFF, {0x01, 0x02, 0x03}, 0, 0x08, 0x05);
  SetSceneMeld(good, 2, 0, {mahjong::MJ_ACT_PENG, 0x09, 1, 1, {0x09, 0x09, 0x09, 0}});
  // SetSceneMeld writes only the meld record, so chair 2's meld count is set here. Chair 3's
  // discards start at 23 + 3 * 60 = 203, and exactly two are filled, so raising the count to 3
  // reaches an empty place.
  good.U8(279 + 2, 1).U8(19 + 3, 2).Run(23 + 3 * 60, {0x11, 0x12});
  ASSERT_TRUE(DecodeBytes(good, s));
  EXPECT_EQ(0xFFFF, s.wCurrentChair);
  EXPECT_EQ(0x09, s.melds[2][0].centerTile);
  EXPECT_EQ(0x12, s.cbDiscards[3][1]);
  EXPECT_EQ(1, s.wHeadChair);
  std::vector<CBytes> bad = {
      CBytes(good).U16(4, 0xFFFF),  // banker
      CBytes(good).U16(6, 4),       // current
      CBytes(good).U16(16, 5),      // last discarder
      CBytes(good).U16(444, 0xFFFF),
      CBytes(good).U8(8, 0x0A),   // action tile
      CBytes(good).U8(278, 0x3F), // drawn tile
      CBytes(good).U8(10, 137),   // tiles left
      CBytes(good).U8(12, 2),     // trustee flag
      CBytes(good).U8(19, 61),    // discards
      CBytes(good).U8(19 + 3, 3), // a counted discard that is no tile
      CBytes(good).U8(279, 5),    // melds
      CBytes(good).U8(284 + 80, 0x20),   // meld kind
      CBytes(good).U16(284 + 80 + 4, 7), // meld provider
      CBytes(good).U8(263, 15),   // hand
      CBytes(good).U8(448, 30).U8(449, 5),
  };
  for (std::size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(DecodeBytes(bad[i], s)) << i;
}

}  // namespace
}  // namespace bortelan::testing
