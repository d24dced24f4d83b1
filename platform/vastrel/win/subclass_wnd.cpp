/*
 * Puts an object in front of an existing window's procedure with the common controls' subclass
 * functions. ControlProc finds the object through the subclass data, stores the message in
 * m_current and calls WindowProc, from which Default passes it on to the control. WatchParent adds
 * a second subclass on the parent, whose ParentProc offers the control's own messages to
 * OnParentMessage before the parent sees them. Both are undone by Detach, or at WM_NCDESTROY when
 * a window goes first.
 */
#include "platform/vastrel/win/subclass_wnd.h"

#include <commctrl.h>

namespace {
// One id for the control subclass; the parent subclasses are told apart by the object.
constexpr UINT_PTR kControlSubclassId = 0x5653;
}

CSubclassWnd::~CSubclassWnd() { Detach(); }

bool CSubclassWnd::Attach(HWND hwnd) {
  if (hwnd == nullptr || m_hWnd != nullptr || !::IsWindow(hwnd)) return false;
  // Setting the same procedure and id again would only replace the stored object pointer, and the
  // first object would stop getting messages.
  if (FromHandle(hwnd) != nullptr) return false;  // one object per control
  if (!SetWindowSubclass(hwnd, &CSubclassWnd::ControlProc, kControlSubclassId, reinterpret_cast<DWORD_PTR>(this)))
    return false;
  m_hWnd = hwnd;
  // Comes last, so an override can already use m_hWnd, which WatchParent needs.
  OnAttached();
  return true;
}

void CSubclassWnd::Detach() {
  if (m_parent != nullptr) {
    RemoveWindowSubclass(m_parent, &CSubclassWnd::ParentProc, reinterpret_cast<UINT_PTR>(this));
    m_parent = nullptr;
  }
  if (m_hWnd != nullptr) {
    RemoveWindowSubclass(m_hWnd, &CSubclassWnd::ControlProc, kControlSubclassId);
    m_hWnd = nullptr;
  }
}

CSubclassWnd* CSubclassWnd::FromHandle(HWND hwnd) {
  DWORD_PTR data = 0;
  if (hwnd == nullptr || !GetWindowSubclass(hwnd, &CSubclassWnd::ControlProc, kControlSubclassId, &data)) return nullptr;
  return reinterpret_cast<CSubclassWnd*>(data);
}

void CSubclassWnd::WatchParent() {
  if (m_hWnd == nullptr || m_parent != nullptr) return;
  HWND parent = ::GetParent(m_hWnd);
  if (parent == nullptr) return;
  if (SetWindowSubclass(parent, &CSubclassWnd::ParentProc, reinterpret_cast<UINT_PTR>(this),
                        reinterpret_cast<DWORD_PTR>(this)))
    m_parent = parent;
}

LRESULT CSubclassWnd::WindowProc(UINT, WPARAM, LPARAM) { return Default(); }

LRESULT CSubclassWnd::Default() {
  return DefSubclassProc(m_hWnd, m_current.msg, m_current.wParam, m_current.lParam);
}

bool CSubclassWnd::OnParentMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

bool CSubclassWnd::IsForMe(UINT msg, WPARAM, LPARAM lParam) const {
  switch (msg) {
    case WM_DRAWITEM:
      return reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem == m_hWnd;
    case WM_MEASUREITEM: {
      const auto* mis = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
      // WM_MEASUREITEM carries no window handle, so the control id decides; menu items are shut
      // out because they are not controls.
      return mis->CtlType != ODT_MENU && static_cast<int>(mis->CtlID) == GetDlgCtrlID(m_hWnd);
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<HWND>(lParam) == m_hWnd;
    default:
      return false;
  }
}

LRESULT CALLBACK CSubclassWnd::ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR data) {
  auto* self = reinterpret_cast<CSubclassWnd*>(data);
  if (msg == WM_NCDESTROY) {
    // This is the window's last message: the object is detached first and the message passed on,
    // so WindowProc does not see it.
    if (self != nullptr && self->m_hWnd == hwnd) self->Detach();
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  if (self == nullptr || self->m_hWnd != hwnd) return DefSubclassProc(hwnd, msg, wParam, lParam);
  // Messages nest: handling WM_PAINT may send WM_GETFONT to the same control, so the outer message
  // is put back afterwards for its own Default call.
  const tagCurrent saved = self->m_current;
  self->m_current = tagCurrent{msg, wParam, lParam};
  LRESULT result = 0;
  // A C++ exception must not unwind through the system code that calls this procedure; the message
  // is then answered with 0.
  try {
    result = self->WindowProc(msg, wParam, lParam);
  } catch (...) {
    OutputDebugStringA("vastrel: exception stopped at a control's procedure\n");
    result = 0;
  }
  self->m_current = saved;
  return result;
}

LRESULT CALLBACK CSubclassWnd::ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                          DWORD_PTR data) {
  auto* self = reinterpret_cast<CSubclassWnd*>(data);
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, &CSubclassWnd::ParentProc, id);
    // Forgotten here, so a later Detach leaves the dead window alone.
    if (self != nullptr && self->m_parent == hwnd) self->m_parent = nullptr;
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  if (self != nullptr && self->m_hWnd != nullptr && self->IsForMe(msg, wParam, lParam)) {
    LRESULT result = 0;
    bool handled = false;
    try {
      handled = self->OnParentMessage(msg, wParam, lParam, result);
    } catch (...) {
      handled = false;
    }
    // The subclass stands in front of the parent's window procedure (a dialog's too), so its
    // answer is what the sender reads.
    if (handled) return result;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}
