// A splitter bar between two panes. Dragging it moves it within its range and tells the sink
// where it ended; a click on its button picture (without a drag) is told as a button press.
#pragma once

#include <windows.h>

#include "platform/vastrel/win/skin_image.h"
#include "platform/winui/wnd.h"

class CSkinSplitter;

class ISplitterSink {
 public:
  virtual ~ISplitterSink() = default;
  virtual void OnSplitterButton(CSkinSplitter* splitter) = 0;
  // `position` is the splitter's new left edge (vertical) or top edge (horizontal) in the parent.
  virtual void OnSplitterEvent(CSkinSplitter* splitter, UINT controlId, int position) = 0;
};

class CSkinSplitter : public CWnd {
 public:
  // A vertical splitter divides left from right and moves sideways.
  bool Create(HWND parent, UINT controlId, bool vertical, const RECT& rect);
  void SetSplitterSink(ISplitterSink* sink) { m_sink = sink; }
  // The range its leading edge may take (in the parent's coordinates).
  void SetSplitterRange(int minimum, int maximum);
  // The picture of its button (NULL instance: the skin's module); 0 takes the button away.
  bool SetButtonImage(UINT resourceId, HINSTANCE instance);
  const CSkinImage& ButtonImage() const { return m_button; }
  // Where the button lies in the splitter's client area (empty without a button).
  RECT ButtonRect() const;
  // The leading edge a drag to `requested` ends at.
  int ClampPosition(int requested) const;

 protected:
  void OnPaint(CPaintDC& dc) override;
  bool OnEraseBkgnd(HDC dc) override;
  void OnLButtonDown(UINT flags, POINT pt) override;
  void OnMouseMove(UINT flags, POINT pt) override;
  void OnLButtonUp(UINT flags, POINT pt) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  int LeadingEdge() const;

  ISplitterSink* m_sink = nullptr;
  bool m_vertical = true;
  int m_min = 0;
  int m_max = 0x7FFFFFFF;
  bool m_dragging = false;
  bool m_moved = false;
  POINT m_start{};
  int m_startEdge = 0;
  CSkinImage m_button;
  CSkinImage m_bar;
};
