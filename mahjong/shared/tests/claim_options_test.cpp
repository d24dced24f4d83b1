/*
 * Checks which claims a hand may make and which voice names go with actions and tiles. The claim
 * tests turn a list of tiles into counts, ask for one action under Bortelan's rules and compare
 * the options that come back. On a discard the claimed tile comes from outside, so an option holds
 * just the tiles the hand adds to it; on the player's own turn everything comes from the hand and
 * its melds. The voice test compares names for both voices, then tries values without a name and a
 * short buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mahjong/shared/claim_options.h"
#include "mahjong/shared/voice_names.h"

namespace mahjong {
namespace {

// A hand given as tile bytes and kept as counts by kind, the form the claim rules read. The counts
// are zeroed before the constructor's body fills them.
struct CHand {
  explicit CHand(std::initializer_list<BYTE> tiles) {
    std::vector<BYTE> v(tiles);
    CGameRules::TilesToCounts(v.data(), BYTE(v.size()), counts);
  }
  // The result refers to this object's counts and to the caller's melds instead of owning them, so
  // both must outlive it.
  tagClaimHand Of(bool ownTurn, const tagMeldItem* m = nullptr, BYTE n = 0) const { return {counts, m, n, ownTurn}; }
  BYTE counts[MJ_KIND_COUNT] = {};
};

// Runs the builder with the full capacity and keeps just the n entries it filled; the rest of out
// is never read.
std::vector<tagClaimOption> Build(const CGameRules& rules, BYTE action, BYTE tile, const tagClaimHand& hand) {
  tagClaimOption out[MJ_MAX_CLAIM_OPTIONS];
  const BYTE n = BuildClaimOptions(rules, action, tile, hand, out, MJ_MAX_CLAIM_OPTIONS);
  return std::vector<tagClaimOption>(out, out + n);
}

TEST(ClaimOptions, PungAndKongOnADiscardNeedTheTilesInHand) {
  CGameRules rules(RULES_BORTELAN);
  const CHand hand({0x05, 0x05, 0x05, 0x11, 0x12});
  auto pung = Build(rules, MJ_ACT_PENG, 0x05, hand.Of(false));
  ASSERT_EQ(1u, pung.size());
  EXPECT_EQ(MJ_ACT_PENG, pung[0].action);
  EXPECT_EQ(2, pung[0].count);
  EXPECT_EQ(0x05, pung[0].tiles[0]);
  EXPECT_EQ(0x05, pung[0].tiles[1]);
  auto kong = Build(rules, MJ_ACT_GANG, 0x05, hand.Of(false));
  ASSERT_EQ(1u, kong.size());
  // Three from the hand and the discard make the four; the pung above needs two for the same
  // reason.
  EXPECT_EQ(3, kong[0].count);
  // One 0x11 is no pung.
  EXPECT_TRUE(Build(rules, MJ_ACT_PENG, 0x11, hand.Of(false)).empty());
  EXPECT_TRUE(Build(rules, MJ_ACT_GANG, 0x11, hand.Of(false)).empty());
  // A byte that is no tile offers nothing.
  EXPECT_TRUE(Build(rules, MJ_ACT_PENG, 0x0A, hand.Of(false)).empty());
}

TEST(ClaimOptions, ChowsInBitOrderStayInTheirSuit) {
  CGameRules rules(RULES_BORTELAN);
  const CHand hand({0x02, 0x03, 0x04, 0x05, 0x28, 0x29});
  // 0x03 low: 04 05; centre: 02 04; high: none (01 missing).
  auto chows = Build(rules, MJ_ACT_CHI_ANY, 0x03, hand.Of(false));
  ASSERT_EQ(2u, chows.size());
  EXPECT_EQ(MJ_ACT_CHI_LEFT, chows[0].action);
  EXPECT_EQ(0x04, chows[0].tiles[0]);
  EXPECT_EQ(0x05, chows[0].tiles[1]);
  EXPECT_EQ(MJ_ACT_CHI_CENTER, chows[1].action);
  EXPECT_EQ(0x02, chows[1].tiles[0]);
  EXPECT_EQ(0x04, chows[1].tiles[1]);
  // 0x27 high end of dots: 0x28 0x29 (low); no run past 9.
  auto dots = Build(rules, MJ_ACT_CHI_ANY, 0x27, hand.Of(false));
  // Only 0x28 and 0x29 can join 0x27 here: the hand has no 0x26 for the centre run, nor 0x25 and
  // 0x26 for the high one.
  ASSERT_EQ(1u, dots.size());
  EXPECT_EQ(MJ_ACT_CHI_LEFT, dots[0].action);
  EXPECT_TRUE(Build(rules, MJ_ACT_CHI_LEFT, 0x29, hand.Of(false)).empty());
  // Honours make no run.
  const CHand winds({0x31, 0x32, 0x33});
  EXPECT_TRUE(Build(rules, MJ_ACT_CHI_ANY, 0x32, winds.Of(false)).empty());
}

TEST(ClaimOptions, OwnTurnKongsFromHandAndExposedPung) {
  CGameRules rules(RULES_BORTELAN);
  const CHand hand({0x01, 0x01, 0x01, 0x01, 0x15, 0x21, 0x22});
  tagMeldItem pung = {MJ_ACT_PENG, 0x15, 1, 0, 1, {0x15, 0x15, 0x15, 0}};
  auto kongs = Build(rules, MJ_ACT_GANG, 0, hand.Of(true, &pung, 1));
  ASSERT_EQ(2u, kongs.size());
  EXPECT_EQ(0x01, kongs[0].tile);
  EXPECT_EQ(4, kongs[0].count);
  EXPECT_EQ(0x15, kongs[1].tile);
  // The exposed pung already holds three of 0x15, so the hand adds one; the kong of 0x01 takes all
  // four from the hand.
  EXPECT_EQ(1, kongs[1].count);
  // With 0x01 the wildcard, four of it make no kong.
  ASSERT_TRUE(rules.SetWildcardKind(0));
  auto wild = Build(rules, MJ_ACT_GANG, 0, hand.Of(true, &pung, 1));
  ASSERT_EQ(1u, wild.size());
  EXPECT_EQ(0x15, wild[0].tile);
}

TEST(ClaimOptions, ListenOneOptionPerDiscardThatLeavesAWait) {
  CGameRules rules(RULES_BORTELAN);
  // 123 456 789 characters, two pairs of bamboo and a stray 0x35: without 0x35 the hand waits
  // on either pair.
  const CHand hand({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x11, 0x12, 0x12, 0x35});
  auto listen = Build(rules, MJ_ACT_LISTEN, 0, hand.Of(true));
  ASSERT_FALSE(listen.empty());
  bool has35 = false;
  // Other discards may be offered as well, so the loop checks the form of each option and only
  // asks that 0x35 is among them.
  for (const tagClaimOption& o : listen) {
    EXPECT_EQ(MJ_ACT_LISTEN, o.action);
    EXPECT_EQ(1, o.count);
    EXPECT_EQ(o.tile, o.tiles[0]);
    has35 = has35 || o.tile == 0x35;
  }
  EXPECT_TRUE(has35);
  const tagClaimBytes bytes = ClaimBytesOf(listen.back());
  EXPECT_EQ(MJ_ACT_LISTEN, bytes.action);
  EXPECT_EQ(bytes.tile, bytes.first);
  // A listen option has a single tile, the discard, so the second byte stays 0.
  EXPECT_EQ(0, bytes.second);
  // A scattered hand offers no listen.
  const CHand scattered({0x01, 0x04, 0x07, 0x11, 0x14, 0x17, 0x21, 0x24, 0x27, 0x31, 0x32, 0x33, 0x34, 0x35});
  // The suit tiles stand three apart and no tile is doubled, so no single discard brings the hand
  // near a wait.
  EXPECT_TRUE(Build(rules, MJ_ACT_LISTEN, 0, scattered.Of(true)).empty());
}

TEST(ClaimOptions, RefusesImpossibleHandsAndKeepsToCapacity) {
  CGameRules rules(RULES_BORTELAN);
  CHand hand({0x03, 0x04, 0x05});
  // Five of one kind cannot exist in a set with four of each. The 0x03 and 0x04 would otherwise
  // make a run with 0x02, so the empty result comes from the bad count.
  hand.counts[0] = 5;
  EXPECT_TRUE(Build(rules, MJ_ACT_CHI_ANY, 0x02, hand.Of(false)).empty());
  const CHand ok({0x02, 0x03, 0x04, 0x05});
  tagClaimOption one[1];
  // The hand has two chows for 0x03, 04 05 and 02 04, but room for one, so the builder must stop
  // at one.
  EXPECT_EQ(1, BuildClaimOptions(rules, MJ_ACT_CHI_ANY, 0x03, ok.Of(false), one, 1));
  EXPECT_EQ(0, BuildClaimOptions(rules, MJ_ACT_CHI_ANY, 0x03, ok.Of(false), nullptr, 1));
  tagMeldItem melds[5] = {};
  EXPECT_EQ(0, BuildClaimOptions(rules, MJ_ACT_GANG, 0, {ok.counts, melds, 5, true}, one, 1));
}

TEST(VoiceNames, ActionsAndTilesInBothVoices) {
  struct Case {
    BYTE action;
    // Both 0 and 1 expect the BOY voice, and 2 the GIRL voice.
    BYTE gender;
    const char* name;
  } actions[] = {{MJ_ACT_CHI_LEFT, 1, "BOY_CHI"},    {MJ_ACT_CHI_RIGHT, 2, "GIRL_CHI"}, {MJ_ACT_PENG, 0, "BOY_PENG"},
                 {MJ_ACT_GANG, 2, "GIRL_GANG"},      {MJ_ACT_LISTEN, 1, "BOY_TING"},   {MJ_ACT_HU, 2, "GIRL_CHI_HU"},
                 {MJ_ACT_CI, 1, "BOY_REPLACE"}};
  char name[32];
  for (const Case& c : actions) {
    ASSERT_TRUE(ActionVoiceName(c.action, c.gender, name, sizeof(name))) << int(c.action);
    EXPECT_EQ(std::string(c.name), name);
  }
  EXPECT_FALSE(ActionVoiceName(0x03, 1, name, sizeof(name)));
  EXPECT_FALSE(ActionVoiceName(0, 1, name, sizeof(name)));
  // The tile's high digit picks the letter (0 W, 1 S, 2 T, 3 F) and its low digit the number, so
  // 0x19 is S_9; 0x38 has a name of its own.
  struct Tile {
    BYTE tile;
    BYTE gender;
    const char* name;
  } tiles[] = {{0x03, 1, "BOY_W_3"}, {0x19, 2, "GIRL_S_9"}, {0x21, 1, "BOY_T_1"},
               {0x31, 2, "GIRL_F_1"}, {0x37, 1, "BOY_F_7"}, {0x38, 1, "BOY_BU_HUA"}};
  for (const Tile& t : tiles) {
    ASSERT_TRUE(TileVoiceName(t.tile, t.gender, name, sizeof(name))) << int(t.tile);
    EXPECT_EQ(std::string(t.name), name);
  }
  EXPECT_FALSE(TileVoiceName(0x00, 1, name, sizeof(name)));
  EXPECT_FALSE(TileVoiceName(0x0A, 1, name, sizeof(name)));
  // Too small a buffer writes an empty name and says so.
  char tiny[6];
  // "GIRL_CHI_HU" needs 12 bytes with its terminator, twice what tiny holds.
  EXPECT_FALSE(ActionVoiceName(MJ_ACT_HU, 2, tiny, sizeof(tiny)));
  EXPECT_EQ(0, tiny[0]);
}

}  // namespace
}  // namespace mahjong
