// The dice thrown before the deal: a child of the game view that rolls one frame a timer tick
// and then tells its target window the throw is over. The second's wait after the last frame is
// a timer too, so the window thread never sleeps.
#pragma once

#include <windows.h>

#include "mahjong/shared/table_widgets.h"
#include "platform/vastrel/win/skin_image.h"
#include "platform/winui/wnd.h"

class CDiceWnd : public CWnd {
 public:
  static constexpr UINT kPauseMs = 1000;

  explicit CDiceWnd(mahjong::enRuleSet program = mahjong::RULES_KESTOVA) : m_program(program), m_roll(program) {}

  bool Create(HWND parent, int x, int y, HINSTANCE pictures);
  void SetTarget(HWND target) { m_target = target; }
  void SetCentre(int x, int y) { m_centreX = x; m_centreY = y; }
  // Kestova and Dremasol: one throw (first die high byte); Bortelan: two throws.
  void StartDice(WORD first, WORD second, UINT interval);
  // A game message came while the dice roll: the notices not yet given are sent at once.
  void AbortDice();

  const mahjong::CDiceRoll& Roll() const { return m_roll; }
  int PaintCount() const { return m_paints; }
  // Paints the window as it looks now into `dc` (tests read it back).
  void Render(HDC dc);

 protected:
  bool OnCreate(const CREATESTRUCTW& cs) override;
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC) override { return true; }
  void OnTimer(UINT_PTR id) override;

 private:
  void Notify(mahjong::enDiceNotice notice, bool send);
  const CSkinImage* Strip(WORD id);

  mahjong::enRuleSet m_program;
  mahjong::CDiceRoll m_roll;
  HINSTANCE m_pictures = nullptr;
  HWND m_target = nullptr;
  int m_centreX = 0, m_centreY = 0;
  UINT m_interval = 200;
  CSkinImage m_background;
  CSkinImage m_strips[12];  // bitmaps 197-208, loaded when a throw needs them
  int m_paints = 0;
};
