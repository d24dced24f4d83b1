/*
 * Supplies the Kestova side of a mahjong table on top of CMjGame: it fills this game's notes and
 * scenes from the shared round state and answers its extra requests. Notes that differ by receiver
 * are built per viewer, the rest go to everyone alike. Requests enter through OnProgramRequest,
 * and each handler checks size and content before it changes or announces anything. The round
 * limit and the exit vote keep state between messages, and SendRoundEnd updates both when a hand
 * ends.
 */
#include "tools/peer/kmj_game.h"

#include <algorithm>
#include <cstring>

namespace peer {

using namespace kestova;
using namespace mahjong;

namespace {

// Marks an absent chair: no winner, no current chair, no voter or no exit request open.
constexpr WORD kNone = 0xFFFF;
constexpr DWORD kLimitedRounds = 4;

// Only an exact size is accepted, and `out` stays unset on failure. Callers must therefore test
// Take first in a condition, before any field of the struct. The copy also avoids reading a struct
// from an unaligned body.
template <class T>
bool Take(const BYTE* body, WORD size, T& out) {
  if (size != sizeof(T)) return false;
  std::memcpy(&out, body, sizeof(T));
  return true;
}

}  // namespace

// Recognises the modes in which this game sends deliberately malformed messages. Four are applied
// in Mangle and "kmj-wrong-scene" in Scene, so a new mode needs an entry here and code in one of
// those.
bool IsMjHostileMode(const std::string& mode) {
  static const char* const kModes[] = {"kmj-short-start", "kmj-bad-chair", "kmj-loose-tile", "kmj-end-counts",
                                       "kmj-wrong-scene"};
  return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes);
}

CKmjGame::CKmjGame(CGameTable& table, const tagMjOptions& options) : CMjGame(table, options, RULES_DREMASOL) {}

// Each mode damages one kind of message and leaves the others intact. The size tests keep the
// fixed offsets inside the body. The round start loses its last byte, while the other three keep
// their length and carry one altered value, such as a hand count one above MJ_MAX_HAND.
void CKmjGame::Mangle(WORD sub, std::vector<BYTE>& body) const {
  if (sub == MJ_EVT_ROUND_START && Hostile("kmj-short-start") && !body.empty()) body.pop_back();
  if (sub == MJ_EVT_DRAW && Hostile("kmj-bad-chair") && body.size() == sizeof(tagDrawNote)) body[4] = 4;
  if (sub == MJ_EVT_CLAIM_PROMPT && Hostile("kmj-loose-tile") && body.size() == sizeof(tagClaimPrompt)) body[3] = 0x38;
  if (sub == MJ_EVT_ROUND_END && Hostile("kmj-end-counts") && body.size() > 56) body[56] = MJ_MAX_HAND + 1;
}

// ---- records ----

void CKmjGame::SendRoundStart() {
  BYTE wall[4][2];
  // The wall is the same for every receiver, so it is read once outside the per-viewer builder.
  round_.WallTaken(wall);
  SendEach<tagRoundStartNote>(MJ_EVT_ROUND_START, [&](const tagTableViewer& v) {
    tagRoundStartNote note = {};
    note.cbFirstDie = round_.FirstDie();
    note.cbSecondDie = round_.SecondDie();
    note.wBankerChair = banker_;
    note.wCurrentChair = banker_;
    if (v.chair < kMjChairs) {
      round_.HandTiles(v.chair, note.cbHandTiles);
      // The banker opens the hand, so its first offers travel with the start note. They go to the
      // banker's player only; other viewers keep the zero mask.
      if (v.chair == banker_ && !v.watcher) note.cbActionMask = offers_[banker_];
    }
    note.wHeadChair = round_.HeadChair();
    note.wTailChair = round_.TailChair();
    std::memcpy(note.cbWallTaken, wall, sizeof(wall));
    note.cbCiTile = ciTile_;
    note.dwCiNumber = drawnInARow_;
    return note;
  });
}

void CKmjGame::BeforeHandStart() {
  // The fourth field is the sum of the dice: 3 and 5 are sent with 8.
  const tagDiceTextNote dice = {banker_, round_.FirstDie(), round_.SecondDie(),
                                BYTE(round_.FirstDie() + round_.SecondDie()), 0};
  SendAll(MJ_EVT_DICE_TEXT, dice);
}

