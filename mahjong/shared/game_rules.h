// The rule object each mahjong game dialog owns: tile arithmetic over tile lists and count
// arrays, the tiles of a meld, kongs (game_rules.cpp), and the meld analysis behind the
// winning-hand and listen checks (meld_analysis.cpp). Every tile, count and meld it is given
// may come from a server and is checked before it indexes anything; what does not fit is
// refused with nothing changed.
#pragma once

#include "common/record_array.h"
#include "mahjong/shared/hu_right_mask.h"
#include "mahjong/shared/meld_item.h"
#include "mahjong/shared/tile.h"
#include "wire/types.h"

namespace mahjong {

// Which program's rules the object plays: they share the operations and differ in details.
enum enRuleSet : BYTE {
  RULES_KESTOVA = 0,   // no win analysis of its own; the server announces every win
  RULES_DREMASOL = 1,  // a win always reports MJ_HU_ZHI_CI
  RULES_BORTELAN = 2,  // wins report the split's shape; may hold a wildcard kind
};

// Wildcard kind of a rule object that has none.
constexpr BYTE MJ_NO_WILDCARD = 34;

struct tagKongChoice {
  BYTE count;
  BYTE tiles[4];
};

// One way of splitting a hand: the given melds first, then the melds found in the concealed
// tiles, and one pair. Slots past the last meld are 0.
struct tagMeldSplit {
  BYTE pairTile;
  BYTE pairUsesWildcard;  // the pair is made with the wildcard (or is two wildcards)
  BYTE kinds[4];
  BYTE centerTiles[4];
  BYTE tiles[4][4];  // Bortelan only (a stand-in wildcard shows as the wildcard tile)
};

class CGameRules {
 public:
  explicit CGameRules(enRuleSet rules = RULES_KESTOVA) : rules_(rules) {}
  virtual ~CGameRules() = default;

  enRuleSet GetRuleSet() const { return rules_; }

  // Only Bortelan's rules hold a wildcard kind: an index 0-33, or MJ_NO_WILDCARD.
  bool SetWildcardKind(BYTE index);
  BYTE GetWildcardKind() const { return wildcard_; }
  bool HasWildcard() const { return wildcard_ < MJ_KIND_COUNT; }

  static BYTE TileToIndex(BYTE tile) { return mahjong::TileToIndex(tile); }
  static BYTE TileFromIndex(BYTE index) { return mahjong::TileFromIndex(index); }
  static bool IsValidTile(BYTE tile) { return mahjong::IsValidTile(tile); }
  static bool IsIndexableTile(BYTE tile) { return mahjong::IsIndexableTile(tile); }

  // Clears the counts and adds one per tile. Returns the number counted: n when every tile has
  // an index; bytes without one (0, flowers, markers) are left out.
  static BYTE TilesToCounts(const BYTE* tiles, BYTE n, BYTE counts[MJ_KIND_COUNT]);
  // Every kind in index order, repeated by its count (with a wildcard set, its copies first).
  // Writes nothing and returns 0 when the total does not fit `capacity`.
  BYTE CountsToTiles(const BYTE counts[MJ_KIND_COUNT], BYTE* tiles, int capacity) const;

  // The tiles of a meld named by one action bit and its tile; 3 or 4, or 0 with nothing
  // written for any other action, a tile without an index, or a run that leaves its suit.
  static BYTE MeldTilesFor(BYTE action, BYTE tile, BYTE out[4]);

  // Random order (rand()) of at most 16 tiles; more is refused with nothing written.
  static bool ShuffleTiles(const BYTE* src, BYTE n, BYTE* out);

  // All or nothing; hands above 14 tiles are refused.
  static bool RemoveTiles(BYTE* hand, BYTE handCount, const BYTE* toRemove, BYTE removeCount);
  static bool RemoveTileFromCounts(BYTE counts[MJ_KIND_COUNT], BYTE tile);
  static bool RemoveTilesFromCounts(BYTE counts[MJ_KIND_COUNT], const BYTE* tiles, BYTE n);

  // Kongs from the own concealed hand: four of a kind (not the wildcard), then exposed pungs
  // whose fourth tile is in hand. MJ_ACT_GANG when there is at least one.
  BYTE FindKongs(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                 tagKongChoice* out) const;

  // Appends every split of the concealed counts together with the given melds into one pair
  // and melds; true when the array holds an item afterwards (items already in it count).
  bool SplitIntoMelds(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                      CRecordArray<tagMeldSplit>& splits) const;
  // The counts are the concealed hand without `tile`. MJ_ACT_HU when hand plus tile splits.
  BYTE CheckWinningHand(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                        BYTE tile, CHuRightMask* rights) const;
  // The counts include the drawn tile. MJ_ACT_LISTEN when one discard leaves a hand that some
  // tile completes (a kind counts even when all its copies are in the hand).
  BYTE FindListenTiles(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount) const;

  // The kinds that complete a hand waiting for one tile, written as tiles in index order;
  // returns how many (0-34).
  BYTE FindWaitingTiles(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                        BYTE out[MJ_KIND_COUNT]) const;
  // The discards (one tile per kind, index order) that leave a hand some tile completes.
  BYTE FindListenDiscards(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                          BYTE out[MJ_KIND_COUNT]) const;

 private:
  BYTE WaitingTiles(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                    BYTE out[MJ_KIND_COUNT], bool firstOnly) const;
  bool SplitNoWildcardFast(const BYTE counts[MJ_KIND_COUNT], const tagMeldItem* melds, BYTE meldCount,
                           CHuRightMask* rights) const;

  enRuleSet rules_;
  BYTE wildcard_ = MJ_NO_WILDCARD;
};

}  // namespace mahjong
