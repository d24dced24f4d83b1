// A window object over a control that something else created (a dialog template, another
// class): the control is subclassed, not re-created, and its messages reach WindowProc. The
// messages a control's parent receives on its behalf (drawing, measuring, colours) come back
// to the control through OnParentMessage, so skinned controls work in any parent window.
#pragma once

#include <windows.h>

class CSubclassWnd {
 public:
  CSubclassWnd() = default;
  // Still attached: the subclass is removed (the window itself stays).
  virtual ~CSubclassWnd();
  CSubclassWnd(const CSubclassWnd&) = delete;
  CSubclassWnd& operator=(const CSubclassWnd&) = delete;

  // False for no window or when this object already has one.
  bool Attach(HWND hwnd);
  void Detach();

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  // The object attached to `hwnd` through this class, if any.
  static CSubclassWnd* FromHandle(HWND hwnd);

  BOOL Invalidate(bool erase = false) { return m_hWnd ? ::InvalidateRect(m_hWnd, nullptr, erase) : FALSE; }
  BOOL EnableWindow(bool enable) { return m_hWnd ? ::EnableWindow(m_hWnd, enable) : FALSE; }

 protected:
  // Everything not handled ends in Default().
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Default();
  // Called once the control is attached (style changes, parent watch).
  virtual void OnAttached() {}
  // A message the parent got for this control: WM_DRAWITEM, WM_MEASUREITEM and WM_CTLCOLOR*.
  // Return true with the answer in `result` when handled.
  virtual bool OnParentMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Starts routing the parent's messages for this control to OnParentMessage.
  void WatchParent();

  HWND m_hWnd = nullptr;

 private:
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
  static LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
  bool IsForMe(UINT msg, WPARAM wParam, LPARAM lParam) const;

  HWND m_parent = nullptr;
  struct tagCurrent {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  } m_current;
};
