/*
 * Hosts the system's browser control through ATL functions looked up at run time, with a plain
 * child window as the fallback. Create tries CreateEngine first and makes the plain pane only when
 * that fails. Either way m_pane holds the window, while m_browser is set only with an engine and
 * is what Navigate tests. DestroyBrowser releases the control before destroying its window and
 * clears both pointers, after which Create may be called again.
 */
#include "platform/orvane/win/web_browser.h"

#include <exdisp.h>
#include <ole2.h>

#include <cstring>

#include "platform/winui/text.h"

namespace {

constexpr wchar_t kPaneClass[] = L"OrvaneWebPane";

using AtlAxWinInitProc = BOOL(WINAPI*)();
using AtlAxGetControlProc = HRESULT(WINAPI*)(HWND, IUnknown**);

// The control host of the system's ATL library, found once; none when the library is missing.
struct tagAxHost {
  AtlAxWinInitProc init = nullptr;
  AtlAxGetControlProc getControl = nullptr;
  bool ready = false;
};

// The static is initialised once per process, so a failed load or a failed AtlAxWinInit is
// remembered and not tried again. The library stays loaded because the stored function pointers
// lead into it.
const tagAxHost& AxHost() {
  static tagAxHost host = [] {
    tagAxHost h;
    HMODULE atl = LoadLibraryW(L"atl.dll");
    if (atl == nullptr) return h;
    h.init = reinterpret_cast<AtlAxWinInitProc>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxWinInit")));
    h.getControl =
        reinterpret_cast<AtlAxGetControlProc>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxGetControl")));
    h.ready = h.init != nullptr && h.getControl != nullptr && h.init() != FALSE;
    return h;
  }();
  return host;
}

LRESULT CALLBACK PaneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

bool RegisterPane() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PaneProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kPaneClass;
  // A second pane finds the class already registered, which counts as success.
  return RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool StartsWith(const char* text, const char* prefix) {
  return _strnicmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

CWebBrowser::~CWebBrowser() { DestroyBrowser(); }

bool CWebBrowser::IsWebAddress(const char* address) {
  if (address == nullptr || address[0] == '\0' || std::strlen(address) > 2048) return false;
  // Control characters such as CR and LF are refused anywhere in the address. Bytes from 0x80 up
  // pass, since GBK text uses them; without the unsigned cast they could compare as negative and
  // fall below 0x20.
  for (const char* p = address; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F) return false;
  }
  return StartsWith(address, "http://") || StartsWith(address, "https://") || StartsWith(address, "about:");
}

bool CWebBrowser::CreateEngine(UINT controlId, const RECT& rect, DWORD style) {
  const tagAxHost& host = AxHost();
  if (!host.ready) return false;
  // AtlAxWin is the window class that AtlAxWinInit registers; it creates the control named by the
  // window text, here a ProgID.
  HWND window = CreateWindowExW(0, L"AtlAxWin", L"Shell.Explorer.2", style | WS_CLIPCHILDREN, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, m_parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId)), GetModuleHandleW(nullptr),
                                nullptr);
  if (window == nullptr) return false;
  IUnknown* control = nullptr;
  IWebBrowser2* browser = nullptr;
  // AtlAxGetControl hands out one reference and QueryInterface a second. The first is released at
  // once; the second is kept in m_browser until DestroyBrowser.
  if (SUCCEEDED(host.getControl(window, &control)) && control != nullptr) {
    control->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser));
    control->Release();
  }
  // The host window can exist without a usable control. It is destroyed here so that Create can
  // put the plain pane in its place under the same control id.
  if (browser == nullptr) {
    ::DestroyWindow(window);
    return false;
  }
  browser->put_Silent(VARIANT_TRUE);  // script errors and prompts of pages never reach the user
  m_pane = window;
  m_ownPane = false;
  m_browser = browser;
  return true;
}

bool CWebBrowser::Create(HWND parent, UINT controlId, const RECT& rect, DWORD style) {
  if (m_pane != nullptr || parent == nullptr) return false;
  m_parent = parent;
  if (CreateEngine(controlId, rect, style)) return true;
  if (!RegisterPane()) return false;
  m_pane = CreateWindowExW(0, kPaneClass, L"", style, rect.left, rect.top, rect.right - rect.left,
                           rect.bottom - rect.top, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(controlId)),
                           GetModuleHandleW(nullptr), nullptr);
  m_ownPane = m_pane != nullptr;
  return m_pane != nullptr;
}

void CWebBrowser::DestroyBrowser() {
  if (m_browser != nullptr) {
    m_browser->Stop();
    m_browser->Release();
    m_browser = nullptr;
  }
  // Destroying the parent also destroys its children, so the pane may already be gone by now.
  if (m_pane != nullptr && IsWindow(m_pane)) ::DestroyWindow(m_pane);
  m_pane = nullptr;
  m_ownPane = false;
}

bool CWebBrowser::Navigate(const char* address) {
  if (m_browser == nullptr || !IsWebAddress(address)) return false;
  const std::wstring wide = winui::GbkToWide(address);
  BSTR url = SysAllocString(wide.c_str());
  if (url == nullptr) return false;
  VARIANT empty;
  VariantInit(&empty);
  const HRESULT hr = m_browser->Navigate(url, &empty, &empty, &empty, &empty);
  SysFreeString(url);
  if (FAILED(hr)) return false;
  // Reached when the engine accepts the request, which does not mean the page has loaded. A
  // refused address leaves the earlier location in place.
  m_location = address;
  return true;
}

bool CWebBrowser::MoveWindow(int x, int y, int cx, int cy) {
  return m_pane != nullptr && ::MoveWindow(m_pane, x, y, cx, cy, TRUE) != FALSE;
}

void CWebBrowser::ShowWindow(int how) {
  if (m_pane != nullptr) ::ShowWindow(m_pane, how);
}

void CHtmlBrower::EnableBrowser(bool enable) {
  m_enabled = enable;
  if (GetSafeHwnd() != nullptr) EnableWindow(GetSafeHwnd(), enable);
}
