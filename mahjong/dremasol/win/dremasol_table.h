// Dremasol's listen-play model as the window code sees it; only dremasol_table.cpp includes the
// model itself.
#pragma once

#include <memory>

#include "mahjong/dremasol/game/dremasol_listen_view.h"
#include "mahjong/dremasol/game/dremasol_variant.h"

namespace dremasol {

class CDremasolGame;

// What the view shows of the listen play.
struct tagListenShow {
  bool startButton;
  bool startWithOptionButton;
  bool limitButtons;
  bool listenFlag[4];  // per view seat
  // The own hand picks the listen discard among these (Kestova's option form; at most four).
  bool choice;
  BYTE optionCount;
  kestova::tagClaimOption options[4];
  int hoveredOption;
};

class CDremasolTable {
 public:
  // Around the table the game dialog made in Dremasol's variant.
  CDremasolTable(IKaldrisFrame& frame, kestova::IKestovaView& view, IListenView& listenView,
                 kestova::CKestovaGame& table);
  ~CDremasolTable();

  IKaldrisGame& Game();
  const CDremasolGame& Model() const { return *m_game; }
  tagListenShow Show() const;

  void RequestStart();
  void RequestStartWithOption();
  void ChooseRoundLimit(bool limited);
  void DiscardTile(BYTE tile);
  void SubmitClaim(BYTE action, bool ci);
  void PickClaimOption();
  void SetHoveredOption(int index);
  void OnDiceDone();
  BYTE ListenMode() const;

 private:
  std::unique_ptr<CDremasolGame> m_game;
};

}  // namespace dremasol
