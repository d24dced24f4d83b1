/*
 * Builds the windows that show web pages. A dialog centres itself and places a browser inside its
 * frame when it is initialised, then navigates to the site address plus a fixed path. The
 * community view is instead a tree control covered by a browser; a window subclass keeps the
 * browser at the view's size and turns clicks into a callback. That subclass holds a plain pointer
 * to the view object, so it has to be removed before the object goes.
 */
#include "lobby/web/win/web_windows.h"

#include <commctrl.h>

#include "lobby/web/win/web_dialogs_res.h"

CWebPageDialog::CWebPageDialog(UINT templateId, SIZE dialog, SIZE page, std::string address, HINSTANCE instance)
    : CSkinDialog(templateId, instance), dialog_(dialog), page_(page), address_(std::move(address)) {}

bool CWebPageDialog::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  RECT owner{};
  HWND parent = GetParent(m_hWnd);
  // Without a parent, or if its rectangle cannot be read, the dialog is centred in the desktop's
  // work area.
  if (parent == nullptr || !GetWindowRect(parent, &owner)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &owner, 0);
  // Half of the spare room goes on each side. A 990 by 590 dialog over an owner of 1920 by 1080 at
  // 0,0 lands at x = 465, y = 245.
  const int x = owner.left + (owner.right - owner.left - dialog_.cx) / 2;
  const int y = owner.top + (owner.bottom - owner.top - dialog_.cy) / 2;
  SetWindowPos(m_hWnd, nullptr, x, y, dialog_.cx, dialog_.cy, SWP_NOZORDER);
  const tagEncircleInfo& frame = GetFrameInfo();
  const int left = HasSkinFrame() ? frame.nLBorder : 0, top = HasSkinFrame() ? frame.nTBorder : 0;
  // A RECT holds edges, not a size, so the offsets count in all four values. The 350 by 150 page
  // without a skin frame gets 4, 5, 354, 155.
  const RECT at{left + 4, top + 5, left + 4 + page_.cx, top + 5 + page_.cy};
  if (browser_.Create(m_hWnd, IDC_WEB_PAGE, at)) browser_.Navigate(address_.c_str());
  return true;
}

CCommunityDialog::CCommunityDialog(const char* site, HINSTANCE instance)
    : CWebPageDialog(IDD_COMMUNITY, SIZE{990, 590}, SIZE{980, 550}, std::string(site) + "/personalsettings.asp",
                     instance) {}

CAccountNoticeDialog::CAccountNoticeDialog(const char* site, HINSTANCE instance)
    : CWebPageDialog(IDD_ACCOUNT_NOTICE, SIZE{360, 190}, SIZE{350, 150}, std::string(site) + "/accounts.html",
                     instance) {}

// The browser goes first, then the subclass, so ViewProc cannot run with a dead object. IsWindow
// covers a parent that has already destroyed the view. The tree window itself is not destroyed
// here.
CCommunionView::~CCommunionView() {
  browser_.DestroyBrowser();
  if (hwnd_ != nullptr && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, ViewProc, 1);
}

bool CCommunionView::Create(HWND parent, UINT id, const char* address, std::function<void()> onClick) {
  // Created without WS_VISIBLE and with no size: the owner sizes and shows it later.
  hwnd_ = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_CLIPCHILDREN | TVS_HASBUTTONS | TVS_SHOWSELALWAYS |
                          TVS_TRACKSELECT, 0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                          GetModuleHandleW(nullptr), nullptr);
  if (hwnd_ == nullptr) return false;
  onClick_ = std::move(onClick);
  SendMessageW(hwnd_, TVM_SETITEMHEIGHT, 20, 0);
  SendMessageW(hwnd_, TVM_SETTEXTCOLOR, 0, RGB(0, 0, 0));
  SendMessageW(hwnd_, TVM_SETBKCOLOR, 0, RGB(255, 255, 255));
  // ViewProc and the id 1 together name this subclass, and the destructor must pass the same pair
  // to remove it. The callback is stored beforehand, so it is ready for the first click.
  SetWindowSubclass(hwnd_, ViewProc, 1, reinterpret_cast<DWORD_PTR>(this));
  // A browser that cannot be created does not fail the call; the view then stays without a page.
  if (browser_.Create(hwnd_, IDC_WEB_PAGE, RECT{0, 0, 0, 0})) browser_.Navigate(address);
  return true;
}

LRESULT CALLBACK CCommunionView::ViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
  auto* view = reinterpret_cast<CCommunionView*>(self);
  switch (msg) {
    // The low and high words are the new client width and height. The message still goes on to the
    // tree control.
    case WM_SIZE:
      view->browser_.MoveWindow(0, 0, LOWORD(lParam), HIWORD(lParam));
      break;
    case WM_LBUTTONDOWN:
      // Returning here keeps the click from the tree, so it selects nothing. An empty callback is
      // skipped, since calling it would throw.
      if (view->onClick_) view->onClick_();
      return 0;
    default:
      break;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}
