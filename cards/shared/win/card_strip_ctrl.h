// The card row as the game views of Dove and Ferrundo use it: the row of card_strip.h with the
// program's card bitmap, drawn into the view's drawing context (the row is no window), the hand
// cursor over its cards, and the own hand's mouse gestures with the capture they need.
#pragma once

#include "cards/shared/card_gesture.h"
#include "cards/shared/win/card_pictures.h"
#include "cards/shared/card_strip.h"

#include <windows.h>

namespace cards {

// Resources of the programs' modules.
constexpr UINT DDZ_IDB_CARDS = 148;
constexpr UINT DDZ_IDB_CARDS_SMALL = 149;  // in the file, loaded by no row
constexpr UINT DDZ_IDC_CARD_HAND = 147;
constexpr UINT FER_IDB_CARDS = 132;
constexpr UINT FER_IDB_CARDS_SMALL = 193;
constexpr UINT FER_IDC_CARD_HAND = 134;
constexpr const wchar_t* CARD_SELECT_PNG = L"CARD_SELECT";

class CCardStripCtrl : public CCardStrip {
 public:
  // Loads the edition's card bitmap from `module` (the program's instance) and takes the cell
  // size from it.
  CCardStripCtrl(StripEdition edition, HINSTANCE module);
  ~CCardStripCtrl() override;

  bool IsLoaded() const { return !m_cards.IsNull(); }
  const CCardBitmap& Pictures() const { return m_cards; }

  // Ferrundo: switches between the normal and the small bitmap (spacing and rise return to
  // their defaults). Dove has one size: false, nothing changes.
  bool SetSmallCards(bool small);

  // Draws the row at its origin: every item but gaps, faces or backs, and the selection overlay
  // over the items of the drag range.
  void Draw(HDC dc);
  // Over a card of a selectable row: the hand cursor is set and true returned.
  bool UpdateCursor(POINT point);

  // The view's mouse messages for the own hand (client coordinates of `owner`, which takes the
  // capture during a gesture). The caller redraws and tells the dialog as the result says.
  tagGestureResult OnLButtonDown(HWND owner, POINT point);
  tagGestureResult OnMouseMove(POINT point);
  tagGestureResult OnLButtonUp(POINT point);
  tagGestureResult OnLButtonDblClk(POINT point);
  // WM_CAPTURECHANGED: a gesture that loses the mouse ends.
  tagGestureResult OnCaptureChanged();
  const CCardStripGesture& Gesture() const { return m_gesture; }

 private:
  bool LoadCards(UINT resourceId);
  void Apply(const tagGestureResult& result);

  HINSTANCE m_module;
  CCardBitmap m_cards;
  CAlphaPicture m_overlay;
  bool m_overlayTried = false;
  HCURSOR m_cursor = nullptr;
  HWND m_captureOwner = nullptr;
  CCardStripGesture m_gesture;
};

}  // namespace cards
