// The judgement of the mahjong tables' automatic player beyond "win, kong, pung": how far a hand
// is from a win, whether a chow brings it nearer, which discard leaves it nearest, and which
// discard to declare listen with. Counts are the concealed tiles by kind index; `melds` is how
// many melds the hand has made already.
#pragma once

#include "mahjong/shared/game_rules.h"
#include "mahjong/shared/tile.h"

namespace peer {

// The tiles the hand still has to exchange before it waits on a tile: 0 for a waiting hand of
// 3n+1 tiles, -1 for a won hand of 3n+2, counted over the usual split into four melds (the made
// ones among them) and a pair, partial melds counting half. 8 for counts that cannot be a hand
// (a kind above 4, more than 14 tiles, more than 4 melds).
int WinDistance(const BYTE counts[mahjong::MJ_KIND_COUNT], BYTE melds);

// The discard that leaves the hand of 3n+2 tiles nearest a win; among equals the one its
// neighbours need least. 0 for an empty hand.
BYTE NearestDiscard(const BYTE counts[mahjong::MJ_KIND_COUNT], BYTE melds);

// The chow among `offers` (its chow bits) on the discarded `tile` after which, with the nearest
// discard, the hand of 3n+1 tiles is nearer a win than without it; the nearest of them. 0 when
// no chow helps, or the offer names a chow the hand cannot make.
BYTE HelpfulChow(const BYTE counts[mahjong::MJ_KIND_COUNT], BYTE melds, BYTE offers, BYTE tile);

// The discard to declare listen with: of the discards that leave a waiting hand, the one that
// waits on the most tiles not in sight (`seen`: the tiles of each kind the chair sees on the
// table, its own hand included). 0 when no discard keeps a wait.
BYTE ListenDiscard(const mahjong::CGameRules& rules, const BYTE counts[mahjong::MJ_KIND_COUNT],
                   const mahjong::tagMeldItem* melds, BYTE meldCount, const BYTE seen[mahjong::MJ_KIND_COUNT]);

}  // namespace peer
