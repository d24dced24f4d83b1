/*
 * Connects each HWND to its C++ object and carries messages from the system to that object's
 * virtual handlers. Create passes the object as the create parameter, StaticWindowProc binds it at
 * WM_NCCREATE, and from then on Dispatch runs WindowProc inside an exception guard. The message
 * being handled is kept in m_current, where Default finds it, so Default has meaning only during a
 * dispatch. Callers work with GBK text while the window API is given wide text.
 */
#include "platform/winui/wnd.h"

#include "platform/winui/text.h"

#include <windowsx.h>

#include <exception>
#include <vector>

namespace {

// The module holding this code, for the layer's own window class.
HINSTANCE ProgramInstance() { return GetModuleHandleW(nullptr); }

// The length reported for a window can be larger than its real text, so the string is cut to the
// number of characters actually copied, not to n. A null handle or a zero length gives an empty
// string.
std::string TextOf(HWND hwnd) {
  if (hwnd == nullptr) return {};
  const int n = GetWindowTextLengthW(hwnd);
  if (n <= 0) return {};
  std::vector<wchar_t> buffer(static_cast<std::size_t>(n) + 1);
  const int got = GetWindowTextW(hwnd, buffer.data(), n + 1);
  return winui::WideToGbk(std::wstring_view(buffer.data(), got > 0 ? static_cast<std::size_t>(got) : 0));
}

}  // namespace

CWnd::~CWnd() {
  if (m_hWnd != nullptr) {
    // Detach clears m_hWnd, so the handle is copied first. StaticWindowProc then finds no object
    // for the messages sent during the destruction and hands them to DefWindowProcW.
    HWND hwnd = m_hWnd;
    Detach();  // the derived part is already gone: no virtual calls from here on
    ::DestroyWindow(hwnd);
  }
}

bool CWnd::RegisterWindowClass(const tagClassArgs& args) {
  if (args.name == nullptr) return false;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = args.style;
  wc.lpfnWndProc = &CWnd::StaticWindowProc;
  wc.hInstance = args.instance ? args.instance : ProgramInstance();
  wc.hCursor = args.cursor ? args.cursor : LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hIcon = args.icon;
  wc.hbrBackground = args.background;
  wc.lpszClassName = args.name;
  if (RegisterClassExW(&wc) != 0) return true;
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  // Only our procedures store an object here; a foreign window's user data is not ours to read.
  const bool ours = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == &CWnd::StaticWindowProc ||
                    reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC)) == &CWnd::StaticDialogProc;
  if (!ours) return nullptr;
  return reinterpret_cast<CWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

bool CWnd::Create(const tagCreateArgs& args) {
  if (m_hWnd != nullptr) return false;
  const wchar_t* className = args.className;
  if (className == nullptr) {
    tagClassArgs cls;
    cls.name = DefaultClassName();
    if (!RegisterWindowClass(cls)) return false;
    className = cls.name;
  }
  const std::wstring title = winui::GbkToWide(args.title ? args.title : "");
  // CreateWindowExW has one parameter for both: with WS_CHILD it is read as the control id,
  // otherwise as a menu handle.
  HMENU menu = (args.style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(args.controlId)) : args.menu;
  HWND hwnd = CreateWindowExW(args.exStyle, className, title.c_str(), args.style, args.x, args.y, args.width,
                              args.height, args.parent, menu, ProgramInstance(), this);
  // Attach has set m_hWnd during the call. When OnCreate returns false, WindowProc answers -1, the
  // system destroys the window and the handle here is null.
  return hwnd != nullptr && m_hWnd == hwnd;
}

bool CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return false;
  // WM_NCDESTROY arrives inside this call and may end in PostNcDestroy deleting the object, so no
  // member may be used after it.
  return ::DestroyWindow(m_hWnd) != FALSE;
}

void CWnd::SetWindowText(const char* text) { ::SetWindowTextW(m_hWnd, winui::GbkToWide(text ? text : "").c_str()); }

std::string CWnd::GetWindowText() const { return TextOf(m_hWnd); }

void CWnd::SetDlgItemText(int id, const char* text) {
  ::SetDlgItemTextW(m_hWnd, id, winui::GbkToWide(text ? text : "").c_str());
}

std::string CWnd::GetDlgItemText(int id) const { return TextOf(::GetDlgItem(m_hWnd, id)); }

