// The peer's mahjong table: one hand after another on four chairs, played on the hand of
// mj_round.h. It shares what the three mahjong programs' servers do alike and leaves the records
// to one small module per program (kmj_game.h, dmj_game.h, bmj_game.h).
//
// A hand: seeded dice and wall, the deal, then the opening (the clients' dice and, where the
// program has one, the banker-challenge window) before the banker moves. A turn: the current
// chair discards, or makes a kong of its own hand (its replacement comes from the tail end), or
// wins on its own draw. A discard opens a claim window: every chair a claim is open to is
// prompted and answers; the best claim wins it (a win before a kong or pung before a chow, the
// nearest chair after the discarder first among equals); with none the next chair draws. A hand
// ends with a win or when the wall is used up (a drawn game). The banker keeps the deal when it
// wins or nobody does, else it passes on.
//
// Score: a unit of base x the win's factor; a win on a discard takes 3 units from the discarder,
// a self-drawn win 1 unit from each other chair, and what passes between a challenger and the
// banker counts double.
//
// Chairs nobody holds are the automatic player's: it wins when it can, claims every kong and
// pung, chows where the program allows it when the chow brings its hand nearer a win
// (mj_robot.h), makes its own kongs, declares listen where the program has it once a discard
// keeps a wait, and discards the tile its hand needs least (after a chow, the one that leaves it
// nearest a win). A player who lets the clock and the grace run out is moved the same way, but
// never into a listen. A refused request gets a notice and the scene again, so the client's
// table comes back to the server's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/peer/game_table.h"
#include "tools/peer/mj_round.h"

namespace peer {

struct tagMjOptions {
  std::uint32_t seed = 1;
  LONG baseScore = 1;
  unsigned thinkMs = 800;     // the automatic player's pause before each act
  unsigned openMs = 0;        // the clients' opening before the banker's turn; 0: the program's own
  unsigned graceMs = 5000;    // beyond the client's own clock before the peer acts for it
  unsigned turnSeconds = 0;   // Kestova's turn clock (1-99), fixed for the table; 0: the players choose
  std::string hostile;        // see the modes of each module
};

// How a hand ended, as the round-end records tell it.
struct tagMjHandEnd {
  WORD winner = 0xFFFF;    // 0xFFFF: a drawn game
  WORD provider = 0xFFFF;  // the discarder, the winner itself when self-drawn
  BYTE winTile = 0;
  bool ci = false;         // Kestova's ci win
  DWORD rights = 0;        // the rule object's win kinds
  DWORD factor = 0;
  LONG scores[4] = {};
  BYTE handCount[4] = {};
  BYTE hands[4][14] = {};
};

class CMjGame : public IGameModule {
 public:
  CMjGame(CGameTable& table, const tagMjOptions& options, mahjong::enRuleSet rules);

  BYTE GameStatus() const override;
  void StartGame() override;
  bool OnGameMessage(WORD chair, WORD sub, const BYTE* body, WORD size) override;
  void OnTimer(unsigned id) override;
  void OnSeatChanged(WORD chair) override;

  // For tests: the table as the server has it.
  const CMjRound& Round() const { return round_; }
  bool Playing() const { return playing_; }
  bool Opening() const { return table_.HasTimer(kTimerOpening); }
  bool ClaimWindow() const { return claims_; }
  WORD Current() const { return current_; }
  BYTE Offers(WORD chair) const { return chair < 4 ? offers_[chair] : 0; }
  bool Trustee(WORD chair) const { return chair < 4 && trustee_[chair] != 0; }
  BYTE ListenMode(WORD chair) const { return chair < 4 ? listen_[chair] : 0; }
  unsigned HandsPlayed() const { return hands_; }
  WORD Banker() const { return banker_; }
  const tagMjHandEnd& LastEnd() const { return lastEnd_; }
  // Claims carried out this table's life, by action bit (index: bit number).
  unsigned ClaimsMade(BYTE action) const;
  unsigned OwnKongs() const { return ownKongs_; }

 protected:
  enum : unsigned { kTimerAct = 1, kTimerOpening = 2 };

