// Arbitrary tile lists, counts and melds into every entry point of the rule object: nothing may
// read or write out of range, and the quick winning check must agree with the full split list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "mahjong/shared/game_rules.h"

using namespace mahjong;

namespace {

void Require(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const BYTE control = data[0];
  const BYTE wildcard = data[1];
  data += 2;
  size -= 2;

  CGameRules rules(enRuleSet(control % 3));
  rules.SetWildcardKind(wildcard);  // refused unless Bortelan and 0-34

  // Tile list: up to 20 bytes straight from the input.
  const BYTE n = BYTE(size < 20 ? size : 20);
  BYTE tiles[20] = {};
  std::memcpy(tiles, data, n);
  BYTE counts[MJ_KIND_COUNT];
  const BYTE counted = CGameRules::TilesToCounts(tiles, n, counts);
  Require(counted <= n);

  BYTE listed[256];
  const BYTE written = rules.CountsToTiles(counts, listed, 14);
  Require(written <= 14);

  BYTE meldTiles[4];
  for (int i = 0; i + 1 < n; i += 2) Require(CGameRules::MeldTilesFor(tiles[i], tiles[i + 1], meldTiles) <= 4);

  BYTE shuffled[20];
  CGameRules::ShuffleTiles(tiles, n, shuffled);

  BYTE hand[20];
  std::memcpy(hand, tiles, n);
  CGameRules::RemoveTiles(hand, n, tiles + n / 2, BYTE(n - n / 2));

  BYTE countsCopy[MJ_KIND_COUNT];
  std::memcpy(countsCopy, counts, sizeof(counts));
  if (!CGameRules::RemoveTilesFromCounts(countsCopy, tiles, BYTE(n / 2)))
    Require(std::memcmp(countsCopy, counts, sizeof(counts)) == 0);

  // Melds from the rest of the input, raw: kinds, tiles and the count all unchecked.
  data += n;
  size -= n;
  tagMeldItem melds[6] = {};
  const BYTE meldCount = size > 0 ? BYTE(data[0] % 7) : 0;
  if (size > 1) std::memcpy(melds, data + 1, size - 1 < sizeof(melds) ? size - 1 : sizeof(melds));

  tagKongChoice kongs;
  rules.FindKongs(counts, melds, meldCount, &kongs);
  Require(kongs.count <= 4);

  CRecordArray<tagMeldSplit> splits;
  const bool split = rules.SplitIntoMelds(counts, melds, meldCount, splits);
  Require(split == (splits.GetCount() > 0));

  CHuRightMask rights;
  const BYTE probe = n > 0 ? tiles[n - 1] : 0;
  BYTE without[MJ_KIND_COUNT];
  std::memcpy(without, counts, sizeof(counts));
  if (CGameRules::RemoveTileFromCounts(without, probe)) {
    const BYTE win = rules.CheckWinningHand(without, melds, meldCount, probe, &rights);
    if (win == 0) Require(rights.IsEmpty());
    // The direct search and the listed splits must agree on whether the hand wins.
    bool sane = true;
    for (BYTE c : without) sane = sane && c <= 4;
    if (sane) Require((win != 0) == split);
  }

  BYTE out[MJ_KIND_COUNT];
  Require(rules.FindWaitingTiles(counts, melds, meldCount, out) <= MJ_KIND_COUNT);
  Require(rules.FindListenDiscards(counts, melds, meldCount, out) <= MJ_KIND_COUNT);
  rules.FindListenTiles(counts, melds, meldCount);
  return 0;
}
