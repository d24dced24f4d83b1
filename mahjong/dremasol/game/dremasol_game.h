// Dremasol's game dialog as a portable model: Kestova's model (kestova_game.h, in Dremasol's
// variant) for the table, with Dremasol's own protocol differences and listen play around it.
// A listener picks which wins are then taken by themselves; from then on discards that break
// the wait are refused and the turn clock plays for the player.
#pragma once

#include <memory>

#include "mahjong/dremasol/game/dremasol_listen_view.h"
#include "mahjong/dremasol/game/dremasol_protocol.h"
#include "mahjong/dremasol/game/dremasol_variant.h"
#include "mahjong/kestova/game/kestova_game.h"
#include "mahjong/shared/claim_options.h"

namespace dremasol {

using kestova::CKestovaGame;
using kestova::tagKestovaDisplay;
using mahjong::tagClaimOption;


struct tagDremasolDisplay {
  bool startButton;            // 100
  bool startWithOptionButton;  // 1201: the ready signal carries the ready option
  bool limitButtons;           // 1202 and 1203: rounds not limited / limited
  bool listenFlag[4];  // per view seat
  bool listenChoice;   // the own hand picks the listen discard
  BYTE optionCount;
  tagClaimOption options[mahjong::MJ_MAX_CLAIM_OPTIONS];
  int hoveredOption;  // -1 none
};

class CDremasolGame : public IKaldrisGame {
 public:
  CDremasolGame(IKaldrisFrame& frame, kestova::IKestovaView& view, IListenView& listenView);
  // Around a table the caller made in Dremasol's variant (the game dialog's own).
  CDremasolGame(IKaldrisFrame& frame, kestova::IKestovaView& view, IListenView& listenView, CKestovaGame& table);

  // ---- IKaldrisGame ----
  bool InitGameWindow() override { return table_.InitGameWindow(); }
  void ResetGameState() override;
  void ApplyGameOptions() override { table_.ApplyGameOptions(); }
  bool OnGameClock(WORD chair, unsigned secondsLeft, unsigned id) override;
  void OnLookonToggled() override { table_.OnLookonToggled(); }
  bool OnSubMessage(WORD sub, const void* data, WORD size) override;
  bool OnSceneMessage(BYTE status, bool lookon, const void* data, WORD size) override;

  // What the view, its panel and buttons ask for.
  void RequestStart();
  void RequestStartWithOption();
  // The round-limit buttons.
  void ChooseRoundLimit(bool limited);
  void DiscardTile(BYTE tile);
  void ToggleTrustee(bool silent) { table_.ToggleTrustee(silent); }
  // One action bit from the operation panel, 0 gives up; ci: the ci button (a win).
  void SubmitClaim(BYTE action, bool ci);
  void PickClaimOption();
  void SetHoveredOption(int index);
  void ChallengeBanker() { table_.ChallengeBanker(); }
  void SendPhrase(DWORD phraseId) { table_.SendPhrase(phraseId); }
  void SendPicture(DWORD picture) { table_.SendPicture(picture); }
  void OnDiceDone() { table_.OnDiceDone(); }

  const CKestovaGame& Table() const { return table_; }
  const tagKestovaDisplay& Display() const { return table_.Display(); }
  const tagDremasolDisplay& Listen() const { return listen_; }
  BYTE GetListenMode() const { return mode_; }
  bool IsListenPending() const { return pending_; }
  WORD GetTimeouts() const { return timeouts_; }
  // Whether discarding `tile` leaves a hand some tile completes (always, when not listening).
  bool KeepsListening(BYTE tile) const;

 private:
  bool TakeListen(const void* data, WORD size);
  bool TakePlayScene(const void* data, WORD size);
  bool TakeIdleScene(const void* data, WORD size);
  void ClearListen();
  void RefreshStartButtons();
  void OwnCounts(BYTE counts[mahjong::MJ_KIND_COUNT]) const;
  void DeclareListen();
  void PickListenOption();
  void OnTurnClock(WORD chair, unsigned secondsLeft, unsigned id);
  BYTE AutomaticDiscard() const;
  WORD Me() const { return frame_.GetMeChairID(); }
  bool Watching() const { return frame_.IsLookonMode(); }
  bool OwnTurn() const;

  IKaldrisFrame& frame_;
  kestova::IKestovaView& view_;
  IListenView& listenView_;
  std::unique_ptr<CKestovaGame> owned_;
  CKestovaGame& table_;
  mahjong::CGameRules rules_{mahjong::RULES_DREMASOL};
  BYTE mode_ = 0;
  bool pending_ = false;
  WORD timeouts_ = 0;
  tagDremasolDisplay listen_ = {};
};

}  // namespace dremasol