void CKmjGame::SendClaimResult(WORD op, WORD provider, BYTE action, const BYTE tiles[3], BYTE) {
  tagClaimResult note = {op, provider, action, {tiles[0], tiles[1], tiles[2]}};
  SendAll(MJ_EVT_CLAIM_RESULT, note);
}

// The kind of win depends on the ci flag alone: without it the win is plain, even when self-drawn.
// With it, a self-drawn win is MJ_HU_AN_CI and one on another's tile MJ_HU_ZHI_CI.
DWORD CKmjGame::WinRights(const CHuRightMask&, bool ci, bool selfDrawn) const {
  if (!ci) return MJ_HU_PLAIN;
  return selfDrawn ? MJ_HU_AN_CI : MJ_HU_ZHI_CI;
}

tagRoundEndNote CKmjGame::RoundEndNote(const tagMjHandEnd& end) const {
  tagRoundEndNote note = {};
  // After a draw no chair provided the winning tile, whatever end.provider holds, and the
  // per-winner fields below stay zero.
  note.wProvideChair = end.winner == kNone ? kNone : end.provider;
  note.cbWinTile = end.winTile;
  if (end.winner < kMjChairs) {
    note.dwWinKind[end.winner] = end.factor;
    note.dwWinRights = end.rights;
    for (BYTE m = 0; m < round_.MeldCount(end.winner); ++m) {
      const tagMeldItem& meld = round_.Melds(end.winner)[m];
      // Only the winner's kongs are counted, split by whether the meld is exposed. One exposed and
      // two concealed give 1 and 2.
      if (meld.kind != MJ_ACT_GANG) continue;
      (meld.exposed ? note.dwExposedKong : note.dwConcealedKong)++;
    }
  }
  std::memcpy(note.lScore, end.scores, sizeof(note.lScore));
  std::memcpy(note.cbHandCount, end.handCount, sizeof(note.cbHandCount));
  std::memcpy(note.cbHandTiles, end.hands, sizeof(note.cbHandTiles));
  return note;
}

void CKmjGame::SendRoundEnd(const tagMjHandEnd& end) {
  // An exit vote still open ends with the hand, so a new request can be made in the next one.
  exitRequester_ = kNone;
  // The new count goes out before the result. A series of four announces 3, 2, 1 and 0; at 0
  // limited_ stays set, and OnRoundLimit then takes a repeated choice as the start of a new
  // series.
  if (limited_ != 0 && roundsLeft_ > 0) {
    --roundsLeft_;
    const tagRoundLimitNote limit = {0, limited_, 0, roundsLeft_};
    SendAll(MJ_EVT_ROUND_LIMIT, limit);
  }
  SendAll(MJ_EVT_ROUND_END, RoundEndNote(end));
}

// ---- scenes ----

