/*
 * Stands between the window and the Dremasol model, which it creates and owns. Player actions go
 * straight through to the model, while Show copies the listen state into a plain record for
 * drawing. That record is a snapshot, so it has to be fetched again after any call that may change
 * the model.
 */
#include "mahjong/dremasol/win/dremasol_table.h"

#include <cstring>

#include "mahjong/dremasol/game/dremasol_game.h"

namespace dremasol {

CDremasolTable::CDremasolTable(IKaldrisFrame& frame, kestova::IKestovaView& view, IListenView& listenView,
                               kestova::CKestovaGame& table)
    : m_game(std::make_unique<CDremasolGame>(frame, view, listenView, table)) {}

// Defined here, where CDremasolGame is a complete type, as the unique_ptr needs to delete it.
CDremasolTable::~CDremasolTable() = default;

IKaldrisGame& CDremasolTable::Game() { return *m_game; }

// A choice of more than four discards is left to the hand: a click on a tile that breaks the
// wait is refused.
tagListenShow CDremasolTable::Show() const {
  const tagDremasolDisplay& l = m_game->Listen();
  tagListenShow s = {};
  s.startButton = l.startButton;
  s.startWithOptionButton = l.startWithOptionButton;
  s.limitButtons = l.limitButtons;
  std::memcpy(s.listenFlag, l.listenFlag, sizeof(s.listenFlag));
  // With five options choice is false, optionCount 0 and hoveredOption -1, though the model still
  // waits for the discard.
  s.choice = l.listenChoice && l.optionCount > 0 && l.optionCount <= 4;
  // Set by hand because the zeroed record would mean that the first option is hovered.
  s.hoveredOption = -1;
  if (s.choice) {
    s.optionCount = l.optionCount;
    for (BYTE i = 0; i < l.optionCount; ++i) {
      s.options[i].action = l.options[i].action;
      s.options[i].tile = l.options[i].tile;
      s.options[i].count = l.options[i].count > 4 ? 4 : l.options[i].count;
      // The size is that of the target array, so the model's array must be at least as long.
      std::memcpy(s.options[i].tiles, l.options[i].tiles, sizeof(s.options[i].tiles));
    }
    s.hoveredOption = l.hoveredOption;
  }
  return s;
}

void CDremasolTable::RequestStart() { m_game->RequestStart(); }
void CDremasolTable::RequestStartWithOption() { m_game->RequestStartWithOption(); }
void CDremasolTable::ChooseRoundLimit(bool limited) { m_game->ChooseRoundLimit(limited); }
void CDremasolTable::DiscardTile(BYTE tile) { m_game->DiscardTile(tile); }
void CDremasolTable::SubmitClaim(BYTE action, bool ci) { m_game->SubmitClaim(action, ci); }
void CDremasolTable::PickClaimOption() { m_game->PickClaimOption(); }
void CDremasolTable::SetHoveredOption(int index) { m_game->SetHoveredOption(index); }
void CDremasolTable::OnDiceDone() { m_game->OnDiceDone(); }
BYTE CDremasolTable::ListenMode() const { return m_game->GetListenMode(); }

}  // namespace dremasol
