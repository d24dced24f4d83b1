// The peer's Kestova server on the mahjong table of mj_game.h: Kestova's records
// (mahjong/kestova/game/kestova_protocol.h), no chows, the ci tile, the banker challenge during
// the opening, limited rounds, the table's turn time, phrases and pictures, and the forced-exit
// vote.
//
// The ci tile is the first replacement tile, shown face up beside the tail end; a win on a tile
// of its kind is also offered as a ci claim (0x80) and counts double. Win kinds: a ci win on a
// discard "直呲", a self-drawn ci win "暗呲", any other win "屁胡". The number beside the ci tile is
// the drawn games in a row.
//
// The exit vote: a player asks, every other chair votes (the automatic player agrees at once);
// when all agree the hand ends as a drawn game with no scores, one refusal ends the vote.
// Limited rounds: four hands from the request that sets them; the rounds left go out before
// each round end.
#pragma once

#include "mahjong/kestova/game/kestova_protocol.h"
#include "tools/peer/mj_game.h"

namespace peer {

// Hostile modes (the room's roomhostile line):
//   kmj-short-start   the round start goes out 39 bytes long
//   kmj-bad-chair     draw notices name chair 4 as the drawer
//   kmj-loose-tile    claim prompts offer tile 0x38 (a flower, which has no index)
//   kmj-end-counts    the round end says 15 tiles in the first chair's hand
//   kmj-wrong-scene   the scene of the moment goes out with the size of the other status
bool IsMjHostileMode(const std::string& mode);

class CKmjGame : public CMjGame {
 public:
  CKmjGame(CGameTable& table, const tagMjOptions& options);

  std::vector<BYTE> Scene(const tagTableViewer& viewer) const override;

  bool Challenged(WORD chair) const { return chair < 4 && challenged_[chair] != 0; }
  WORD ExitRequester() const { return exitRequester_; }
  bool Limited() const { return limited_ != 0; }
  DWORD RoundsLeft() const { return roundsLeft_; }
  DWORD TurnSecondsNow() const { return TurnSeconds(); }

 protected:
  void SendRoundStart() override;
  void SendClaimResult(WORD op, WORD provider, BYTE action, const BYTE tiles[3], BYTE offersAfter) override;
  void SendRoundEnd(const tagMjHandEnd& end) override;
  bool OnProgramRequest(WORD chair, WORD sub, const BYTE* body, WORD size) override;
  bool Chows() const override { return false; }
  bool CiClaims() const override { return true; }
  unsigned TurnSeconds() const override { return options_.turnSeconds != 0 ? options_.turnSeconds : turnSeconds_; }
  // The dice (nine frames of 200 ms and a second), the five-second challenge, the deal.
  unsigned OpeningMs() const override { return 10000; }
  void BeforeHandStart() override;
  DWORD WinRights(const mahjong::CHuRightMask& rights, bool ci, bool selfDrawn) const override;
  void Mangle(WORD sub, std::vector<BYTE>& body) const override;

  // Requests Kestova and Dremasol share.
  bool OnPhrase(WORD chair, const BYTE* body, WORD size);
  bool OnPicture(WORD chair, const BYTE* body, WORD size);
  bool OnChallenge(WORD chair, const BYTE* body, WORD size);
  bool OnRoundLimit(WORD chair, const BYTE* body, WORD size);
  bool OnCiClaim(WORD chair, const BYTE* body, WORD size);
  kestova::tagRoundEndNote RoundEndNote(const tagMjHandEnd& end) const;
  // The playing scene's common fields for one receiver (Dremasol moves a few).
  kestova::tagPlayScene PlayScene(const tagTableViewer& viewer) const;

  BYTE limited_ = 0;
  DWORD roundsLeft_ = 0;
  DWORD turnSeconds_ = 15;  // until the players choose

 private:
  bool OnTurnTime(WORD chair, const BYTE* body, WORD size);
  bool OnExit(WORD chair, const BYTE* body, WORD size);
  void AnnounceVote(WORD requester, WORD voter, BYTE vote, BYTE showPanel);
  void CloseVoteIfDone();

  WORD exitRequester_ = 0xFFFF;
  BYTE votes_[4] = {};  // 0 none, 1 agrees
};

}  // namespace peer
