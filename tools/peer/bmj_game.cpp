/*
 * Puts the state of a Bortelan round into that game's own records and sends them. The base class
 * calls these overrides as the hand proceeds, and they read its shared state: the round, the
 * pending offers, the banker and the current chair. Records that hold private tiles or offers are
 * built once for each viewer, while the round end is the same for everybody. In the hostile modes
 * Mangle and Scene damage a finished body, so that a client meets malformed data.
 */
#include "tools/peer/bmj_game.h"

#include <algorithm>
#include <cstring>

namespace peer {

using namespace bortelan;
using namespace mahjong;

bool IsBmjHostileMode(const std::string& mode) {
  static const char* const kModes[] = {"bmj-short-result", "bmj-bad-chair", "bmj-wrong-scene"};
  return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes);
}

void CBmjGame::Mangle(WORD sub, std::vector<BYTE>& body) const {
  if (sub == MJ_EVT_CLAIM_RESULT && Hostile("bmj-short-result") && !body.empty()) body.pop_back();
  // The exact size is checked first, so offset 4 is known to exist before it is written.
  if (sub == MJ_EVT_ROUND_END && Hostile("bmj-bad-chair") && body.size() == sizeof(tagRoundEndNote)) body[4] = 5;
}

DWORD CBmjGame::WinFactor(const CHuRightMask& rights, bool) const {
  // Pungs are tested before chows so that rights holding both give the higher factor, 3.
  if (rights.Has(MJ_HU_ALL_PUNGS)) return 3;
  if (rights.Has(MJ_HU_ALL_CHOWS)) return 2;
  return 1;
}

void CBmjGame::SendRoundStart() {
  BYTE wall[4][2];
  // Read once outside the callback because the wall is the same for every viewer.
  round_.WallTaken(wall);
  SendEach<tagRoundStartNote>(MJ_EVT_ROUND_START, [&](const tagTableViewer& v) {
    tagRoundStartNote note = {};
    // The first die goes in the high byte: dice 3 and 5 give 0x0305.
    note.wSecondThrow = WORD((round_.FirstDie() << 8) | round_.SecondDie());
    note.wFirstThrow = 0;  // one throw only
    note.wBankerChair = banker_;
    note.wCurrentChair = banker_;
    if (v.chair < kMjChairs) {
      round_.HandTiles(v.chair, note.cbHandTiles);
      // Only the banker's own seat learns its opening offers. A watcher of that chair gets the
      // tiles but a zero mask.
      if (v.chair == banker_ && !v.watcher) note.cbActionMask = offers_[banker_];
    }
    note.wHeadChair = round_.HeadChair();
    note.wTailChair = round_.TailChair();
    std::memcpy(note.cbWallTaken, wall, sizeof(wall));
    return note;
  });
}

void CBmjGame::SendClaimResult(WORD op, WORD provider, BYTE action, const BYTE tiles[3], BYTE offersAfter) {
  SendEach<tagClaimResult>(MJ_EVT_CLAIM_RESULT, [&](const tagTableViewer& v) {
    tagClaimResult note = {};
    note.wOperateChair = op;
    // The offer is the claimer's own.
    if (v.chair == op && !v.watcher) note.cbActionMask = offersAfter;
    note.wProvideChair = provider;
    note.cbAction = action;
    std::memcpy(note.cbTiles, tiles, 3);
    return note;
  });
}

void CBmjGame::SendRoundEnd(const tagMjHandEnd& end) {
  tagRoundEndNote note = {};
  // 0xFFFF as winner means nobody won, so there is no provider either. The range check below then
  // leaves the win arrays zero and keeps 0xFFFF from being used as an index.
  note.wProvideChair = end.winner == 0xFFFF ? WORD(0xFFFF) : end.provider;
  note.cbWinTile = end.winTile;
  if (end.winner < kMjChairs) {
    note.dwWinKind[end.winner] = end.factor;
    note.dwWinRights[end.winner] = end.rights;
  }
  std::memcpy(note.lScore, end.scores, sizeof(note.lScore));
  std::memcpy(note.cbHandCount, end.handCount, sizeof(note.cbHandCount));
  std::memcpy(note.cbHandTiles, end.hands, sizeof(note.cbHandTiles));
  note.wFledChair = 0xFFFF;
  SendAll(MJ_EVT_ROUND_END, note);
}

std::vector<BYTE> CBmjGame::Scene(const tagTableViewer& v) const {
  std::vector<BYTE> body;
  if (!Playing()) {
    tagIdleScene s = {};
    s.dwCellScore = DWORD(options_.baseScore);
    s.wBankerChair = banker_;
    std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
    const BYTE* p = reinterpret_cast<const BYTE*>(&s);
    body.assign(p, p + sizeof(s));
  } else {
    tagPlayScene s = {};
    s.dwCellScore = DWORD(options_.baseScore);
    s.wBankerChair = banker_;
    // While claims are open nobody has the turn, so no chair is named and the drawn tile further
    // down is left at 0.
    s.wCurrentChair = ClaimWindow() ? WORD(0xFFFF) : current_;
    if (v.chair < kMjChairs && !v.watcher && offers_[v.chair] != 0) {
      s.cbActionMask = offers_[v.chair];
      s.cbActionTile = offerTile_;
    }
    s.cbTilesLeft = BYTE(round_.TilesLeft());
    std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
    s.wLastDiscardChair = round_.LastDiscarder();
    for (WORD c = 0; c < kMjChairs; ++c) {
      s.cbDiscardCount[c] = round_.DiscardCount(c);
      // Only the counted entries are copied; the rest of the row keeps the zeros from the
      // initialisation.
      std::memcpy(s.cbDiscards[c], round_.Discards(c), round_.DiscardCount(c));
      s.cbMeldCount[c] = round_.MeldCount(c);
      std::memcpy(s.melds[c], round_.Melds(c), sizeof(tagMeldItem) * round_.MeldCount(c));
    }
    if (v.chair < kMjChairs) {
      s.cbHandCount = round_.HandTiles(v.chair, s.cbHandTiles);
      if (current_ == v.chair && !ClaimWindow()) s.cbDrawnTile = round_.Drawn(v.chair);
    }
    s.wHeadChair = round_.HeadChair();
    s.wTailChair = round_.TailChair();
    round_.WallTaken(s.cbWallTaken);
    const BYTE* p = reinterpret_cast<const BYTE*>(&s);
    body.assign(p, p + sizeof(s));
  }
  // The resize cuts the body or pads it with zeros to the size of the other status's record.
  if (Hostile("bmj-wrong-scene")) body.resize(Playing() ? sizeof(tagIdleScene) : sizeof(tagPlayScene));
  return body;
}

}  // namespace peer
