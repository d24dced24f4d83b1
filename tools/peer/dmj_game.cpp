/*
 * Adds one mahjong variant's own requests, listen announcement and scene layout to a table game.
 * Requests enter through OnProgramRequest, which hands each to its handler or returns false for
 * unknown ones. A listen choice waits in listenPending_, and OnDiscarded tells the table once
 * listen_ is set. Both per-chair flag arrays here last for a single hand.
 */
#include "tools/peer/dmj_game.h"

#include <cstring>

namespace peer {

using namespace mahjong;

// Without this reset, a ci claim from the last hand would mark the next win as ci, and a chair
// that listened before would not be announced again.
void CDmjGame::BeforeHandStart() {
  std::memset(announced_, 0, sizeof(announced_));
  std::memset(ciDeclared_, 0, sizeof(ciDeclared_));
}

bool CDmjGame::OnProgramRequest(WORD chair, WORD sub, const BYTE* body, WORD size) {
  switch (sub) {
    case dremasol::MJ_REQ_LISTEN_MODE: return OnListenMode(chair, body, size);
    case kestova::MJ_REQ_PHRASE: return OnPhrase(chair, body, size);
    case kestova::MJ_REQ_PICTURE: return OnPicture(chair, body, size);
    case kestova::MJ_REQ_BANKER_CHALLENGE: return OnChallenge(chair, body, size);
    case kestova::MJ_REQ_ROUND_LIMIT: return OnRoundLimit(chair, body, size);
    case kestova::MJ_REQ_CI_CLAIM: {
      // Announced before a win; the win that follows counts as a ci win.
      if (size != sizeof(kestova::tagCiClaimRequest) || (offers_[chair] & MJ_ACT_HU) == 0) return false;
      ciDeclared_[chair] = 1;
      table_.SendGameAll(kestova::MJ_EVT_CI_CLAIMED, nullptr, 0);
      return true;
    }
    default: return false;  // no turn-time choice, no exit vote
  }
}

// The range test comes before the array lookup, so a chair number of 4 or more never indexes
// ciDeclared_.
bool CDmjGame::IsCiWin(WORD chair, BYTE action, BYTE) const {
  return action == MJ_ACT_CI || (chair < 4 && ciDeclared_[chair] != 0);
}

bool CDmjGame::OnListenMode(WORD chair, const BYTE* body, WORD size) {
  if (size != 1 || body[0] < dremasol::MJ_LISTEN_ON_DISCARD || body[0] > dremasol::MJ_LISTEN_BOTH) return false;
  // A chair already listening, or with a choice pending, is turned down, so the first accepted
  // mode stands.
  if (!InTurn(chair) || (offers_[chair] & MJ_ACT_LISTEN) == 0 || listen_[chair] != 0 || listenPending_[chair] != 0)
    return false;
  listenPending_[chair] = body[0];
  return true;
}

void CDmjGame::OnDiscarded(WORD chair) {
  // Later discards of a listening chair stay silent: announced_ lets the note out once a hand.
  if (listen_[chair] == 0 || announced_[chair] != 0) return;
  announced_[chair] = 1;
  const dremasol::tagListenNote note = {chair};
  SendAll(dremasol::MJ_EVT_LISTEN, note);
}

std::vector<BYTE> CDmjGame::Scene(const tagTableViewer& v) const {
  std::vector<BYTE> body;
  if (!Playing()) {
    dremasol::tagIdleScene s = {};
    s.dwCellScore = DWORD(options_.baseScore);
    s.wBankerChair = banker_;
    std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
    s.cbLimited = limited_;
    s.dwRoundsLeft = roundsLeft_;
    const BYTE* p = reinterpret_cast<const BYTE*>(&s);
    body.assign(p, p + sizeof(s));
  } else {
    // Kestova's scene with bytes 8-21 laid out anew.
    const kestova::tagPlayScene k = PlayScene(v);
    dremasol::tagPlayScene s = {};
    s.dwCellScore = k.dwCellScore;
    s.wBankerChair = k.wBankerChair;
    s.wCurrentChair = k.wCurrentChair;
    s.cbSecondDie = k.cbSecondDie;
    s.cbFirstDie = k.cbFirstDie;
    s.cbCiTile = k.cbCiTile;
    s.dwCiNumber = k.dwCiNumber;
    s.cbActionTile = k.cbActionTile;
    s.cbActionMask = k.cbActionMask;
    std::memcpy(s.cbListenMode, listen_, sizeof(s.cbListenMode));
    // The single copy below needs tails of equal length; this checks their size, not their field
    // order.
    static_assert(sizeof(kestova::tagPlayScene) - offsetof(kestova::tagPlayScene, cbTilesLeft) ==
                  sizeof(dremasol::tagPlayScene) - offsetof(dremasol::tagPlayScene, cbTilesLeft));
    std::memcpy(&s.cbTilesLeft, &k.cbTilesLeft, sizeof(s) - offsetof(dremasol::tagPlayScene, cbTilesLeft));
    const BYTE* p = reinterpret_cast<const BYTE*>(&s);
    body.assign(p, p + sizeof(s));
  }
  // The sizes are swapped on purpose: resize cuts the surplus or appends zero bytes.
  if (Hostile("kmj-wrong-scene"))
    body.resize(Playing() ? sizeof(dremasol::tagIdleScene) : sizeof(dremasol::tagPlayScene));
  return body;
}

}  // namespace peer