tagPlayScene CKmjGame::PlayScene(const tagTableViewer& v) const {
  tagPlayScene s = {};
  s.dwCellScore = DWORD(options_.baseScore);
  s.wBankerChair = banker_;
  // While claims are open no chair has the turn, so the scene names none. The same test below
  // holds back the drawn tile.
  s.wCurrentChair = ClaimWindow() ? kNone : current_;
  s.cbFirstDie = round_.FirstDie();
  s.cbSecondDie = round_.SecondDie();
  s.cbCiTile = ciTile_;
  s.dwCiNumber = drawnInARow_;
  s.dwTurnSeconds = TurnSeconds();
  // Pending offers are restored for the player they were made to, so a client that enters again
  // can still answer. A watcher of the chair does not get them.
  if (v.chair < kMjChairs && !v.watcher && offers_[v.chair] != 0) {
    s.cbActionMask = offers_[v.chair];
    s.cbActionTile = offerTile_;
  }
  s.cbTilesLeft = BYTE(round_.TilesLeft());
  std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
  // A client that enters during the opening sees no challenge window: its clocks run at once.
  s.cbTurnClocksRun = 1;
  s.wLastDiscardChair = round_.LastDiscarder();
  for (WORD c = 0; c < kMjChairs; ++c) {
    s.cbDiscardCount[c] = round_.DiscardCount(c);
    // Only the used part of each row is copied; the rest stays zero from the initialiser, and the
    // counts tell the client where to stop.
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
  return s;
}

// The phase decides the layout: an idle scene with the table's settings between games, or the full
// play scene during one. Either is sent as its raw struct bytes.
std::vector<BYTE> CKmjGame::Scene(const tagTableViewer& v) const {
  std::vector<BYTE> body;
  if (!Playing()) {
    tagIdleScene s = {};
    s.dwCellScore = DWORD(options_.baseScore);
    s.wBankerChair = banker_;
    std::memcpy(s.cbTrustee, trustee_, sizeof(s.cbTrustee));
    // A table with a fixed turn time has its start options fixed.
    s.cbOptionsFixed = options_.turnSeconds != 0 ? 1 : 0;
    s.cbLimited = limited_;
    s.dwRoundsLeft = roundsLeft_;
    s.dwTurnSeconds = TurnSeconds();
    const BYTE* p = reinterpret_cast<const BYTE*>(&s);
    body.assign(p, p + sizeof(s));
  } else {
    const tagPlayScene s = PlayScene(v);
    const BYTE* p = reinterpret_cast<const BYTE*>(&s);
    body.assign(p, p + sizeof(s));
  }
  // Gives the body the size of the other phase's scene, cutting it or padding it with zeros, so
  // its length no longer fits the game status.
  if (Hostile("kmj-wrong-scene")) body.resize(Playing() ? sizeof(tagIdleScene) : sizeof(tagPlayScene));
  return body;
}

// ---- Kestova's own requests ----

bool CKmjGame::OnProgramRequest(WORD chair, WORD sub, const BYTE* body, WORD size) {
  switch (sub) {
    case MJ_REQ_PHRASE: return OnPhrase(chair, body, size);
    case MJ_REQ_PICTURE: return OnPicture(chair, body, size);
    case MJ_REQ_CI_CLAIM: return OnCiClaim(chair, body, size);
    case MJ_REQ_BANKER_CHALLENGE: return OnChallenge(chair, body, size);
    case MJ_REQ_ROUND_LIMIT: return OnRoundLimit(chair, body, size);
    case MJ_REQ_TURN_TIME: return OnTurnTime(chair, body, size);
    case MJ_REQ_EXIT: return OnExit(chair, body, size);
    default: return false;
  }
}

bool CKmjGame::OnPhrase(WORD chair, const BYTE* body, WORD size) {
  tagPhraseRequest r;
  // The chair named in the body must be the sender's own, so nobody can speak for another. Both
  // ends of the phrase range are valid.
  if (!Take(body, size, r) || r.dwChair != chair || r.dwPhraseId < MJ_FIRST_PHRASE || r.dwPhraseId > MJ_LAST_PHRASE)
    return false;
  const tagPhraseNote note = {chair, 0, r.dwPhraseId};
  SendAll(MJ_EVT_PHRASE, note);
  return true;
}

bool CKmjGame::OnPicture(WORD chair, const BYTE* body, WORD size) {
  tagPictureRequest r;
  // Pictures are numbered from 1, so 0 is refused and MJ_PICTURE_COUNT is the last valid one.
  if (!Take(body, size, r) || r.dwChair != chair || r.dwPicture < 1 || r.dwPicture > MJ_PICTURE_COUNT) return false;
  const tagPictureNote note = {chair, 0, r.dwPicture};
  SendAll(MJ_EVT_PICTURE, note);
  return true;
}

// The announcement just before a ci claim; the claim itself decides.
bool CKmjGame::OnCiClaim(WORD chair, const BYTE* body, WORD size) {
  tagCiClaimRequest r;
  // Accepted only while the chair has a ci among its offers. The offer itself is left in place for
  // the claim that follows.
  if (!Take(body, size, r) || r.dwViewSeat > 3 || r.dwZero != 0 || (offers_[chair] & MJ_ACT_CI) == 0) return false;
  table_.SendGameAll(MJ_EVT_CI_CLAIMED, nullptr, 0);
  return true;
}

bool CKmjGame::OnChallenge(WORD chair, const BYTE* body, WORD size) {
  tagBankerChallengeRequest r;
  // A challenge counts only during the opening of a running game, from a chair other than the
  // banker, and once per chair. It is recorded and announced; nothing else changes here.
  if (!Take(body, size, r) || r.cbChallenge != 1 || r.wChair != chair || !Playing() || !Opening() || chair == banker_ ||
      challenged_[chair] != 0)
    return false;
  challenged_[chair] = 1;
  const tagBankerChallengeNote note = {1, 0, chair};
  SendAll(MJ_EVT_BANKER_CHALLENGE, note);
  return true;
}

bool CKmjGame::OnRoundLimit(WORD, const BYTE* body, WORD size) {
  tagRoundLimitRequest r;
  if (!Take(body, size, r) || r.cbLimited > 1) return false;
  // Every player's ready repeats the choice: only a change (or a new series) counts.
  if (r.cbLimited == limited_ && (limited_ == 0 || roundsLeft_ > 0)) return true;
  limited_ = r.cbLimited;
  roundsLeft_ = limited_ != 0 ? kLimitedRounds : 0;
  const tagRoundLimitNote note = {0, limited_, 0, roundsLeft_};
  SendAll(MJ_EVT_ROUND_LIMIT, note);
  return true;
}

bool CKmjGame::OnTurnTime(WORD, const BYTE* body, WORD size) {
  // Indexed by the client's choice: 1, 2 and 3 give 8, 10 and 15 seconds. Entry 0 only fills the
  // place of a choice the check below refuses.
  static const DWORD kSeconds[4] = {0, 8, 10, 15};
  if (size != 1 || body[0] < 1 || body[0] > 3 || options_.turnSeconds != 0) return false;
  // Repeating the present choice succeeds without another announcement. A table with a fixed turn
  // time has already refused above.
  if (turnSeconds_ == kSeconds[body[0]]) return true;
  turnSeconds_ = kSeconds[body[0]];
  const tagTurnTimeNote note = {turnSeconds_};
  SendAll(MJ_EVT_TURN_TIME, note);
  return true;
}

// The opening request uses this note too, with kNone as the voter and showPanel 1; the votes that
// follow carry 0.
void CKmjGame::AnnounceVote(WORD requester, WORD voter, BYTE vote, BYTE showPanel) {
  const tagExitVoteNote note = {requester, voter, vote, showPanel};
  SendAll(MJ_EVT_EXIT_VOTE, note);
}

// One message serves two purposes: with kNone as the voter it opens a request, otherwise it is a
// vote on one.
bool CKmjGame::OnExit(WORD chair, const BYTE* body, WORD size) {
  tagExitRequest r;
  if (!Take(body, size, r) || !Playing() || r.cbVote > 1) return false;
  if (r.wVoter == kNone) {
    // The request itself.
    if (r.wRequester != chair || exitRequester_ != kNone) return false;
    exitRequester_ = chair;
    // Agreements from an earlier request must be cleared here, since a refused vote leaves them in
    // place and they would count for the new one.
    std::memset(votes_, 0, sizeof(votes_));
    AnnounceVote(chair, kNone, 0, 1);
    for (WORD c = 0; c < kMjChairs; ++c)
      if (c != chair && IsRobot(c)) {
        votes_[c] = 1;
        AnnounceVote(chair, c, 1, 0);
      }
    CloseVoteIfDone();
    return true;
  }
  // A player votes only for itself, must name the current requester and cannot agree twice. The
  // requester has no vote, as asking already counts as agreement.
  if (r.wVoter != chair || r.wRequester != exitRequester_ || chair == exitRequester_ || votes_[chair] != 0) return false;
  AnnounceVote(exitRequester_, chair, r.cbVote, 0);
  // One refusal is enough to drop the request, and the hand plays on. Another request may then be
  // opened.
  if (r.cbVote == 0) {
    exitRequester_ = kNone;
    return true;
  }
  votes_[chair] = 1;
  CloseVoteIfDone();
  return true;
}

// Agreement must be unanimous among the chairs other than the requester. If chair 2 asks and
// chairs 0 and 1 are automatic, a yes from chair 3 ends the hand.
void CKmjGame::CloseVoteIfDone() {
  for (WORD c = 0; c < kMjChairs; ++c)
    if (c != exitRequester_ && votes_[c] == 0) return;
  // Cleared before the hand is ended, so no request is open while the end is being processed.
  exitRequester_ = kNone;
  EndWithDraw();
}

}  // namespace peer