void CWnd::Attach(HWND hwnd) {
  m_hWnd = hwnd;
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void CWnd::Detach() {
  if (m_hWnd != nullptr) SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
  m_hWnd = nullptr;
}

LRESULT CWnd::Default() {
  m_current.defaulted = true;
  return DefaultProc(m_current.msg, m_current.wParam, m_current.lParam);
}

LRESULT CWnd::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(m_hWnd, msg, wParam, lParam);
}

LRESULT CWnd::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam, bool& defaulted) {
  const tagCurrent saved = m_current;  // messages nest (SendMessage from a handler)
  m_current = tagCurrent{msg, wParam, lParam, false};
  LRESULT result = 0;
  try {
    result = WindowProc(msg, wParam, lParam);
  } catch (const std::exception& e) {
    OnException(e.what());
    result = 0;
  } catch (...) {
    OnException("unknown exception");
    result = 0;
  }
  // Read before the restore, which brings back the outer message's flag. Without the restore, a
  // WM_COMMAND handler that caused a nested WM_SIZE would have Default send WM_SIZE to the system
  // in place of its own message.
  defaulted = m_current.defaulted;
  m_current = saved;
  return result;
}

void CWnd::OnException(const char* what) {
  OutputDebugStringA("winui: exception stopped at the window procedure: ");
  OutputDebugStringA(what ? what : "");
  OutputDebugStringA("\n");
}

LRESULT CALLBACK CWnd::StaticWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CWnd* self = reinterpret_cast<CWnd*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self == nullptr && msg == WM_NCCREATE) {
    const CREATESTRUCTW* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    self = static_cast<CWnd*>(cs->lpCreateParams);
    if (self != nullptr) self->Attach(hwnd);
  }
  if (self == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);  // before WM_NCCREATE, after detach
  bool defaulted = false;
  const LRESULT result = self->Dispatch(msg, wParam, lParam, defaulted);
  // The object is released only after Dispatch, which still writes m_current on its way out.
  // Detach comes first so that a PostNcDestroy that deletes the object meets a null m_hWnd in the
  // destructor; self must not be used after that call.
  if (msg == WM_NCDESTROY) {
    self->Detach();
    self->PostNcDestroy();
  }
  return result;
}

LRESULT CWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The signed macros keep positions left of or above the client area negative while the mouse is
  // captured: a low word of 0xFFFB gives -5, where LOWORD would give 65531. For messages other
  // than the mouse ones pt and keys are computed but not used.
  const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const UINT keys = static_cast<UINT>(wParam);
  switch (msg) {
    case WM_CREATE:
      return OnCreate(*reinterpret_cast<const CREATESTRUCTW*>(lParam)) ? 0 : -1;
    case WM_PAINT: {
      CPaintDC dc(m_hWnd);
      OnPaint(dc);
      return 0;
    }
    case WM_ERASEBKGND:
      return OnEraseBkgnd(reinterpret_cast<HDC>(wParam)) ? 1 : 0;
    case WM_LBUTTONDOWN: OnLButtonDown(keys, pt); return 0;
    case WM_LBUTTONUP: OnLButtonUp(keys, pt); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(keys, pt); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(keys, pt); return 0;
    case WM_RBUTTONUP: OnRButtonUp(keys, pt); return 0;
    case WM_MOUSEMOVE: OnMouseMove(keys, pt); return 0;
    case WM_COMMAND:
      if (OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam))) return 0;
      return Default();
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (OnNotify(reinterpret_cast<NMHDR*>(lParam), result)) return result;
      return Default();
    }
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); return 0;
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    default:
      return Default();
  }
}

bool CWnd::OnCreate(const CREATESTRUCTW&) { return true; }
void CWnd::OnPaint(CPaintDC&) {}
bool CWnd::OnEraseBkgnd(HDC) { return Default() != 0; }
void CWnd::OnLButtonDown(UINT, POINT) { Default(); }
void CWnd::OnLButtonUp(UINT, POINT) { Default(); }
void CWnd::OnLButtonDblClk(UINT, POINT) { Default(); }
void CWnd::OnRButtonDown(UINT, POINT) { Default(); }
void CWnd::OnRButtonUp(UINT, POINT) { Default(); }
void CWnd::OnMouseMove(UINT, POINT) { Default(); }
bool CWnd::OnCommand(WORD, WORD, HWND) { return false; }
bool CWnd::OnNotify(NMHDR*, LRESULT&) { return false; }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
// DefWindowProcW destroys the window on WM_CLOSE, so an override that does not call Default keeps
// it open.
void CWnd::OnClose() { Default(); }
void CWnd::OnDestroy() { Default(); }
