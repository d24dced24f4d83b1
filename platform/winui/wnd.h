// A window object wraps one HWND: bound at WM_NCCREATE through the create parameter and kept in
// GWLP_USERDATA (no global map), unbound at WM_NCDESTROY. Messages reach virtual handlers; what a
// handler leaves to the system goes through Default(). No exception leaves a window procedure.
#pragma once

#include "platform/winui/gdi.h"

#include <windows.h>

#include <string>

class CWnd {
 public:
  // Window creation arguments; the defaults make a visible top-level window of the base class.
  struct tagCreateArgs {
    HWND parent = nullptr;
    const char* title = "";          // GBK
    const wchar_t* className = nullptr;  // NULL: the layer's own class, registered on first use
    DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    DWORD exStyle = 0;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
    UINT controlId = 0;  // child windows only
    HMENU menu = nullptr;  // top-level windows only
  };

  // Class registration arguments; the window procedure is always the layer's own.
  struct tagClassArgs {
    const wchar_t* name = nullptr;
    UINT style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    HCURSOR cursor = nullptr;  // NULL: the arrow
    HICON icon = nullptr;
    HINSTANCE instance = nullptr;  // NULL: the program's module
  };

  CWnd() = default;
  // A window still alive is detached first (no more virtual calls) and then destroyed.
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // True when the class exists afterwards (registering an existing class is no error).
  static bool RegisterWindowClass(const tagClassArgs& args);
  static const wchar_t* DefaultClassName() { return L"WinuiWindow"; }
  // The window object bound to `hwnd`, if it is one of ours (window or dialog).
  static CWnd* FromHandle(HWND hwnd);

  bool Create(const tagCreateArgs& args);
  bool DestroyWindow();

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }
  bool IsWindow() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }

  // GBK text.
  void SetWindowText(const char* text);
  std::string GetWindowText() const;
  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
  void SetDlgItemText(int id, const char* text);
  std::string GetDlgItemText(int id) const;

  BOOL ShowWindow(int how) { return ::ShowWindow(m_hWnd, how); }
  BOOL Invalidate(bool erase = true) { return ::InvalidateRect(m_hWnd, nullptr, erase); }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse) { return ::SetTimer(m_hWnd, id, elapse, nullptr); }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  LRESULT SendMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessageW(m_hWnd, msg, w, l); }
  BOOL PostMessage(UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::PostMessageW(m_hWnd, msg, w, l); }

 protected:
  // The dispatcher: turns a message into a handler call. Override to catch further messages,
  // and end in the base's WindowProc.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // The system's handling of the message being dispatched now.
  LRESULT Default();

  // Return false to stop the creation.
  virtual bool OnCreate(const CREATESTRUCTW& cs);
  virtual void OnPaint(CPaintDC& dc);
  // Return true when the background has been erased.
  virtual bool OnEraseBkgnd(HDC dc);
  virtual void OnLButtonDown(UINT flags, POINT pt);
  virtual void OnLButtonUp(UINT flags, POINT pt);
  virtual void OnLButtonDblClk(UINT flags, POINT pt);
  virtual void OnRButtonDown(UINT flags, POINT pt);
  virtual void OnRButtonUp(UINT flags, POINT pt);
  virtual void OnMouseMove(UINT flags, POINT pt);
  // Return true when the command was handled.
  virtual bool OnCommand(WORD id, WORD code, HWND control);
  // Return true when handled, with the message's answer in `result`.
  virtual bool OnNotify(NMHDR* header, LRESULT& result);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnSize(UINT type, int width, int height);
  virtual void OnClose();
  virtual void OnDestroy();
  // The last call: the HWND is gone. An object that deletes itself does it here.
  virtual void PostNcDestroy() {}
  // An exception reached the window procedure; it stops here.
  virtual void OnException(const char* what);

  // What Default() does: DefWindowProc for windows, "not handled" for dialogs.
  virtual LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);

  // Runs one message through WindowProc with the boundary guard; used by the procedures.
  LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam, bool& defaulted);
  void Attach(HWND hwnd);
  void Detach();

  HWND m_hWnd = nullptr;

 private:
  static LRESULT CALLBACK StaticWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // Defined with the dialogs; here so FromHandle can tell our dialogs from foreign ones.
  static INT_PTR CALLBACK StaticDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  friend class CDialog;

  struct tagCurrent {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool defaulted = false;
  };
  tagCurrent m_current;
};
