// The peer's Bortelan server on the mahjong table of mj_game.h: Bortelan's records
// (mahjong/bortelan/game/bortelan_protocol.h), chows, a listen claim that names its discard, and
// the win kinds of Bortelan's own rule object: a hand of both pungs (or kongs) and chows
// "mixed", one of chows only, one of pungs only. No wildcard is in play: the program's rules set
// none, so neither does its server.
//
// The win's factor: 1, 2 for all chows, 3 for all pungs (the best the hand's splits give). A claim
// result offers the claimer its kongs, as Bortelan's record carries them.
#pragma once

#include "mahjong/bortelan/game/bortelan_protocol.h"
#include "tools/peer/mj_game.h"

namespace peer {

// Hostile modes (the room's roomhostile line):
//   bmj-short-result  claim results go out 9 bytes long
//   bmj-bad-chair     round ends name chair 5 as the discarder
//   bmj-wrong-scene   the scene of the moment goes out with the size of the other status
bool IsBmjHostileMode(const std::string& mode);

class CBmjGame : public CMjGame {
 public:
  CBmjGame(CGameTable& table, const tagMjOptions& options) : CMjGame(table, options, mahjong::RULES_BORTELAN) {}

  std::vector<BYTE> Scene(const tagTableViewer& viewer) const override;

 protected:
  void SendRoundStart() override;
  void SendClaimResult(WORD op, WORD provider, BYTE action, const BYTE tiles[3], BYTE offersAfter) override;
  void SendRoundEnd(const tagMjHandEnd& end) override;
  bool OnProgramRequest(WORD, WORD, const BYTE*, WORD) override { return false; }
  bool Chows() const override { return true; }
  bool ListenOffers() const override { return true; }
  unsigned TurnSeconds() const override { return 20; }
  // The dice, then the deal's seventeen moves.
  unsigned OpeningMs() const override { return 5000; }
  DWORD WinFactor(const mahjong::CHuRightMask& rights, bool ci) const override;
  void Mangle(WORD sub, std::vector<BYTE>& body) const override;
};

}  // namespace peer
