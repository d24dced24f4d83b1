/*
 * Pins down the tile byte encoding and the hand helpers built on it: counting, listing, expanding
 * melds, shuffling, removing, finding kongs and masking win kinds. The tests share no fixture;
 * hands come from Counts, which is indexed by tile kind, and table melds from Meld. Several tests
 * fill an output buffer with a marker such as 0xEE first, so a byte that was wrongly written, or
 * wrongly left alone, shows up. A recurring rule is that a refused call leaves the caller's data
 * as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mahjong/shared/game_rules.h"

using namespace mahjong;

namespace {

// Takes only tiles that have an index: a flower or marker would give MJ_NO_INDEX (255) and write
// far outside the 34 entries. A tile named twice keeps the later number, not the sum.
std::vector<BYTE> Counts(std::initializer_list<std::pair<BYTE, int>> tiles) {
  std::vector<BYTE> counts(MJ_KIND_COUNT, 0);
  for (auto [tile, n] : tiles) counts[TileToIndex(tile)] = BYTE(n);
  return counts;
}

tagMeldItem Meld(BYTE kind, BYTE center) {
  tagMeldItem m = {};
  m.kind = kind;
  m.centerTile = center;
  return m;
}

}  // namespace

TEST(TileIndex, ConvertsBothWaysAtTheSuitEdges) {
  struct Case {
    // The edges are where the formula changes suit: 0x29 gives 2 * 9 + 9 - 1 = 26, and the first
    // honour 0x31 gives 27 + 1 - 1 = 27.
    BYTE tile;
    BYTE index;
  } cases[] = {{0x01, 0}, {0x09, 8}, {0x11, 9}, {0x19, 17}, {0x21, 18}, {0x29, 26}, {0x31, 27}, {0x37, 33}};
  for (const Case& c : cases) {
    EXPECT_EQ(TileToIndex(c.tile), c.index) << int(c.tile);
    EXPECT_EQ(TileFromIndex(c.index), c.tile) << int(c.index);
  }
  // The round trip over all 34 indices proves that no two of them share a tile byte.
  for (int i = 0; i < MJ_KIND_COUNT; ++i) EXPECT_EQ(TileToIndex(TileFromIndex(BYTE(i))), i);
}

TEST(TileIndex, BytesWithoutAnIndexNeverYieldOne) {
  int indexable = 0;
  for (int b = 0; b < 256; ++b) {
    const BYTE index = TileToIndex(BYTE(b));
    if (IsIndexableTile(BYTE(b))) {
      ++indexable;
      EXPECT_LT(index, MJ_KIND_COUNT) << b;
    } else {
      EXPECT_EQ(index, MJ_NO_INDEX) << b;
    }
  }
  // Exactly 34 of the 256 bytes may pass, so a loosened range check fails here even if its indices
  // look plausible.
  EXPECT_EQ(indexable, MJ_KIND_COUNT);
  for (BYTE bad : {BYTE(0x00), BYTE(0x0A), BYTE(0x30), BYTE(0x38), BYTE(0x3F), BYTE(0x40), BYTE(0xFF)})
    EXPECT_FALSE(IsIndexableTile(bad)) << int(bad);
  EXPECT_EQ(TileFromIndex(34), MJ_NO_TILE);
  EXPECT_EQ(TileFromIndex(255), MJ_NO_TILE);
}

TEST(TileIndex, ValidTileTakesFlowersButNotMarkers) {
  // Valid is wider than indexable: the flowers 0x38 to 0x3F pass here but have no place in a count
  // array, so this check alone must not guard an index.
  struct Case {
    BYTE tile;
    bool valid;
  } cases[] = {{0x01, true}, {0x09, true}, {0x0A, false}, {0x10, false}, {0x29, true}, {0x2A, false},
               {0x30, false}, {0x31, true}, {0x37, true}, {0x38, true}, {0x3F, true}, {0x40, false},
               {0x41, false}, {0xFF, false}, {0x00, false}};
  for (const Case& c : cases) EXPECT_EQ(IsValidTile(c.tile), c.valid) << int(c.tile);
}

TEST(TileCounts, CountsEveryIndexableTileAndSkipsTheRest) {
  const BYTE tiles[] = {0x01, 0x01, 0x37, 0x00, 0x38, 0xFF, 0x0A, 0x25};
  BYTE counts[MJ_KIND_COUNT];
  // The 7s prove that TilesToCounts clears the array itself; a leftover entry would push the total
  // beyond 4. The four counted tiles are 0x01 twice, 0x37 and 0x25.
  std::memset(counts, 7, sizeof(counts));
  EXPECT_EQ(CGameRules::TilesToCounts(tiles, 8, counts), 4);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[33], 1);
  EXPECT_EQ(counts[TileToIndex(0x25)], 1);
  int total = 0;
  for (BYTE c : counts) total += c;
  EXPECT_EQ(total, 4);
}

TEST(TileCounts, ListsKindsInIndexOrder) {
  CGameRules rules;
  // Given out of order on purpose. The indices are 1, 9, 26 and 27, so the list runs 0x02, 0x11,
  // 0x29, 0x31 with each kind repeated by its count.
  auto counts = Counts({{0x31, 1}, {0x02, 2}, {0x29, 1}, {0x11, 3}});
  BYTE tiles[14] = {};
  ASSERT_EQ(rules.CountsToTiles(counts.data(), tiles, 14), 7);
  const BYTE want[] = {0x02, 0x02, 0x11, 0x11, 0x11, 0x29, 0x31};
  EXPECT_TRUE(std::equal(want, want + 7, tiles));
}

TEST(TileCounts, RefusesATotalThatDoesNotFitTheList) {
  CGameRules rules;
  // 4 + 4 + 4 + 3 = 15 tiles, one more than the 14 offered. The result must be 0 with nothing
  // written, not a list cut short.
  auto counts = Counts({{0x01, 4}, {0x02, 4}, {0x03, 4}, {0x04, 3}});
  BYTE tiles[16];
  std::memset(tiles, 0xEE, sizeof(tiles));
  EXPECT_EQ(rules.CountsToTiles(counts.data(), tiles, 14), 0);
  EXPECT_EQ(tiles[0], 0xEE);
  EXPECT_EQ(rules.CountsToTiles(counts.data(), tiles, 15), 15);
}

TEST(TileCounts, WildcardCopiesComeFirst) {
  CGameRules rules(RULES_BORTELAN);
  // The wildcard is named by index, not by tile byte: 4 is tile 0x05, whose two copies then come
  // before the lower 0x02.
  ASSERT_TRUE(rules.SetWildcardKind(4));
  auto counts = Counts({{0x02, 1}, {0x05, 2}, {0x31, 1}});
  BYTE tiles[14] = {};
  ASSERT_EQ(rules.CountsToTiles(counts.data(), tiles, 14), 4);
  const BYTE want[] = {0x05, 0x05, 0x02, 0x31};
  EXPECT_TRUE(std::equal(want, want + 4, tiles));
}

TEST(Wildcard, OnlyBortelanHoldsOneAndOnlyAKindOrNone) {
  CGameRules kestova, dremasol(RULES_DREMASOL), bortelan(RULES_BORTELAN);
  EXPECT_EQ(bortelan.GetWildcardKind(), MJ_NO_WILDCARD);
  EXPECT_FALSE(bortelan.HasWildcard());
  EXPECT_FALSE(kestova.SetWildcardKind(4));
  // Index 0 is a real kind, so this refusal can only come from the rule set.
  EXPECT_FALSE(dremasol.SetWildcardKind(0));
  EXPECT_FALSE(dremasol.HasWildcard());
  // 35 lies beyond the last kind, 33. The refusal must also leave the earlier setting in place,
  // which the next line checks.
  EXPECT_FALSE(bortelan.SetWildcardKind(35));
  EXPECT_EQ(bortelan.GetWildcardKind(), MJ_NO_WILDCARD);
  EXPECT_TRUE(bortelan.SetWildcardKind(33));
  EXPECT_TRUE(bortelan.HasWildcard());
  EXPECT_TRUE(bortelan.SetWildcardKind(MJ_NO_WILDCARD));
  EXPECT_FALSE(bortelan.HasWildcard());
}

TEST(MeldTiles, ExpandsEachActionBit) {
  struct Case {
    BYTE action, tile, n;
    BYTE want[4];
  } cases[] = {
      {MJ_ACT_CHI_LEFT, 0x13, 3, {0x13, 0x14, 0x15, 0}},
      {MJ_ACT_CHI_CENTER, 0x15, 3, {0x14, 0x15, 0x16, 0}},
      {MJ_ACT_CHI_RIGHT, 0x29, 3, {0x27, 0x28, 0x29, 0}},
      {MJ_ACT_CHI_LEFT, 0x07, 3, {0x07, 0x08, 0x09, 0}},
      {MJ_ACT_PENG, 0x35, 3, {0x35, 0x35, 0x35, 0}},
      {MJ_ACT_GANG, 0x01, 4, {0x01, 0x01, 0x01, 0x01}},
      // Anything else writes nothing.
      {MJ_ACT_LISTEN, 0x15, 0, {0, 0, 0, 0}},
      {MJ_ACT_HU, 0x15, 0, {0, 0, 0, 0}},
      {MJ_ACT_CHI_LEFT | MJ_ACT_PENG, 0x15, 0, {0, 0, 0, 0}},
      {MJ_ACT_NONE, 0x15, 0, {0, 0, 0, 0}},
      // Runs that would leave their suit, honours in a run, tiles without an index.
      {MJ_ACT_CHI_LEFT, 0x08, 0, {0, 0, 0, 0}},
      {MJ_ACT_CHI_CENTER, 0x11, 0, {0, 0, 0, 0}},
      {MJ_ACT_CHI_RIGHT, 0x22, 0, {0, 0, 0, 0}},
      {MJ_ACT_CHI_LEFT, 0x31, 0, {0, 0, 0, 0}},
      {MJ_ACT_PENG, 0x38, 0, {0, 0, 0, 0}},
      {MJ_ACT_GANG, 0x00, 0, {0, 0, 0, 0}},
      {MJ_ACT_PENG, 0xFF, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Starting from zeros and comparing all four bytes also catches a fourth tile written for a
    // three-tile meld.
    BYTE out[4] = {};
    EXPECT_EQ(CGameRules::MeldTilesFor(c.action, c.tile, out), c.n) << int(c.action) << " " << int(c.tile);
    EXPECT_TRUE(std::equal(out, out + 4, c.want)) << int(c.action) << " " << int(c.tile);
  }
}

TEST(Shuffle, GivesAPermutationAndMovesEveryPlace) {
  const BYTE src[14] = {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33, 0x34, 0x35};
  // A fixed seed makes the run repeatable as far as the shuffle draws from std::rand.
  std::srand(7);
  bool moved[14] = {};
  for (int round = 0; round < 200; ++round) {
    BYTE out[14] = {};
    ASSERT_TRUE(CGameRules::ShuffleTiles(src, 14, out));
    BYTE a[14], b[14];
    std::memcpy(a, src, 14);
    std::memcpy(b, out, 14);
    // Sorted copies are equal only if no tile was lost or doubled.
    std::sort(a, a + 14);
    std::sort(b, b + 14);
    ASSERT_TRUE(std::equal(a, a + 14, b));
    // The 14 source tiles all differ, so a changed byte means the place really received another
    // tile. Over 200 rounds, a place still unmoved points to a loop bound that skips it.
    for (int i = 0; i < 14; ++i) moved[i] |= out[i] != src[i];
  }
  for (int i = 0; i < 14; ++i) EXPECT_TRUE(moved[i]) << i;
}

// The limit is 16 tiles. 17 is refused before anything is written, 0 succeeds without writing, and
// 16 fills out[0] to out[15] while the marker in out[16] survives.
TEST(Shuffle, RefusesMoreThanItsWorkAreaAndIgnoresNothing) {
  BYTE src[17], out[17];
  std::memset(src, 0x05, sizeof(src));
  std::memset(out, 0xEE, sizeof(out));
  EXPECT_FALSE(CGameRules::ShuffleTiles(src, 17, out));
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_TRUE(CGameRules::ShuffleTiles(src, 0, out));
  EXPECT_EQ(out[0], 0xEE);
  EXPECT_TRUE(CGameRules::ShuffleTiles(src, 16, out));
  EXPECT_EQ(out[15], 0x05);
  EXPECT_EQ(out[16], 0xEE);
}

TEST(RemoveTiles, RemovesTheFirstEqualTilesKeepingOrder) {
  // Removing 0x11 and 0x05 from 05 11 23 11 takes the first 0x11 and leaves 23 11. If one wanted
  // tile is missing the whole call fails, and so does a hand of 15, above the 14 a hand may hold.
  struct Case {
    std::vector<BYTE> hand, remove;
    bool ok;
    std::vector<BYTE> after;
  } cases[] = {
      {{0x05, 0x11, 0x11, 0x23}, {0x11}, true, {0x05, 0x11, 0x23}},
      {{0x11, 0x05}, {0x11, 0x11}, false, {0x11, 0x05}},
      {{0x05, 0x11, 0x23, 0x11}, {0x11, 0x05}, true, {0x23, 0x11}},
      {{0x05, 0x11}, {}, true, {0x05, 0x11}},
      {{0x05}, {0x05, 0x05, 0x05}, false, {0x05}},
      {std::vector<BYTE>(14, 0x21), {0x21}, true, std::vector<BYTE>(13, 0x21)},
      {std::vector<BYTE>(15, 0x21), {0x21}, false, std::vector<BYTE>(15, 0x21)},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> hand = c.hand;
    const bool ok = CGameRules::RemoveTiles(hand.data(), BYTE(hand.size()), c.remove.data(), BYTE(c.remove.size()));
    EXPECT_EQ(ok, c.ok);
    // The helper works on a plain array and cannot shrink the vector, so the stale tail is cut
    // here. After a refusal the full length is kept to compare with the untouched hand.
    if (ok) hand.resize(c.hand.size() - c.remove.size());
    EXPECT_EQ(hand, c.after);
  }
}

TEST(RemoveFromCounts, OneTileRefusesMissingAndUnindexable) {
  auto counts = Counts({{0x12, 1}});
  EXPECT_TRUE(CGameRules::RemoveTileFromCounts(counts.data(), 0x12));
  EXPECT_EQ(counts[TileToIndex(0x12)], 0);
  // The counts are unsigned bytes, so taking from 0 would wrap to 255 instead of failing visibly.
  EXPECT_FALSE(CGameRules::RemoveTileFromCounts(counts.data(), 0x12));
  for (BYTE bad : {BYTE(0x00), BYTE(0x3A), BYTE(0x40), BYTE(0xFF)})
    EXPECT_FALSE(CGameRules::RemoveTileFromCounts(counts.data(), bad));
  EXPECT_EQ(counts, std::vector<BYTE>(MJ_KIND_COUNT, 0));
}

TEST(RemoveFromCounts, ListIsAllOrNothing) {
  struct Case {
    std::vector<BYTE> remove;
    bool ok;
  } cases[] = {{{0x01, 0x02}, false}, {{0x01, 0x01, 0x03}, true}, {{0x01, 0x01, 0x01}, false},
               {{0x01, 0x3A}, false}, {{0x03, 0x00}, false},       {{}, true}};
  for (const Case& c : cases) {
    auto counts = Counts({{0x01, 2}, {0x03, 1}});
    const auto before = counts;
    EXPECT_EQ(CGameRules::RemoveTilesFromCounts(counts.data(), c.remove.data(), BYTE(c.remove.size())), c.ok);
    if (c.ok) {
      // Putting the removed tiles back lets one comparison serve both outcomes: a success took
      // exactly the list, and a refusal took nothing, even where the first tile was present.
      for (BYTE t : c.remove) ++counts[TileToIndex(t)];
    }
    EXPECT_EQ(counts, before);
  }
}

TEST(FindKongs, ConcealedKongsThenCompletedPungs) {
  CGameRules rules;
  auto counts = Counts({{0x03, 4}, {0x21, 1}, {0x15, 1}, {0x31, 4}});
  // Only the pung of 0x21 can grow, with the single 0x21 in hand. The loose 0x15 matches a chow
  // and a finished kong, which must not count. Concealed kongs come first in index order, 0x03
  // then 0x31.
  const tagMeldItem melds[] = {Meld(MJ_ACT_CHI_LEFT, 0x15), Meld(MJ_ACT_PENG, 0x21), Meld(MJ_ACT_GANG, 0x15)};
  tagKongChoice out;
  ASSERT_EQ(rules.FindKongs(counts.data(), melds, 3, &out), MJ_ACT_GANG);
  ASSERT_EQ(out.count, 3);
  EXPECT_EQ(out.tiles[0], 0x03);
  EXPECT_EQ(out.tiles[1], 0x31);
  EXPECT_EQ(out.tiles[2], 0x21);
  EXPECT_EQ(out.tiles[3], 0);
}

TEST(FindKongs, NoneFoundClearsTheChoice) {
  CGameRules rules;
  // Three concealed 0x03 are one short, and the two 0x21 beside a pung of the same tile are not
  // accepted as its completion.
  auto counts = Counts({{0x03, 3}, {0x21, 2}});
  const tagMeldItem melds[] = {Meld(MJ_ACT_PENG, 0x21)};
  tagKongChoice out;
  std::memset(&out, 0xEE, sizeof(out));
  EXPECT_EQ(rules.FindKongs(counts.data(), melds, 1, &out), 0);
  EXPECT_EQ(out.count, 0);
  EXPECT_EQ(out.tiles[0], 0);
}

TEST(FindKongs, OutsideInputCannotOverrunTheChoice) {
  CGameRules rules;
  // This offers 34 candidates to a choice with room for four, so the search has to stop at its
  // limit.
  std::vector<BYTE> counts(MJ_KIND_COUNT, 4);  // corrupt: every kind four times
  tagMeldItem melds[4];
  for (tagMeldItem& m : melds) m = Meld(MJ_ACT_PENG, 0x3F);  // a flower names no count
  tagKongChoice out;
  EXPECT_EQ(rules.FindKongs(counts.data(), melds, 4, &out), MJ_ACT_GANG);
  EXPECT_EQ(out.count, 4);
  // More melds than a player can hold is refused.
  auto one = Counts({{0x05, 1}});
  melds[0] = Meld(MJ_ACT_PENG, 0x05);
  // The array holds four melds, so this call relies on the count being refused before a fifth is
  // read. The next line repeats it with a valid count to show that the tile itself would qualify.
  EXPECT_EQ(rules.FindKongs(one.data(), melds, 5, &out), 0);
  EXPECT_EQ(rules.FindKongs(one.data(), melds, 1, &out), MJ_ACT_GANG);
}

TEST(FindKongs, FourWildcardsAreNoKong) {
  CGameRules rules(RULES_BORTELAN);
  auto counts = Counts({{0x05, 4}, {0x11, 4}});
  tagKongChoice out;
  ASSERT_EQ(rules.FindKongs(counts.data(), nullptr, 0, &out), MJ_ACT_GANG);
  EXPECT_EQ(out.count, 2);
  // The same hand loses a kong once 0x05 becomes the wildcard; only 0x11 remains.
  ASSERT_TRUE(rules.SetWildcardKind(TileToIndex(0x05)));
  ASSERT_EQ(rules.FindKongs(counts.data(), nullptr, 0, &out), MJ_ACT_GANG);
  EXPECT_EQ(out.count, 1);
  EXPECT_EQ(out.tiles[0], 0x11);
}

TEST(HuRightMask, AndOrAndTheGroupTag) {
  CHuRightMask mask;
  EXPECT_TRUE(mask.IsEmpty());
  mask = 0x1F;
  // The complement is 0xFFFFFFFE: its high bits are all set, yet it must still apply, unlike the
  // next constant with only some of them set.
  mask.And(~MJ_HU_ZHI_CI);  // complemented constant: clears that kind only
  EXPECT_EQ(mask.GetWord(), 0x1Eu);
  mask.And(0x10000001);  // another group's constant leaves the word alone
  EXPECT_EQ(mask.GetWord(), 0x1Eu);
  mask.And(MJ_HU_PLAIN | MJ_HU_BAO_CI);
  EXPECT_EQ(mask.GetWord(), 0x12u);
  mask.Or(0x20000001);
  EXPECT_EQ(mask.GetWord(), 0x12u);
  mask.Or(MJ_HU_ZHI_CI);
  EXPECT_TRUE(mask.Has(MJ_HU_ZHI_CI));
  EXPECT_FALSE(mask.Has(MJ_HU_AN_CI));
  EXPECT_EQ(mask.Intersect(MJ_HU_PLAIN).GetWord(), MJ_HU_PLAIN);
  EXPECT_EQ(mask.GetWord(), 0x13u);  // Intersect leaves the mask as it was
  mask.Clear();
  EXPECT_TRUE(mask.IsEmpty());
}

// Two words are refused and the mask keeps 0x04. Zero words are accepted and empty the mask rather
// than leaving it alone.
TEST(HuRightMask, SetFromTakesAtMostOneWord) {
  CHuRightMask mask(0x04);
  const DWORD words[2] = {0x11, 0x22};
  EXPECT_FALSE(mask.SetFrom(words, 2));
  EXPECT_EQ(mask.GetWord(), 0x04u);
  EXPECT_TRUE(mask.SetFrom(words, 1));
  EXPECT_EQ(mask.GetWord(), 0x11u);
  EXPECT_TRUE(mask.SetFrom(words, 0));
  EXPECT_TRUE(mask.IsEmpty());
}
