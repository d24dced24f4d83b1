// The peer's Dremasol server: Kestova's table (kmj_game.h) with Dremasol's differences
// (mahjong/dremasol/game/dremasol_protocol.h): a fixed 20-second turn, the banker-challenge
// window of ten seconds running during the deal, chows, listen play, its own scenes, and no
// turn-time choice, exit vote or dice text.
//
// Listen: a draw offers the listen bit to a chair not yet listening whose hand has a discard
// that leaves a wait. The player sends the automatic-win mode and then that discard; the
// declaration is announced behind the discard. From then on the chair's discards must keep the
// wait and its claims are wins only. A ci claim is announced and then sent as a plain win; it
// counts as a ci win.
#pragma once

#include "mahjong/dremasol/game/dremasol_protocol.h"
#include "tools/peer/kmj_game.h"

namespace peer {

class CDmjGame : public CKmjGame {
 public:
  CDmjGame(CGameTable& table, const tagMjOptions& options) : CKmjGame(table, options) {}

  std::vector<BYTE> Scene(const tagTableViewer& viewer) const override;

 protected:
  bool OnProgramRequest(WORD chair, WORD sub, const BYTE* body, WORD size) override;
  bool Chows() const override { return true; }
  bool CiClaims() const override { return false; }
  bool ListenOffers() const override { return true; }
  BYTE RobotListenMode() const override { return dremasol::MJ_LISTEN_BOTH; }
  unsigned TurnSeconds() const override { return dremasol::MJ_TURN_SECONDS; }
  // The dice, then the deal with the ten-second challenge window beside it.
  unsigned OpeningMs() const override { return 14000; }
  void BeforeHandStart() override;
  void OnDiscarded(WORD chair) override;
  bool IsCiWin(WORD chair, BYTE action, BYTE tile) const override;

 private:
  bool OnListenMode(WORD chair, const BYTE* body, WORD size);

  BYTE announced_[4] = {};
  BYTE ciDeclared_[4] = {};
};

}  // namespace peer
