#include "cards/shared/card_gesture.h"

#include <algorithm>

namespace cards {

namespace {

// Moves are hit a fixed distance below the row's top, where raised and lowered cards of a hand
// (rise 20) both cover the point; the x is kept on the row so a drag past its end stays on the
// end card.
constexpr int kMoveProbeY = 20;

}  // namespace

void CCardStripGesture::Clear() {
  m_down = m_last = -1;
  m_moved = m_blockMove = m_rangeSelect = false;
}

tagGestureResult CCardStripGesture::OnLButtonDown(int x, int y) {
  tagGestureResult result;
  if (!m_strip.IsSelectable()) return result;
  if (Active()) {
    // A press while a gesture still runs (a lost button-up): the old one ends first.
    result = Cancel();
  }
  const int hit = m_strip.HitTest(x, y);
  if (hit < 0) return result;
  m_down = m_last = hit;
  m_moved = false;
  const bool shot = m_strip.GetItem(WORD(hit))->shot != 0;
  m_blockMove = shot;
  m_rangeSelect = !shot;
  // A restarted gesture keeps the capture it had.
  result.capture = true;
  result.release = false;
  return result;
}

tagGestureResult CCardStripGesture::OnMouseMove(int x, int y) {
  (void)y;
  tagGestureResult result;
  if (!Active()) return result;
  const tagStripPoint origin = m_strip.GetOrigin();
  const tagStripSize size = m_strip.GetExtent();
  const int px = std::clamp(x, origin.x, origin.x + size.cx);
  const int b = m_strip.HitTest(px, origin.y + kMoveProbeY);
  // No card at the probe (a rise above 20): nothing to move to.
  if (b < 0 || b == m_last) return result;
  m_moved = true;
  if (m_blockMove) {
    m_strip.MoveShootBlock(WORD(b));
    result.redraw = true;
  } else if (m_rangeSelect) {
    m_strip.SetDragRange(short(std::min(m_down, b)), short(std::max(m_down, b)));
    result.redraw = true;
  }
  m_last = b;
  return result;
}

tagGestureResult CCardStripGesture::OnLButtonUp(int x, int y) {
  tagGestureResult result;
  if (!Active()) return result;
  result.release = true;
  if (!m_moved) {
    if (m_strip.HitTest(x, y) == m_down) {
      m_strip.ToggleShoot(WORD(m_down));
      result.notify = result.redraw = true;
    }
  } else if (m_rangeSelect) {
    m_strip.ShootRange(WORD(std::min(m_down, m_last)), WORD(std::max(m_down, m_last)));
    result.notify = result.redraw = true;
  } else if (m_blockMove && m_strip.Edition() == StripEdition::Ferrundo) {
    m_strip.SetShootCards(nullptr, 0);
    result.notify = result.redraw = true;
    result.arrange = true;
    result.arrangeMode = STRIP_ARRANGE_KEEP_ORDER;
  }
  Clear();
  return result;
}

tagGestureResult CCardStripGesture::OnLButtonDblClk(int x, int y) {
  (void)x;
  (void)y;
  // The first click's button-up has ended its gesture already; nothing starts here.
  tagGestureResult result;
  if (Active()) result = Cancel();
  return result;
}

tagGestureResult CCardStripGesture::Cancel() {
  tagGestureResult result;
  if (!Active()) return result;
  result.release = true;
  if (m_strip.GetDragStart() != -1 || m_strip.GetDragEnd() != -1) {
    m_strip.SetDragRange(-1, -1);
    result.redraw = true;
  }
  Clear();
  return result;
}

}  // namespace cards