  // ---- the program's records ----
  virtual void SendRoundStart() = 0;
  virtual void SendClaimResult(WORD op, WORD provider, BYTE action, const BYTE tiles[3], BYTE offersAfter) = 0;
  virtual void SendRoundEnd(const tagMjHandEnd& end) = 0;
  // A request the shared layer does not know; false refuses it.
  virtual bool OnProgramRequest(WORD chair, WORD sub, const BYTE* body, WORD size) = 0;
  // ---- the program's rules ----
  virtual bool Chows() const = 0;
  // Kestova: a win on the ci tile is offered as a ci claim too.
  virtual bool CiClaims() const { return false; }
  // The draw offers the listen bit to a chair not yet listening.
  virtual bool ListenOffers() const { return false; }
  // The listen mode an automatic player declares.
  virtual BYTE RobotListenMode() const { return 1; }
  virtual unsigned TurnSeconds() const = 0;
  virtual unsigned OpeningMs() const = 0;
  // Extra notices just before the round start (a notice behind it would cut the clients' dice
  // short).
  virtual void BeforeHandStart() {}
  // A discard was announced (Dremasol announces a listen declaration behind it).
  virtual void OnDiscarded(WORD chair) { (void)chair; }
  // The win's factor from its rights; Kestova doubles a ci win.
  virtual DWORD WinFactor(const mahjong::CHuRightMask& rights, bool ci) const;
  // Whether a win claimed with `action` on `tile` is a ci win.
  virtual bool IsCiWin(WORD chair, BYTE action, BYTE tile) const {
    (void)chair;
    return action == mahjong::MJ_ACT_CI || (CiClaims() && tile == ciTile_);
  }
  virtual DWORD WinRights(const mahjong::CHuRightMask& rights, bool ci, bool selfDrawn) const;

  // ---- shared records (the three programs lay these out alike) ----
  void SendDraw(WORD chair, BYTE tile, BYTE bits, bool tail);
  void SendTrustee(WORD chair);
  // One record per receiver: the hand a receiver may see is its chair's (a watcher the watched
  // chair's).
  template <class Record>
  void SendEach(WORD sub, const std::function<Record(const tagTableViewer&)>& build) {
    table_.SendGame(sub, [&](const tagTableViewer& v) {
      const Record r = build(v);
      const BYTE* p = reinterpret_cast<const BYTE*>(&r);
      std::vector<BYTE> body(p, p + sizeof(r));
      Mangle(sub, body);
      return body;
    });
  }
  template <class Record>
  void SendAll(WORD sub, const Record& r) {
    SendEach<Record>(sub, [&](const tagTableViewer&) { return r; });
  }
  // A hostile module may spoil an outgoing record here.
  virtual void Mangle(WORD sub, std::vector<BYTE>& body) const { (void)sub, (void)body; }

  bool Hostile(const char* mode) const { return options_.hostile == mode; }
  bool IsRobot(WORD chair) const { return !table_.IsHeld(chair); }
  // The chair's concealed hand, with the winning tile added for a win on a discard.
  void Refuse(WORD chair, const char* why);
  void EndWithDraw();
  bool InTurn(WORD chair) const;
  unsigned TurnMs() const { return TurnSeconds() * 1000u; }

  CGameTable& table_;
  tagMjOptions options_;
  std::uint32_t rng_;
  CMjRound round_;
  bool playing_ = false;
  WORD banker_ = 0;
  WORD current_ = 0xFFFF;
  BYTE offers_[4] = {};
  BYTE offerTile_ = 0;
  BYTE trustee_[4] = {};
  BYTE listen_[4] = {};
  BYTE listenPending_[4] = {};
  BYTE challenged_[4] = {};
  BYTE ciTile_ = 0xFF;
  DWORD drawnInARow_ = 0;
  unsigned hands_ = 0;
  tagMjHandEnd lastEnd_;

 private:
  struct tagAnswer {
    bool given = false;
    BYTE action = 0;
  };
  bool OnDiscardRequest(WORD chair, const BYTE* body, WORD size);
  bool OnClaimRequest(WORD chair, const BYTE* body, WORD size);
  bool OnTrusteeRequest(WORD chair, const BYTE* body, WORD size);
  void Discard(WORD chair, BYTE tile);
  void NextDraw(WORD chair, bool tail);
  void OpenClaims(WORD discarder, BYTE tile);
  void ResolveClaims();
  void ArmTurn();
  // `automatic`: the chair is nobody's (a player out of time is moved, never into a listen).
  void RobotTurn(bool automatic);
  BYTE RobotDiscard(WORD chair) const;
  BYTE RobotAnswer(WORD chair) const;
  // What the chair sees of each kind: its hand, every discard and every meld.
  void SeenCounts(WORD chair, BYTE seen[mahjong::MJ_KIND_COUNT]) const;
  void OwnKong(WORD chair, BYTE tile);
  void Win(WORD chair, WORD provider, BYTE tile, bool ci);
  void FinishHand(tagMjHandEnd& end);
  BYTE InTurnOffers(WORD chair, BYTE drawn) const;

  bool claims_ = false;
  WORD discarder_ = 0xFFFF;
  tagAnswer answers_[4];
  unsigned claimsMade_[8] = {};
  unsigned ownKongs_ = 0;
};

// The module of a roomgame name: kmj Kestova, dmj Dremasol, bmj Bortelan; null for another.
std::unique_ptr<IGameModule> MakeMjGame(const std::string& game, CGameTable& table, const tagMjOptions& options);

}  // namespace peer
