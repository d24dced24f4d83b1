#include "platform/winui/window_tap.h"

#include <vector>

namespace winui {

namespace {

struct tagTapEntry {
  HWND hwnd;
  WNDPROC previous;
  CWindowTap::Handler handler;  // null once the tap let go of a window it could not unhook
  void* context;
  CWindowTap* owner;
};

// The taps of this process's windows: a few at most, used on their windows' threads.
std::vector<tagTapEntry>& Taps() {
  static std::vector<tagTapEntry> taps;
  return taps;
}

tagTapEntry* FindTap(HWND hwnd) {
  for (tagTapEntry& entry : Taps())
    if (entry.hwnd == hwnd) return &entry;
  return nullptr;
}

void EraseTap(HWND hwnd) {
  std::vector<tagTapEntry>& taps = Taps();
  for (auto it = taps.begin(); it != taps.end(); ++it)
    if (it->hwnd == hwnd) {
      taps.erase(it);
      return;
    }
}

}  // namespace

bool CWindowTap::Attach(HWND hwnd, Handler handler, void* context) {
  if (m_hWnd != nullptr || hwnd == nullptr || handler == nullptr || !::IsWindow(hwnd)) return false;
  if (::GetWindowThreadProcessId(hwnd, nullptr) != ::GetCurrentThreadId()) return false;
  if (tagTapEntry* old = FindTap(hwnd)) {
    // A tap still passing messages on: the window's procedure is still ours, take it over.
    if (old->handler != nullptr ||
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) != &CWindowTap::TapProc)
      return false;
    old->handler = handler;
    old->context = context;
    old->owner = this;
    m_hWnd = hwnd;
    return true;
  }
  // Listed first, so that messages the swap itself sends find the entry.
  Taps().push_back({hwnd, nullptr, nullptr, nullptr, nullptr});
  ::SetLastError(0);
  const LONG_PTR previous =
      ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWindowTap::TapProc));
  if (previous == 0 && ::GetLastError() != 0) {
    EraseTap(hwnd);
    return false;
  }
  tagTapEntry* entry = FindTap(hwnd);
  entry->previous = reinterpret_cast<WNDPROC>(previous);
  entry->handler = handler;
  entry->context = context;
  entry->owner = this;
  m_hWnd = hwnd;
  return true;
}

void CWindowTap::Detach() {
  if (m_hWnd == nullptr) return;
  const HWND hwnd = m_hWnd;
  m_hWnd = nullptr;
  tagTapEntry* entry = FindTap(hwnd);
  if (entry == nullptr || entry->owner != this) return;  // the window has ended
  if (::IsWindow(hwnd) &&
      reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC)) == &CWindowTap::TapProc) {
    ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entry->previous));
    EraseTap(hwnd);
    return;
  }
  // Someone subclassed the window after us: unhooking would cut them off.
  entry->handler = nullptr;
  entry->context = nullptr;
  entry->owner = nullptr;
}

LRESULT CALLBACK CWindowTap::TapProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  tagTapEntry* entry = FindTap(hwnd);
  if (entry == nullptr || entry->previous == nullptr) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  // Copied: the handler may detach the tap, which forgets the entry.
  const WNDPROC previous = entry->previous;
  if (entry->handler != nullptr) {
    LRESULT result = 0;
    if (entry->handler(entry->context, hwnd, msg, wParam, lParam, &result)) return result;
  }
  // The window's last message: nothing of it is left to forget later.
  if (msg == WM_NCDESTROY) EraseTap(hwnd);
  return ::CallWindowProcW(previous, hwnd, msg, wParam, lParam);
}

}  // namespace winui
