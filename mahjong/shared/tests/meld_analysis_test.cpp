/*
 * Checks how CGameRules breaks concealed tiles into melds and a pair, and what the winning check
 * and the listen functions make of it. Hands are written as pairs of tile and count and turned
 * into one count per kind; melds already laid down are passed beside them and take slots of their
 * own. SplitIntoMelds expects the complete hand, the winning check a hand without the tested tile,
 * and the search for a discard a hand with the drawn tile in it. Each test makes its own rules
 * object, so a wildcard kind set in one does not reach another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mahjong/shared/game_rules.h"

using namespace mahjong;

namespace {

using Counts = std::vector<BYTE>;

// The high half of a tile byte is the suit and the low half the value; the index counts through
// the kinds, so 0x21 becomes 18. Repeated tiles add up, and nothing limits a kind to four, which
// some cases use on purpose.
Counts Hand(std::initializer_list<std::pair<BYTE, int>> tiles) {
  Counts counts(MJ_KIND_COUNT, 0);
  for (auto [tile, n] : tiles) counts[TileToIndex(tile)] = BYTE(counts[TileToIndex(tile)] + n);
  return counts;
}

// Makes an exposed meld with its tiles filled in from kind and centre. The centre is the lowest
// tile of a left chow, the middle one of a centre chow and the highest of a right chow.
tagMeldItem Meld(BYTE kind, BYTE center) {
  tagMeldItem m = {};
  m.kind = kind;
  m.centerTile = center;
  m.exposed = 1;
  CGameRules::MeldTilesFor(kind, center, m.tiles);
  return m;
}

// Looks through the first slots for a meld of this kind and centre, in whatever slot it landed.
// The tiles are compared only when given, and a slot whose tiles differ does not end the search.
bool HasMeld(const tagMeldSplit& s, int slots, BYTE kind, BYTE center, std::vector<BYTE> tiles = {}) {
  for (int k = 0; k < slots; ++k) {
    if (s.kinds[k] != kind || s.centerTiles[k] != center) continue;
    if (tiles.empty() || std::equal(tiles.begin(), tiles.end(), s.tiles[k])) return true;
  }
  return false;
}

constexpr BYTE kT1 = 18;  // index of the dots one, the wildcard kind in these tests

}  // namespace

TEST(SplitIntoMelds, PungsAndIdenticalChowsAreBothListed) {
  // W1, W2, W3 three times each and S5 twice: three pungs, and the single combination of the
  // three identical chow candidates.
  CGameRules rules(RULES_DREMASOL);
  // Eleven tiles make three melds and a pair. Every copy of the run is used up either way, so
  // there are just two readings.
  const Counts counts = Hand({{0x01, 3}, {0x02, 3}, {0x03, 3}, {0x15, 2}});
  CRecordArray<tagMeldSplit> splits;
  ASSERT_TRUE(rules.SplitIntoMelds(counts.data(), nullptr, 0, splits));
  ASSERT_EQ(splits.GetCount(), 2);
  const tagMeldSplit& pungs = splits.RecordAt(0);
  const tagMeldSplit& chows = splits.RecordAt(1);
  EXPECT_EQ(pungs.pairTile, 0x15);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(pungs.kinds[k], MJ_ACT_PENG);
    // Pungs appear in rising order of their tile, while the three chows all start at 0x01.
    EXPECT_EQ(pungs.centerTiles[k], 0x01 + k);
    EXPECT_EQ(chows.kinds[k], MJ_ACT_CHI_LEFT);
    EXPECT_EQ(chows.centerTiles[k], 0x01);
  }
  // With three melds found and none given, the fourth slot stays 0.
  EXPECT_EQ(pungs.kinds[3], 0);
  EXPECT_EQ(chows.pairTile, 0x15);
  // Dremasol fills no tiles and never marks a wildcard.
  const tagMeldSplit zero = {};
  EXPECT_EQ(std::memcmp(pungs.tiles, zero.tiles, sizeof(zero.tiles)), 0);
  EXPECT_EQ(pungs.pairUsesWildcard, 0);
}

TEST(SplitIntoMelds, TotalsThatCannotSplitAppendNothing) {
  CGameRules rules(RULES_DREMASOL);
  // A hand splits only when its total is a multiple of three plus 2, at most 14. 13 and 15 miss
  // that, and so do 1 and 0. The last case has a fitting total, but its two tiles are no pair.
  const Counts cases[] = {
      Hand({{0x01, 3}, {0x02, 3}, {0x03, 3}, {0x15, 1}, {0x16, 3}}),  // 13 tiles
      Hand({{0x01, 3}, {0x02, 3}, {0x03, 3}, {0x15, 3}, {0x16, 3}}),  // 15 tiles
      Hand({{0x05, 1}}),                                              // 1 tile
      Hand({}),                                                       // none
      Hand({{0x05, 1}, {0x06, 1}}),                                   // two different tiles
  };
  for (const Counts& counts : cases) {
    CRecordArray<tagMeldSplit> splits;
    EXPECT_FALSE(rules.SplitIntoMelds(counts.data(), nullptr, 0, splits));
    EXPECT_EQ(splits.GetCount(), 0);
  }
}

TEST(SplitIntoMelds, TwoEqualTilesArePairAndGivenMeldsFillTheSlots) {
  // Four given melds leave only the pair to be found, and they are expected in the slots in the
  // order given. One of each chow position and a kong are covered, apart from the left chow.
  const tagMeldItem melds[] = {Meld(MJ_ACT_PENG, 0x31), Meld(MJ_ACT_CHI_CENTER, 0x15), Meld(MJ_ACT_GANG, 0x09),
                               Meld(MJ_ACT_CHI_RIGHT, 0x29)};
  for (enRuleSet set : {RULES_DREMASOL, RULES_BORTELAN}) {
    CGameRules rules(set);
    const Counts counts = Hand({{0x05, 2}});
    CRecordArray<tagMeldSplit> splits;
    ASSERT_TRUE(rules.SplitIntoMelds(counts.data(), melds, 4, splits));
    ASSERT_EQ(splits.GetCount(), 1);
    const tagMeldSplit& s = splits.RecordAt(0);
    EXPECT_EQ(s.pairTile, 0x05);
    EXPECT_EQ(s.pairUsesWildcard, 0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(s.kinds[k], melds[k].kind);
      EXPECT_EQ(s.centerTiles[k], melds[k].centerTile);
    }
    // Bortelan also lists the tiles of each meld. The fourth byte is 0 for a chow and the fourth
    // tile for a kong. Dremasol leaves them all 0.
    if (set == RULES_BORTELAN) {
      EXPECT_TRUE(HasMeld(s, 4, MJ_ACT_CHI_CENTER, 0x15, {0x14, 0x15, 0x16, 0}));
      EXPECT_TRUE(HasMeld(s, 4, MJ_ACT_GANG, 0x09, {0x09, 0x09, 0x09, 0x09}));
      EXPECT_TRUE(HasMeld(s, 4, MJ_ACT_CHI_RIGHT, 0x29, {0x27, 0x28, 0x29, 0}));
    } else {
      EXPECT_EQ(s.tiles[1][0], 0);
    }
  }
}

TEST(SplitIntoMelds, ItemsAlreadyInTheArrayCount) {
  CGameRules rules(RULES_DREMASOL);
  CRecordArray<tagMeldSplit> splits;
  ASSERT_TRUE(rules.SplitIntoMelds(Hand({{0x05, 2}}).data(), nullptr, 0, splits));
  // The result says whether the array holds any split, not whether this call added one. These two
  // tiles do not split, yet the answer is true because of the split from the first call. A caller
  // who wants to know about one hand must start with an empty array.
  EXPECT_TRUE(rules.SplitIntoMelds(Hand({{0x05, 1}, {0x06, 1}}).data(), nullptr, 0, splits));
  EXPECT_EQ(splits.GetCount(), 1);
}

TEST(SplitIntoMelds, InconsistentOutsideInputIsRefused) {
  CGameRules rules(RULES_BORTELAN);
  tagMeldItem four[5] = {Meld(MJ_ACT_PENG, 0x01), Meld(MJ_ACT_PENG, 0x02), Meld(MJ_ACT_PENG, 0x03),
                         Meld(MJ_ACT_PENG, 0x04), Meld(MJ_ACT_PENG, 0x05)};
  tagMeldItem bogus[1] = {Meld(MJ_ACT_PENG, 0x01)};
  // Two kind bits at once name no single meld. The rest of that case fits, with one meld and
  // eleven tiles, so the kind alone causes the refusal.
  bogus[0].kind = MJ_ACT_PENG | MJ_ACT_CHI_LEFT;
  // The other cases each break one rule as well. Two melds and eleven tiles would need 2 + 3 = 5
  // slots. A count of 1 with a null pointer has no meld to read. Six of a kind could form two
  // pungs beside the pair, so only the limit on copies stops it.
  struct Case {
    const char* what;
    Counts counts;
    const tagMeldItem* melds;
    BYTE meldCount;
  } cases[] = {
      // Four melds leave room for the pair only: five tiles would need a fifth slot.
      {"four melds and five tiles", Hand({{0x11, 3}, {0x15, 2}}), four, 4},
      {"two melds and eleven tiles", Hand({{0x11, 3}, {0x12, 3}, {0x13, 3}, {0x15, 2}}), four, 2},
      {"five melds", Hand({{0x15, 2}}), four, 5},
      {"melds missing", Hand({{0x15, 2}}), nullptr, 1},
      {"meld kind of two bits", Hand({{0x11, 3}, {0x12, 3}, {0x13, 3}, {0x15, 2}}), bogus, 1},
      {"six of a kind", Hand({{0x11, 6}, {0x15, 2}}), nullptr, 0},
  };
  for (const Case& c : cases) {
    CRecordArray<tagMeldSplit> splits;
    EXPECT_FALSE(rules.SplitIntoMelds(c.counts.data(), c.melds, c.meldCount, splits)) << c.what;
    // A refusal must leave the array empty, not just return false.
    EXPECT_EQ(splits.GetCount(), 0) << c.what;
  }
}

TEST(CheckWinningHand, DremasolWinsReportTheOneKind) {
  CGameRules rules(RULES_DREMASOL);
  // The counts leave out the tested tile. Seven pairs do not win here, and honours form no run.
  // 0x08, 0x09 and 0x11 have neighbouring indices, so the suit border has to be checked
  // separately. Four copies of 0x01 and a fifth as the tested tile do win, as a pung and a pair.
  struct Case {
    const char* what;
    Counts counts;
    BYTE tile;
    BYTE result;
  } cases[] = {
      {"nine gates run and a pung", Hand({{0x01, 1}, {0x02, 1}, {0x03, 1}, {0x04, 1}, {0x05, 1}, {0x06, 1},
                                          {0x07, 1}, {0x08, 1}, {0x09, 1}, {0x11, 3}, {0x25, 1}}),
       0x25, MJ_ACT_HU},
      {"seven pairs", Hand({{0x01, 2}, {0x03, 2}, {0x05, 2}, {0x11, 2}, {0x19, 2}, {0x31, 2}, {0x37, 1}}), 0x37, 0},
      {"honours run", Hand({{0x31, 1}, {0x32, 1}, {0x33, 1}, {0x11, 3}, {0x12, 3}, {0x13, 3}, {0x25, 1}}), 0x25, 0},
      {"run across suits", Hand({{0x08, 1}, {0x09, 1}, {0x11, 1}, {0x21, 3}, {0x22, 3}, {0x23, 3}, {0x25, 1}}),
       0x25, 0},
      {"fifth copy of a kind", Hand({{0x01, 4}, {0x11, 3}, {0x12, 3}, {0x13, 3}}), 0x01, MJ_ACT_HU},
  };
  for (const Case& c : cases) {
    // Starts with a bit already set, so that a miss is seen to clear the mask and a win to replace
    // it.
    CHuRightMask rights(0x10);
    EXPECT_EQ(rules.CheckWinningHand(c.counts.data(), nullptr, 0, c.tile, &rights), c.result) << c.what;
    EXPECT_EQ(rights.GetWord(), c.result ? MJ_HU_ZHI_CI : 0u) << c.what;
  }
}

TEST(CheckWinningHand, RefusesTilesAndCountsThatDoNotFit) {
  CGameRules rules(RULES_BORTELAN);
  // Wins with 0x05, so that in the loop the tested byte alone is the reason for the refusal.
  const Counts ready = Hand({{0x11, 3}, {0x12, 3}, {0x13, 3}, {0x31, 3}, {0x05, 1}});
  // The bytes lie before the first tile, just past the last honour 0x37, just past value 9 of the
  // first suit, and in suits that do not exist. Turned into an index unchecked, such a byte could
  // reach another kind or leave the counts.
  for (BYTE bad : {BYTE(0x00), BYTE(0x38), BYTE(0x0A), BYTE(0x40), BYTE(0xFF)}) {
    CHuRightMask rights(0x07);
    EXPECT_EQ(rules.CheckWinningHand(ready.data(), nullptr, 0, bad, &rights), 0) << int(bad);
    EXPECT_TRUE(rights.IsEmpty());
  }
  // The mask is optional: without one the result is still given.
  EXPECT_EQ(rules.CheckWinningHand(ready.data(), nullptr, 0, 0x05, nullptr), MJ_ACT_HU);
  // Five of a kind before the tested tile is corrupt.
  const Counts five = Hand({{0x11, 5}, {0x12, 3}, {0x13, 3}, {0x05, 1}});
  EXPECT_EQ(rules.CheckWinningHand(five.data(), nullptr, 0, 0x05, nullptr), 0);
}

TEST(CheckWinningHand, BortelanReportsTheShapeOfTheSplits) {
  CGameRules rules(RULES_BORTELAN);
  // A hand may split in several ways, and the mask collects the shape of every one. Given melds
  // count too, a kong as a pung. So three pungs that can also be read as three chows give pungs
  // and mixed beside a given kong, but mixed and chows beside a given chow.
  const DWORD mixed = MJ_HU_MIXED, chows = MJ_HU_ALL_CHOWS, pungs = MJ_HU_ALL_PUNGS;
  struct Case {
    const char* what;
    Counts counts;
    std::vector<tagMeldItem> melds;
    BYTE tile;
    DWORD rights;
  } cases[] = {
      {"pung and three chows", Hand({{0x01, 1}, {0x02, 1}, {0x03, 1}, {0x14, 1}, {0x15, 1}, {0x16, 1}, {0x27, 1},
                                     {0x28, 1}, {0x29, 1}, {0x31, 3}, {0x05, 1}}),
       {}, 0x05, mixed},
      {"four chows", Hand({{0x01, 1}, {0x02, 1}, {0x03, 1}, {0x14, 1}, {0x15, 1}, {0x16, 1}, {0x27, 1}, {0x28, 1},
                           {0x29, 1}, {0x22, 1}, {0x23, 1}, {0x24, 1}, {0x05, 1}}),
       {}, 0x05, chows},
      {"four pungs", Hand({{0x01, 3}, {0x14, 3}, {0x27, 3}, {0x31, 3}, {0x05, 1}}), {}, 0x05, pungs},
      {"given kong and pungs", Hand({{0x14, 3}, {0x27, 3}, {0x31, 3}, {0x05, 1}}), {Meld(MJ_ACT_GANG, 0x09)}, 0x05,
       pungs},
      {"given chow and pungs", Hand({{0x14, 3}, {0x27, 3}, {0x31, 3}, {0x05, 1}}), {Meld(MJ_ACT_CHI_RIGHT, 0x09)},
       0x05, mixed},
      {"given pung and chows", Hand({{0x01, 1}, {0x02, 1}, {0x03, 1}, {0x14, 1}, {0x15, 1}, {0x16, 1}, {0x27, 1},
                                     {0x28, 1}, {0x29, 1}, {0x05, 1}}),
       {Meld(MJ_ACT_PENG, 0x33)}, 0x05, mixed},
      // Three of a run: as three pungs or as three chows.
      {"pungs or chows", Hand({{0x01, 3}, {0x02, 3}, {0x03, 3}, {0x31, 3}, {0x05, 1}}), {}, 0x05, mixed | pungs},
      {"only chows or only pungs", Hand({{0x01, 3}, {0x02, 3}, {0x03, 3}, {0x05, 1}}), {Meld(MJ_ACT_GANG, 0x31)},
       0x05, pungs | mixed},
      {"pure chows or pure pungs", Hand({{0x11, 3}, {0x12, 3}, {0x13, 3}, {0x05, 1}}),
       {Meld(MJ_ACT_CHI_LEFT, 0x21)}, 0x05, chows | mixed},
      {"not a win", Hand({{0x01, 3}, {0x14, 3}, {0x27, 3}, {0x31, 3}, {0x05, 1}}), {}, 0x06, 0},
  };
  for (const Case& c : cases) {
    CHuRightMask rights;
    const BYTE result = rules.CheckWinningHand(c.counts.data(), c.melds.data(), BYTE(c.melds.size()), c.tile, &rights);
    // An empty mask is expected exactly when the hand does not win.
    EXPECT_EQ(result, c.rights ? MJ_ACT_HU : 0) << c.what;
    EXPECT_EQ(rights.GetWord(), c.rights) << c.what;
  }
}

TEST(CheckWinningHand, HandsShortOfMeldsCountTheirEmptySlots) {
  // A pair alone has four empty slots: no pung and no chow at once.
  CGameRules rules(RULES_BORTELAN);
  CHuRightMask rights;
  EXPECT_EQ(rules.CheckWinningHand(Hand({{0x05, 1}}).data(), nullptr, 0, 0x05, &rights), MJ_ACT_HU);
  // The empty slots contradict neither shape, so both bits are set.
  EXPECT_EQ(rights.GetWord(), MJ_HU_ALL_CHOWS | MJ_HU_ALL_PUNGS);
  // One found pung beside empty slots is mixed.
  EXPECT_EQ(rules.CheckWinningHand(Hand({{0x05, 1}, {0x31, 3}}).data(), nullptr, 0, 0x05, &rights), MJ_ACT_HU);
  // The mask still held the chows bit from the call above; it must be gone, since a check replaces
  // the mask and does not add to it.
  EXPECT_EQ(rights.GetWord(), MJ_HU_MIXED | MJ_HU_ALL_PUNGS);
}

TEST(FindListenTiles, AnswersForReadyHandsOnly) {
  CGameRules rules(RULES_BORTELAN);
  // The hand includes the drawn tile, so a discard comes first. With 0x14, 0x16, 0x33 and two 0x05
  // beside three melds, dropping 0x33 leaves a wait on 0x15. A hand that already wins counts as
  // ready too: dropping one 0x05 waits for it again. The last case has eight tiles where three
  // melds leave room for five, and is refused for its total.
  struct Case {
    const char* what;
    Counts counts;
    std::vector<tagMeldItem> melds;
    BYTE result;
  } cases[] = {
      {"already winning with the drawn tile", Hand({{0x01, 3}, {0x14, 3}, {0x27, 3}, {0x31, 3}, {0x05, 2}}), {},
       MJ_ACT_LISTEN},
      {"one discard from ready", Hand({{0x01, 1}, {0x02, 1}, {0x03, 1}, {0x14, 3}, {0x27, 3}, {0x31, 3}, {0x05, 1},
                                       {0x37, 1}}),
       {}, MJ_ACT_LISTEN},
      {"scattered", Hand({{0x01, 1}, {0x04, 1}, {0x07, 1}, {0x11, 1}, {0x14, 1}, {0x17, 1}, {0x21, 1}, {0x24, 1},
                          {0x27, 1}, {0x31, 1}, {0x32, 1}, {0x33, 1}, {0x34, 1}, {0x35, 1}}),
       {}, 0},
      {"with melds", Hand({{0x14, 1}, {0x16, 1}, {0x33, 1}, {0x05, 2}}),
       {Meld(MJ_ACT_PENG, 0x01), Meld(MJ_ACT_GANG, 0x27), Meld(MJ_ACT_CHI_LEFT, 0x21)}, MJ_ACT_LISTEN},
      {"four melds and two tiles", Hand({{0x14, 1}, {0x33, 1}}),
       {Meld(MJ_ACT_PENG, 0x01), Meld(MJ_ACT_GANG, 0x27), Meld(MJ_ACT_CHI_LEFT, 0x21), Meld(MJ_ACT_PENG, 0x35)},
       MJ_ACT_LISTEN},
      {"too many tiles for the melds", Hand({{0x14, 3}, {0x16, 3}, {0x33, 1}, {0x05, 1}}),
       {Meld(MJ_ACT_PENG, 0x01), Meld(MJ_ACT_GANG, 0x27), Meld(MJ_ACT_CHI_LEFT, 0x21)}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rules.FindListenTiles(c.counts.data(), c.melds.data(), BYTE(c.melds.size())), c.result) << c.what;
}

TEST(FindListenTiles, ListsWaitsAndDiscards) {
  CGameRules rules(RULES_DREMASOL);
  // W2 W3 waiting on W1 or W4 beside three pungs and a pair.
  const Counts waiting = Hand({{0x02, 1}, {0x03, 1}, {0x14, 3}, {0x27, 3}, {0x31, 3}, {0x35, 2}});
  // Sized for every kind, because a hand can wait on all of them, as a wildcard case further down
  // shows.
  BYTE out[MJ_KIND_COUNT];
  // The return value is the number of tiles written, in rising order; entries beyond it are not
  // part of the answer.
  ASSERT_EQ(rules.FindWaitingTiles(waiting.data(), nullptr, 0, out), 2);
  EXPECT_EQ(out[0], 0x01);
  EXPECT_EQ(out[1], 0x04);
  // With a W5 drawn: dropping W5 keeps the W1/W4 wait, dropping W2 leaves W3 W5 waiting on W4;
  // dropping W3 leaves W2 W5, which nothing completes.
  Counts drawn = waiting;
  drawn[TileToIndex(0x05)] = 1;
  ASSERT_EQ(rules.FindListenDiscards(drawn.data(), nullptr, 0, out), 2);
  EXPECT_EQ(out[0], 0x02);
  EXPECT_EQ(out[1], 0x05);
  // The short answer has to agree with the list: ready as soon as one discard is found.
  EXPECT_EQ(rules.FindListenTiles(drawn.data(), nullptr, 0), MJ_ACT_LISTEN);
}

TEST(Wildcard, StandsInForTheMissingTileOfARun) {
  CGameRules rules(RULES_BORTELAN);
  // The wildcard is set by kind index, 18, while hands and results name it by its tile byte, 0x21.
  ASSERT_TRUE(rules.SetWildcardKind(kT1));
  CRecordArray<tagMeldSplit> splits;
  ASSERT_TRUE(rules.SplitIntoMelds(Hand({{0x02, 1}, {0x03, 1}, {0x21, 1}, {0x19, 2}}).data(), nullptr, 0, splits));
  const tagMeldSplit& first = splits.RecordAt(0);
  EXPECT_EQ(first.kinds[0], MJ_ACT_CHI_LEFT);
  // The meld is named after the run it stands for, 1-2-3 with centre 0x01, while its tiles show
  // what is really there: 0x21 in the place of the missing 0x01.
  EXPECT_EQ(first.centerTiles[0], 0x01);
  EXPECT_EQ(first.tiles[0][0], 0x21);
  EXPECT_EQ(first.tiles[0][1], 0x02);
  EXPECT_EQ(first.tiles[0][2], 0x03);
  EXPECT_EQ(first.tiles[0][3], 0);
  EXPECT_EQ(first.pairTile, 0x19);
  // The flag belongs to the pair alone. The wildcard went into the run, so a pair of two real 0x19
  // leaves it 0.
  EXPECT_EQ(first.pairUsesWildcard, 0);
  // Without the wildcard the same hand does not split.
  CGameRules plain(RULES_BORTELAN);
  CRecordArray<tagMeldSplit> none;
  EXPECT_FALSE(plain.SplitIntoMelds(Hand({{0x02, 1}, {0x03, 1}, {0x21, 1}, {0x19, 2}}).data(), nullptr, 0, none));
}

TEST(Wildcard, MakesPairsWithOneTileOrAlone) {
  CGameRules rules(RULES_BORTELAN);
  ASSERT_TRUE(rules.SetWildcardKind(kT1));
  // A wildcard beside a real tile takes that tile's name. Two wildcards are named differently by
  // situation: as the whole hand they report 0x01, the first kind, but left over after a run they
  // report their own 0x21. Code that reads pairTile must therefore look at pairUsesWildcard as
  // well.
  struct Case {
    const char* what;
    Counts counts;
    BYTE pairTile;
  } cases[] = {
      {"a W7 and a wildcard after a pung", Hand({{0x07, 1}, {0x21, 1}, {0x11, 3}}), 0x07},
      {"two wildcards alone", Hand({{0x21, 2}}), 0x01},
      {"one tile and one wildcard alone", Hand({{0x33, 1}, {0x21, 1}}), 0x33},
      {"two wildcards after a run", Hand({{0x01, 1}, {0x02, 1}, {0x03, 1}, {0x21, 2}}), 0x21},
  };
  for (const Case& c : cases) {
    CRecordArray<tagMeldSplit> splits;
    ASSERT_TRUE(rules.SplitIntoMelds(c.counts.data(), nullptr, 0, splits)) << c.what;
    // Other readings may follow in the array; only the first one is checked.
    EXPECT_EQ(splits.RecordAt(0).pairTile, c.pairTile) << c.what;
    EXPECT_EQ(splits.RecordAt(0).pairUsesWildcard, 1) << c.what;
  }
}

TEST(Wildcard, ThreeWildcardsMakeAPungOfEveryOtherKind) {
  CGameRules rules(RULES_BORTELAN);
  ASSERT_TRUE(rules.SetWildcardKind(kT1));
  CRecordArray<tagMeldSplit> splits;
  // Three of the four wildcards can stand for a pung of any kind, and the fourth then pairs with
  // 0x05. So one hand of five tiles has to give a split for each of the other 33 kinds.
  ASSERT_TRUE(rules.SplitIntoMelds(Hand({{0x21, 4}, {0x05, 1}}).data(), nullptr, 0, splits));
  for (int i = 0; i < MJ_KIND_COUNT; ++i) {
    if (i == kT1) continue;
    const BYTE tile = TileFromIndex(BYTE(i));
    // The W5 in hand goes into its own pung; the two wildcards left make the pair.
    const bool own = tile == 0x05;
    // A real tile comes before the wildcards in the meld's tile list.
    const std::vector<BYTE> want = own ? std::vector<BYTE>{0x05, 0x21, 0x21, 0} : std::vector<BYTE>{0x21, 0x21, 0x21, 0};
    bool found = false;
    // The order of the splits is left open, so each one is tried. Meld and pair must match in the
    // same split.
    for (const tagMeldSplit& s : splits)
      found |= HasMeld(s, 1, MJ_ACT_PENG, tile, want) && s.pairTile == (own ? 0x21 : 0x05) && s.pairUsesWildcard;
    EXPECT_TRUE(found) << int(tile);
  }
}

TEST(Wildcard, WinningCheckAndListenUseIt) {
  CGameRules rules(RULES_BORTELAN);
  ASSERT_TRUE(rules.SetWildcardKind(kT1));
  const Counts hand = Hand({{0x02, 1}, {0x03, 1}, {0x19, 2}, {0x14, 3}, {0x31, 3}, {0x26, 3}});
  CHuRightMask rights;
  // The tested tile may be the wildcard itself. It completes the run of 0x02 and 0x03, and beside
  // three pungs that makes the hand mixed.
  EXPECT_EQ(rules.CheckWinningHand(hand.data(), nullptr, 0, 0x21, &rights), MJ_ACT_HU);
  EXPECT_EQ(rights.GetWord(), MJ_HU_MIXED);
  // A wildcard in hand completes any tile that pairs with it.
  const Counts single = Hand({{0x21, 1}, {0x14, 3}, {0x31, 3}, {0x26, 3}, {0x01, 3}});
  BYTE waits[MJ_KIND_COUNT];
  // Four pungs and a lone wildcard win with each kind, the wildcard's own included, since two
  // wildcards are a pair as well.
  EXPECT_EQ(rules.FindWaitingTiles(single.data(), nullptr, 0, waits), MJ_KIND_COUNT);
  CGameRules plain(RULES_BORTELAN);
  // Without a wildcard kind 0x21 is an ordinary tile, and the same hand waits only for its twin.
  EXPECT_EQ(plain.FindWaitingTiles(single.data(), nullptr, 0, waits), 1);
  EXPECT_EQ(waits[0], 0x21);
}
