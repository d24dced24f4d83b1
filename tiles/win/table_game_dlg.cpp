/*
 * Runs the main window of a networked tile-matching game: a board on the left, a side panel with
 * chat and user list on the right, and a loaded kernel component that talks to the server. Kernel
 * events enter through CSink and go to m_model; the model answers through CKernelFrame for
 * network, sound and settings, and through the dialog's shell methods for what is shown. Button
 * clicks travel from the panel to OnPanelCommand, then to the model or the board. OnInitDialog
 * creates both windows before it starts the kernel, because kernel events write into them.
 * CloseFrame takes the chat output back from the kernel before the window goes, and the destructor
 * unloads the component afterwards.
 */
#include "tiles/win/table_game_dlg.h"

#include <commdlg.h>
#include <shellapi.h>
#include <mmsystem.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/win/wave_device.h"
#include "tiles/core/tile_board.h"
#include "tiles/win/quivane_res.h"

namespace tiles {

namespace {

// {F8737AD8-139E-42B8-AB81-5922DB0B861A}
constexpr GUID IID_IChatOutput = {0xF8737AD8, 0x139E, 0x42B8, {0xAB, 0x81, 0x59, 0x22, 0xDB, 0x0B, 0x86, 0x1A}};
constexpr DWORD VER_GAME_KERNEL_WANTED = 0x08050100;

// Game text is held as code page 936 bytes and turned into UTF-16 here for drawing, so narrow
// literals passed in must be in that code page too. One output unit per input byte is enough room:
// a two-byte character gives a buffer of 3, n is 2 with the terminator, and the result has length
// 1. A failed conversion gives an empty string; a null pointer is not accepted.
std::wstring Wide(const char* gbk) {
  std::wstring out(std::strlen(gbk) + 1, L'\0');
  const int n = MultiByteToWideChar(936, 0, gbk, -1, out.data(), int(out.size()));
  out.resize(n > 0 ? std::size_t(n - 1) : 0);
  return out;
}

// The name sits in a fixed array that may be full to its last byte, so the length is bounded by
// the array and not by a terminator.
std::string Name(const tagUserData& user) {
  return std::string(user.szUserName, strnlen(user.szUserName, sizeof(user.szUserName)));
}

// The background mode is left to the caller; OnPaint sets it to TRANSPARENT first, or the text
// would stand in filled boxes. The text colour stays changed in the DC afterwards.
void TextAt(HDC dc, int x, int y, const std::string& text, COLORREF colour) {
  SetTextColor(dc, colour);
  const std::wstring w = Wide(text.c_str());
  TextOutW(dc, x, y, w.c_str(), int(w.size()));
}

// A GIF (or any picture GDI+ reads) as a bitmap; null when it is not there or not a picture.
HBITMAP LoadPictureFile(const std::wstring& path) {
  // GDI+ is started by the first picture asked for; a non-zero token marks it as running for later
  // calls.
  static ULONG_PTR token = 0;
  if (token == 0) {
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return nullptr;
  }
  Gdiplus::GpBitmap* bitmap = nullptr;
  if (Gdiplus::DllExports::GdipCreateBitmapFromFile(path.c_str(), &bitmap) != Gdiplus::Ok || bitmap == nullptr)
    return nullptr;
  HBITMAP out = nullptr;
  // The HBITMAP is a copy independent of the GDI+ object, which can therefore be disposed at once.
  // The caller owns the result and frees it with DeleteObject.
  if (Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(bitmap, &out, 0) != Gdiplus::Ok) out = nullptr;
  Gdiplus::DllExports::GdipDisposeImage(bitmap);
  return out;
}

// Keeps the trailing backslash so that a relative path can be appended directly. A path that does
// not fit in MAX_PATH gives an empty string, and file names then resolve against the current
// directory.
std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n < MAX_PATH ? n : 0);
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

// The settings file stands beside the program under the same name: C:\Games\play.exe gives
// C:\Games\play.ini.
std::string IniPath() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  const std::size_t dot = p.find_last_of('.');
  return (dot == std::string::npos ? p : p.substr(0, dot)) + ".ini";
}

}  // namespace

// ---- the side panel ----

bool CSidePanel::Create(CTableGameDlg& owner, HWND parent, int height) {
  m_owner = &owner;
  tagClassArgs cls;
  cls.name = L"QuivanePanel";
  // No background brush: OnPaint covers the client area in one copy, and an erase before it would
  // flicker.
  cls.background = nullptr;
  if (!RegisterWindowClass(cls)) return false;
  tagCreateArgs args;
  args.parent = parent;
  args.className = L"QuivanePanel";
  args.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
  // The panel starts where the board ends. WindowProc of the dialog uses the same offset on
  // WM_SIZE, so the two must change together.
  args.x = CD3DWnd::kWidth;
  args.y = 0;
  args.width = kWidth;
  args.height = height;
  args.controlId = 124;
  return CWnd::Create(args);
}

void CSidePanel::DrawEmoticon(HDC dc, int number, int x, int y) {
  if (number < 0 || number >= kEmoticons) return;
  // The flag is separate from the handle because null alone could mean "not tried yet". Without it
  // a missing file would be looked for again at each repaint.
  if (!m_faceTried[number]) {
    m_faceTried[number] = true;
    m_faces[number] = LoadPictureFile(ProgramFolder() + L"Face\\" + std::to_wstring(number) + L".gif");
  }
  // A picture that is not there keeps its space.
  if (m_faces[number] == nullptr) return;
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, m_faces[number]);
  // The picture's top-left pixel is its see-through colour.
  const COLORREF key = GetPixel(src, 0, 0);
  TransparentBlt(dc, x, y, 21, 21, src, 0, 0, 21, 21, key);
  // A bitmap can be selected into one DC at a time, so the face is released here before the next
  // draw selects it again.
  SelectObject(src, old);
  DeleteDC(src);
}

// ---- the emoticon panel ----

bool CEmoticonPanel::CreateExpression(CSidePanel& notify, HWND owner) {
  m_notify = &notify;
  tagClassArgs cls;
  cls.name = L"QuivaneEmoticons";
  cls.background = nullptr;
  if (!RegisterWindowClass(cls)) return false;
  tagCreateArgs args;
  args.parent = owner;
  args.className = L"QuivaneEmoticons";
  // Without WS_VISIBLE the popup is created hidden; the panel's emoticon button places and shows
  // it.
  args.style = WS_POPUP | WS_BORDER;
  args.exStyle = WS_EX_TOOLWINDOW;
  // The size is 11 * 22 + 2 = 244 pixels each way. The extra 2 are for the one-pixel border on
  // both sides, which leaves 242 for the grid.
  const SIZE size = GetFixSize();
  args.x = 0;
  args.y = 0;
  args.width = size.cx;
  args.height = size.cy;
  return Create(args);
}

// Index 4 gives "/:05" after the two leading bytes, and the last index, 120, gives "/:121", which
// still fits the 8-byte buffer. An index out of range gives an empty string, which the panel's
// WindowProc tells apart by its length.
std::string CEmoticonPanel::GetExpressItem(int index) {
  if (index < 0 || index >= CSidePanel::kEmoticons) return std::string();
  char code[8];
  std::snprintf(code, sizeof(code), "/:%02d", index + 1);
  return std::string("\xB1\xED") + code;  // "表"
}

// Item i goes to column i % 11 and row i / 11, one pixel into its cell: item 13 is drawn at (45,
// 23). OnLButtonDown reverses this, so both must keep the same grid. The pictures are the side
// panel's own, shared with the chat.
void CEmoticonPanel::OnPaint(CPaintDC& dc) {
  RECT all;
  GetClientRect(m_hWnd, &all);
  HBRUSH back = CreateSolidBrush(RGB(255, 250, 235));
  FillRect(dc, &all, back);
  DeleteObject(back);
  for (int i = 0; i < CSidePanel::kEmoticons && m_notify != nullptr; ++i)
    m_notify->DrawEmoticon(dc, i, kCell * (i % kColumns) + 1, kCell * (i / kColumns) + 1);
}

void CEmoticonPanel::OnLButtonDown(UINT, POINT pt) {
  const int column = pt.x / kCell, row = pt.y / kCell;
  // Negative coordinates need their own test because division rounds toward zero and -5 / 22 would
  // count as column 0. The grid is square, so kColumns bounds the rows too. A click at (50, 25)
  // gives column 2, row 1, item 13.
  if (pt.x < 0 || pt.y < 0 || column >= kColumns || row >= kColumns) return;
  ::ShowWindow(m_hWnd, SW_HIDE);
  // Posted rather than sent, so this click is finished before the panel moves the focus to the
  // chat input.
  if (m_notify != nullptr) ::PostMessageW(*m_notify, UM_TILE_EMOTICON_PICK, WPARAM(row * kColumns + column), 0);
}

LRESULT CEmoticonPanel::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // It goes when the player turns elsewhere.
  if (msg == WM_ACTIVATE && LOWORD(wParam) == WA_INACTIVE) ::ShowWindow(m_hWnd, SW_HIDE);
  return CWnd::WindowProc(msg, wParam, lParam);
}

// ---- the side panel ----

CSidePanel::~CSidePanel() {
  // DrawEmoticon deselects a face after each draw, so none is held by a DC when it is deleted
  // here.
  for (HBITMAP& face : m_faces)
    if (face != nullptr) DeleteObject(face);
}

// The button takes its size from its picture plus 2 pixels, so a 40 x 18 picture makes a 42 x 20
// button. If the bitmap cannot be loaded, a plain 24 x 20 button is made, and the command still
// works.
void CSidePanel::Button(int id, UINT picture, int x, int y, bool shown) {
  HBITMAP bmp = static_cast<HBITMAP>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(picture), IMAGE_BITMAP, 0, 0, 0));
  BITMAP info = {};
  if (bmp != nullptr) GetObjectW(bmp, sizeof(info), &info);
  HWND b = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | (shown ? WS_VISIBLE : 0) | BS_BITMAP | BS_PUSHBUTTON, x, y,
                           info.bmWidth > 0 ? info.bmWidth + 2 : 24, info.bmHeight > 0 ? info.bmHeight + 2 : 20, m_hWnd,
                           reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
  if (bmp != nullptr) ::SendMessageW(b, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp));
}

// Runs while the window is being created, so the child controls exist before Create returns and
// the dialog can use them at once.
bool CSidePanel::OnCreate(const CREATESTRUCTW&) {
  HINSTANCE module = GetModuleHandleW(nullptr);
  m_background = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(IDB_PANEL), IMAGE_BITMAP, 0, 0, 0));
  m_picture = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(IDB_PANEL_PICTURE), IMAGE_BITMAP, 0, 0, 0));
  HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 15, 479, 145, 16, m_hWnd,
                              reinterpret_cast<HMENU>(INT_PTR(IDC_CHAT_INPUT)), module, nullptr);
  ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  Button(IDC_LIST_UP, 509, 200, 246);
  Button(IDC_LIST_DOWN, 510, 200, 437);
  Button(IDC_CHAT_TAB, 508, 100, 435);
  Button(IDC_USER_TAB, 507, 150, 435);
  Button(IDC_CHAT_COLOR, 324, 40, 455);
  Button(IDC_CHAT_SEND, 332, 170, 471);
  Button(IDC_CHAT_CLEAR, 323, 65, 455);
  Button(IDC_EMOTICON, 325, 15, 455);
  Button(IDC_START, 152, 10, 512);
  Button(IDC_PRACTICE, 387, 12, 563);
  Button(IDC_QUIT, 386, 115, 563);
  Button(IDC_OPTIONS, 397, 35, 35);
  Button(IDC_CLOSE, 394, 125, 35);
  Button(IDC_PROP_COMPASS, 389, 10, 180);
  Button(IDC_PROP_REARRANGE, 390, 34, 180);
  Button(IDC_PROP_BOMB, 388, 58, 180);
  // These start disabled. The three prop buttons wait for ShowProps to bring a count above zero.
  for (int id : {IDC_START, IDC_PROP_COMPASS, IDC_PROP_REARRANGE, IDC_PROP_BOMB}) EnableButton(id, false);
  return true;
}

void CSidePanel::EnableButton(int id, bool enable) { EnableWindow(GetDlgItem(id), enable ? TRUE : FALSE); }

// The rectangle starts zeroed, so a button without a window gives (0, 0).
POINT CSidePanel::ButtonCentre(int id) const {
  RECT r = {};
  GetWindowRect(GetDlgItem(id), &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Null name or text becomes empty. A new line turns following back on even if the user had
// scrolled up, and OnPaint then moves the offset until the newest line fits. The kind picks the
// prefix and colour there.
void CSidePanel::AddLine(const char* name, const char* text, COLORREF colour, int kind) {
  m_lines.push_back({name != nullptr ? name : "", text != nullptr ? text : "", colour, kind});
  m_autoScroll = true;
  Repaint();
}

// The row is appended without looking for the same account number, so a second call for one user
// makes a second row.
void CSidePanel::AddUser(const tagUserData& user) {
  m_rows.push_back({Name(user), user.dwAccountNo, user.lPoints});
  AddLine(Name(user).c_str(), "进来了", 0xFF0000, 2);
}

// Matches by account number and not by name, and takes out all rows that carry it. The leaving
// line is added even if no row matched.
void CSidePanel::RemoveUser(const tagUserData& user) {
  m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [&](const tagRow& r) { return r.id == user.dwAccountNo; }),
               m_rows.end());
  AddLine(Name(user).c_str(), "离开了", 0xFF0000, 2);
}

// Only the score is renewed; the name stays as it was when the row was added.
void CSidePanel::RefreshUser(const tagUserData& user) {
  for (tagRow& r : m_rows)
    if (r.id == user.dwAccountNo) r.score = user.lPoints;
  Repaint();
}

// Null stands for an empty own seat: the name is cleared and OnPaint skips it.
void CSidePanel::SetOwnUser(const tagUserData* user) {
  m_ownName = user != nullptr ? Name(*user) : "";
  Repaint();
}

// The order is fixed: 0 compass, 1 rearrange, 2 bomb. The tips in OnMouseMove index m_props in the
// same order.
void CSidePanel::ShowProps(const LONG (&counts)[TILE_PROP_COUNT]) {
  std::copy(std::begin(counts), std::end(counts), m_props);
  EnableButton(IDC_PROP_COMPASS, m_props[0] > 0);
  EnableButton(IDC_PROP_REARRANGE, m_props[1] > 0);
  EnableButton(IDC_PROP_BOMB, m_props[2] > 0);
  Repaint();
}

bool CSidePanel::OnCommand(WORD id, WORD code, HWND) {
  if (code != BN_CLICKED) return false;
  // The main window acts first, then the panel handles what concerns its own lists. Send, start,
  // quit and props end in the default branch, which uses no member after the owner's call.
  m_owner->OnPanelCommand(id);
  switch (id) {
    case IDC_LIST_UP:
      if (m_tab == 0 && m_chatOffset > 0) --m_chatOffset;
      if (m_tab == 1 && m_userOffset > 0) --m_userOffset;
      // Scrolling by hand stops the following; otherwise the next paint could push the offset
      // forward again. AddLine switches it back on.
      m_autoScroll = false;
      break;
    case IDC_LIST_DOWN:
      if (m_tab == 0 && m_lines.size() > 5 && m_chatOffset < int(m_lines.size())) ++m_chatOffset;
      // Five is the number of user rows drawn at once, so a shorter list has nothing to scroll to.
      if (m_tab == 1 && m_rows.size() > 5 && m_userOffset < int(m_rows.size())) ++m_userOffset;
      m_autoScroll = false;
      break;
    case IDC_CHAT_TAB: m_tab = 0; break;
    case IDC_USER_TAB: m_tab = 1; break;
    case IDC_CHAT_CLEAR:
      m_chatOffset = 0;
      m_lines.clear();
      break;
    case IDC_EMOTICON: {
      // The popup is made at the first click and reused afterwards. Its owner is the top-level
      // window, which keeps it above the game.
      if (!m_emoticons.IsWindow() && !m_emoticons.CreateExpression(*this, GetAncestor(m_hWnd, GA_ROOT))) return true;
      // Its right edge at the panel's, its bottom on the button's top.
      RECT panel, button;
      GetWindowRect(m_hWnd, &panel);
      GetWindowRect(GetDlgItem(IDC_EMOTICON), &button);
      // With the panel's right edge at 1200 and the button's top at 600, the 244-pixel popup goes
      // to (956, 356).
      const SIZE size = m_emoticons.GetFixSize();
      SetWindowPos(m_emoticons, HWND_TOP, panel.right - size.cx, button.top - size.cy, 0, 0,
                   SWP_NOSIZE | SWP_SHOWWINDOW);
      // Focus also activates the popup, and that is what lets it receive the WM_ACTIVATE that
      // hides it later.
      SetFocus(m_emoticons);
      return true;
    }
    default: return true;
  }
  Repaint();
  return true;
}

void CSidePanel::OnLButtonDown(UINT, POINT pt) {
  // The link rectangles come from the last paint of the chat, so they count only while the chat
  // tab is shown.
  if (m_tab == 0) {
    for (const tagChatLinkArea& a : m_links)
      for (int i = 0; i < a.count; ++i) {
        const tagChatRect& r = a.rects[i];
        // Only addresses of the configured sites open, and only in the browser.
        if (pt.x > r.left && pt.x < r.right && pt.y > r.top && pt.y < r.bottom && IsAllowedLink(a.text, m_sites)) {
          ShellExecuteA(nullptr, "open", a.text.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
          return;
        }
      }
  } else if (pt.x > 15 && pt.x < 200 && pt.y > 250 && pt.y < 430) {
    // Rows are 20 pixels high and numbered from 1: y = 290 gives 25 / 20 + 1 = 2, whose frame
    // OnPaint draws from 285 to 305. A click on the headings above 265 rounds to row 1. The number
    // is a place on the screen, not a user, so it does not move with scrolling.
    m_selectedRow = (pt.y - 265) / 20 + 1;
    Repaint();
  }
}

void CSidePanel::SetSites(std::vector<std::string> sites) { m_sites = std::move(sites); }

void CSidePanel::OnMouseMove(UINT, POINT pt) {
  int hovered = 0;
  // The three ranges follow the prop buttons placed at x = 10, 34 and 58, y = 180 in OnCreate,
  // each starting one pixel inside. Moving the buttons means moving these too.
  if (pt.y >= 181 && pt.y <= 202) hovered = pt.x >= 11 && pt.x <= 33 ? 1 : pt.x >= 35 && pt.x <= 57 ? 2 : pt.x >= 59 && pt.x <= 81 ? 3 : 0;
  // Leaves early while the pointer stays over the same prop, so that moving the mouse does not
  // repaint the panel each time.
  if (hovered == m_hoveredProp) return;
  m_hoveredProp = hovered;
  static const char* const kTips[] = {"罗盘:%d", "重列:%d", "炸弹:%d"};
  char tip[32] = "";
  if (hovered > 0) std::snprintf(tip, sizeof(tip), kTips[hovered - 1], int(m_props[hovered - 1]));
  m_tip = tip;
  Repaint();
}

LRESULT CSidePanel::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == UM_TILE_EMOTICON_PICK) {
    const std::string item = CEmoticonPanel::GetExpressItem(int(wParam));
    // An empty item means the index was out of range. Otherwise the two leading bytes are cut off,
    // so item 4 adds "/:05" to what is already typed.
    if (item.size() > 2) {
      HWND input = GetDlgItem(IDC_CHAT_INPUT);
      SetDlgItemText(IDC_CHAT_INPUT, (InputText() + item.substr(2)).c_str());
      SetFocus(input);
      // Replacing the text puts the caret at the start, so it is moved behind the last character
      // for typing to go on.
      const int end = GetWindowTextLengthW(input);
      ::SendMessageW(input, EM_SETSEL, end, end);
    }
    return 0;
  }
  if (msg == WM_SETCURSOR) {
    // Over a child button the tip follows the button's corner.
    HWND child = reinterpret_cast<HWND>(wParam);
    // Moves over a child button go to that child, not to the panel, but WM_SETCURSOR is passed up
    // with the child's handle.
    if (child != m_hWnd) {
      RECT r;
      GetWindowRect(child, &r);
      // One pixel inside the corner falls within the ranges of OnMouseMove: the compass at (10,
      // 180) gives (11, 181), which is prop 1.
      POINT corner = {r.left + 1, r.top + 1};
      ScreenToClient(m_hWnd, &corner);
      OnMouseMove(0, corner);
    }
  }
  return CWnd::WindowProc(msg, wParam, lParam);
}

// Everything is drawn on an off-screen bitmap and copied once at the end, so half-drawn states are
// not seen. Painting also has effects: it rebuilds m_links for OnLButtonDown and may advance
// m_chatOffset.
void CSidePanel::OnPaint(CPaintDC& paint) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  HDC dc = CreateCompatibleDC(paint);
  // Made from the paint DC, since a fresh memory DC holds a monochrome bitmap and one compatible
  // with it would have no colours.
  HBITMAP canvas = CreateCompatibleBitmap(paint, client.right, client.bottom);
  HGDIOBJ oldCanvas = SelectObject(dc, canvas);
  HDC src = CreateCompatibleDC(paint);
  if (m_background != nullptr) {
    HGDIOBJ old = SelectObject(src, m_background);
    BitBlt(dc, 0, 0, client.right, client.bottom, src, 0, 28, SRCCOPY);
    SelectObject(src, old);
  }
  if (m_picture != nullptr) {
    HGDIOBJ old = SelectObject(src, m_picture);
    BitBlt(dc, 3, 614, 228, 150, src, 0, 0, SRCCOPY);
    SelectObject(src, old);
  }
  DeleteDC(src);
  HFONT font = CreateFontW(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体");
  HGDIOBJ oldFont = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  if (!m_ownName.empty()) TextAt(dc, 68, 115, m_ownName, 0x00FFFF);
  if (!m_tip.empty()) {
    RECT tip = {10, 160, 90, 178};
    FillRect(dc, &tip, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TextAt(dc, 14, 162, m_tip, 0);
  }
  if (m_tab == 1) {
    if (m_selectedRow > 0) {
      HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
      const RECT frame = {15, 245 + 20 * m_selectedRow, 195, 265 + 20 * m_selectedRow};
      FrameRect(dc, &frame, green);
      DeleteObject(green);
    }
    TextAt(dc, 30, 250, "呢称", 0);
    TextAt(dc, 90, 250, "等级", 0);
    TextAt(dc, 160, 250, "积分", 0);
    // The bound check also covers an offset left beyond the end after users have gone; fewer rows
    // or none are drawn then.
    for (int i = 0; i < 5 && m_userOffset + i < int(m_rows.size()); ++i) {
      const tagRow& r = m_rows[std::size_t(m_userOffset + i)];
      // The cut is counted in bytes: "abcdefghijkl" becomes "abcdefghij.", and ten bytes hold five
      // Chinese characters.
      const std::string name = r.name.size() > 10 ? r.name.substr(0, 10) + "." : r.name;
      TextAt(dc, 15, 270 + 20 * i, name, 0x2B5E84);
      TextAt(dc, 100, 270 + 20 * i, LevelTitleByScore(r.score), 0x2B5E84);
      TextAt(dc, 160, 270 + 20 * i, std::to_string(r.score), 0x2B5E84);
    }
  } else {
    // Collected anew at each paint, so the click areas match the lines now on screen.
    m_links.clear();
    int y = 250;
    // Measures with the font selected in dc, so it must run after the SelectObject above, or the
    // text would be laid out for another font.
    auto width = [&](const char* bytes, std::size_t length) {
      SIZE size = {};
      GetTextExtentPoint32A(dc, bytes, int(length), &size);
      return int(size.cx);
    };
    for (std::size_t i = std::size_t(m_chatOffset); i < m_lines.size(); ++i) {
      const tagLine& l = m_lines[i];
      // For the name Ann the three kinds give "[Ann]说:", "【Ann】" and "[Ann]".
      const std::string prefix = l.kind == 0 ? "[" + l.name + "]说:" : l.kind == 1 ? "【" + l.name + "】" : "[" + l.name + "]";
      const COLORREF prefixColour = l.kind == 1 ? 0x0000FF : 0;
      TextAt(dc, 15, y, prefix, prefixColour);
      // The text goes on from the end of the prefix, character by character.
      const tagChatLayout layout = LayoutChatText(l.text, 15 + width(prefix.c_str(), prefix.size()), y, width);
      // Chat keeps the colour stored with the line; the other kinds ignore theirs and take the
      // prefix colour. COLORREF has red in the low byte, so 0x0000FF is red.
      SetTextColor(dc, l.kind == 0 ? l.colour : prefixColour);
      for (const tagChatUnit& u : layout.units) {
        if (!u.drawn) continue;
        if (u.emoticon >= 0) {
          // Raised by 4 so that the 21-pixel picture reaches about equally above and below the
          // 14-pixel text.
          DrawEmoticon(dc, u.emoticon, u.x, u.y - 4);
          continue;
        }
        TextOutA(dc, u.x, u.y, l.text.data() + u.offset, int(u.length));
      }
      for (const tagChatLinkArea& a : layout.links) m_links.push_back(a);
      y = layout.endY + CHAT_LINE_HEIGHT + 1;
      // The list area ends at y = 430, and the test comes after the line was drawn. When
      // following, the offset moves on by one and another paint is asked for, until the rest fits
      // or the last line is the first one shown. With 12 lines the offset therefore stops at 11 at
      // the latest.
      if (y - 250 > 180) {
        if (m_autoScroll && m_chatOffset + 1 < int(m_lines.size())) {
          ++m_chatOffset;
          Repaint();
        }
        break;
      }
    }
  }
  // Font and canvas must be out of the DC before they can be deleted, so the old objects go back
  // in first.
  SelectObject(dc, oldFont);
  DeleteObject(font);
  BitBlt(paint, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  SelectObject(dc, oldCanvas);
  DeleteObject(canvas);
  DeleteDC(dc);
}

// ---- the frame port over the kernel ----

void CTableGameDlg::CKernelFrame::KillGameTimer(unsigned id) {
  // The kernel is told that the round is over when timer 0 is stopped; other ids have no effect
  // here.
  if (id == 0 && m_dlg.Kernel() != nullptr) m_dlg.Kernel()->RoundFinished();
}

WORD CTableGameDlg::CKernelFrame::GetMeChairID() const {
  return m_dlg.Kernel() != nullptr ? m_dlg.Kernel()->GetMeChairID() : INVALID_CHAIR;
}

// Zero without a kernel or server info, which also makes the loop in GetUserInfo end at once.
WORD CTableGameDlg::CKernelFrame::GetChairCount() const {
  const tagKernelServerInfo* info = m_dlg.Kernel() != nullptr ? m_dlg.Kernel()->GetServerInfo() : nullptr;
  return info != nullptr ? info->wChairCount : 0;
}

WORD CTableGameDlg::CKernelFrame::SwitchViewChairID(WORD chair) const {
  return ViewSeatOfChair(chair, GetMeChairID(), GetChairCount());
}

const tagUserData* CTableGameDlg::CKernelFrame::GetUserData(WORD chair) const {
  return m_dlg.Kernel() != nullptr ? m_dlg.Kernel()->GetUserData(chair) : nullptr;
}

// The reverse of SwitchViewChairID, found by trying the chairs in turn. Null when no chair maps to
// that view seat.
const tagUserData* CTableGameDlg::CKernelFrame::GetUserInfo(WORD viewSeat) const {
  for (WORD c = 0; c < GetChairCount(); ++c)
    if (SwitchViewChairID(c) == viewSeat) return GetUserData(c);
  return nullptr;
}

const tagUserData* CTableGameDlg::CKernelFrame::GetOwnUserData() const {
  return m_dlg.Kernel() != nullptr ? m_dlg.Kernel()->GetOwnUserData() : nullptr;
}

WORD CTableGameDlg::CKernelFrame::GetServerType() const {
  const tagKernelServerInfo* info = m_dlg.Kernel() != nullptr ? m_dlg.Kernel()->GetServerInfo() : nullptr;
  return info != nullptr ? info->wServerType : 0;
}

bool CTableGameDlg::CKernelFrame::IsLookonMode() const {
  return m_dlg.Kernel() == nullptr || m_dlg.Kernel()->IsLookonMode();
}

bool CTableGameDlg::CKernelFrame::SendData(WORD sub, const void* data, WORD size) {
  // Goes out under the same main command that CSink::OnGameData accepts for incoming data.
  return m_dlg.Kernel() != nullptr && m_dlg.Kernel()->SendData(TILE_MAIN_GAME, sub, data, size);
}

bool CTableGameDlg::CKernelFrame::SendUserReady(const void* data, WORD size) {
  return m_dlg.Kernel() != nullptr && m_dlg.Kernel()->SendUserReady(data, size);
}

bool CTableGameDlg::CKernelFrame::SendTableChat(const char* text, COLORREF color) {
  return m_dlg.Kernel() != nullptr && m_dlg.Kernel()->SendTableChat(0, text, color);
}

namespace {

// The players' sounds, in the order of the players.
const char* const kWaveNames[] = {"WAVE_BOMB", "WAVE_LINK", "WAVE_FLYSTAR", "WAVE_START", "WAVE_SELECT", "WAVE_END"};

}  // namespace

// The position in kWaveNames is also the index in m_waves, which OnInitDialog fills in that order.
// Unknown names are silent. The sound switch is not looked at here; callers have IsEnableSound for
// that.
void CTableGameDlg::CKernelFrame::PlayGameSound(const char* wave) {
  if (wave == nullptr) return;
  for (int i = 0; i < 6; ++i)
    if (std::strcmp(wave, kWaveNames[i]) == 0) m_dlg.m_waves[i].PlayWave();
}

int CTableGameDlg::CKernelFrame::GetProfileInt(const char* section, const char* key, int defaultValue) const {
  // The API returns an unsigned value, and the cast brings back negative settings. A missing key
  // or file gives the default.
  return int(GetPrivateProfileIntA(section, key, defaultValue, IniPath().c_str()));
}

void CTableGameDlg::CKernelFrame::WriteProfileInt(const char* section, const char* key, int value) {
  WritePrivateProfileStringA(section, key, std::to_string(value).c_str(), IniPath().c_str());
}

// ---- the kernel's sink ----

void* CTableGameDlg::CSink::QueryInterface(const GUID& iid, DWORD version) {
  // The caller gets a bare void*, so it is cast to the interface first and must be read back as
  // that type or its base.
  if (InterfaceMatches(iid, version, IID_IGameKernelEvents, VER_INTERFACE_DEFAULT) || AsksForUnknown(iid, version))
    return static_cast<IGameKernelEvents*>(this);
  return nullptr;
}

bool CTableGameDlg::CSink::OnGameData(const WORD command[2], const void* data, WORD size) {
  // False leaves other main commands unhandled; the second word is the sub command for the model.
  if (command[0] != TILE_MAIN_GAME) return false;
  return m_dlg.m_model.OnSubMessage(command[1], data, size);
}

bool CTableGameDlg::CSink::OnFrameNotice(const char* text) {
  m_dlg.m_panel.AddLine("系统消息", text, 0x0000FF, 1);
  return true;
}

bool CTableGameDlg::CSink::OnScene(BYTE status, bool lookon, const void* data, WORD size) {
  // Set before the model reads the scene, so GetGameStatus already answers with the new status
  // during that call.
  m_dlg.m_frame.SetGameStatus(status);
  return m_dlg.m_model.OnSceneMessage(status, lookon, data, size);
}

void* CTableGameDlg::CChatOutput::QueryInterface(const GUID& iid, DWORD version) {
  if (InterfaceMatches(iid, version, IID_IChatOutput, VER_INTERFACE_DEFAULT) || AsksForUnknown(iid, version))
    return this;
  return nullptr;
}

// ---- the dialog ----

CTableGameDlg::CTableGameDlg()
    : CDialog(IDD_GAME_DIALOG),
      m_kernelLoader(IID_IGameKernel, VER_GAME_KERNEL_WANTED, KALDRIS_KERNEL_FACTORY, KALDRIS_MODULE),
      m_model(m_frame, m_board.Play(), *this, m_music) {}

CTableGameDlg::~CTableGameDlg() {
  // The music stops here as well as in OnDestroy, which covers a dialog whose window was never
  // made. The unload below belongs in this body because m_sink and m_chat, which the kernel was
  // given, are still alive; as members declared after the loader they would be destroyed before
  // it.
  m_music.Stop(false);
  // The loader releases the kernel once and then frees its module; a Release of our own before
  // it would have the loader release a deleted kernel.
  m_kernelLoader.UnloadComponent();
}

// Each step needs the one before: windows, loaded module, started kernel, chat output. A failed
// step leaves its reason in m_failure and stops.
bool CTableGameDlg::OnInitDialog() {
  SetWindowLongW(m_hWnd, GWL_STYLE, GetWindowLongW(m_hWnd, GWL_STYLE) & ~WS_CAPTION);
  LoadOptions();
  SetWindowText("连连看游戏");
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_GAME));
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  const int height = 748;
  if (!m_board.Create(m_hWnd, *this) || !m_panel.Create(*this, m_hWnd, height)) {
    m_failure = "游戏主窗口创建失败";
    return false;
  }
  if (!m_kernelLoader.LoadComponent()) {
    m_failure = "游戏框架内核模块加载失败";
    return false;
  }
  if (!Kernel()->StartKernel(m_commandLine.c_str(), static_cast<IUnknownEx*>(
                                 m_sink.QueryInterface(IID_IUnknownEx, VER_INTERFACE_DEFAULT)))) {
    m_failure = "游戏框架逻辑模块初始化失败";
    return false;
  }
  // The kernel holds this pointer until CloseFrame replaces it with null.
  if (!Kernel()->SetChatOutput(&m_chat)) {
    m_failure = "获取消息输出模块失败";
    return false;
  }
  // Music and sounds that cannot load leave the game silent; they never stop it (a machine
  // without sound is asked once).
  m_music.LoadFromResource(IDR_MUSIC, nullptr);
  CWaveDeviceGate::Install();
  CWavePlayer::SetMainWindow(m_hWnd);
  for (int i = 0; i < 6; ++i) m_waves[i].LoadWaveResource(kWaveNames[i]);
  // A board without a drawing device does not end the start-up; the reason is shown in the chat.
  if (!m_board.HasDevice()) m_panel.AddLine("系统消息", m_board.DeviceFailure().c_str(), 0x0000FF, 1);
  if (GetSystemMetrics(SM_CXSCREEN) < 1025) ShowWindow(SW_MAXIMIZE);
  // Centres the window: a 1920 x 1080 screen gives x = 448 and y = 166. On a smaller screen the
  // difference is negative and max keeps the corner at 0.
  const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - 1024) / 2);
  const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - 748) / 2);
  MoveWindow(m_hWnd, x, y, 1024, height, TRUE);
  ShowWindow(SW_SHOW);
  // False is returned on success too, so callers must look at Failure() to tell whether the
  // start-up worked.
  return false;
}

// The text is kept in m_input so that the returned pointer outlives the call; it holds until the
// next call.
const char* CTableGameDlg::ChatInputText() {
  m_input = m_panel.InputText();
  return m_input.c_str();
}

void CTableGameDlg::SetSeatUser(int position, const tagUserData* user) {
  m_board.SetSeatUser(position, user);
  if (position == TILE_OWN_POSITION) m_panel.SetOwnUser(user);
}

namespace {

struct tagAskSettings {
  bool* sound;
  bool* music;
};

INT_PTR CALLBACK SettingsProc(HWND dlg, UINT msg, WPARAM w, LPARAM l) {
  // Null until WM_INITDIALOG has stored the pointer, as other messages can come earlier. It is
  // read only in the branches that run from then on.
  tagAskSettings* a = reinterpret_cast<tagAskSettings*>(GetWindowLongPtrW(dlg, DWLP_USER));
  if (msg == WM_INITDIALOG) {
    SetWindowLongPtrW(dlg, DWLP_USER, l);
    a = reinterpret_cast<tagAskSettings*>(l);
    ::SetWindowTextW(dlg, L"游戏配置");
    CheckDlgButton(dlg, IDC_OPTION_SOUND, *a->sound ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, IDC_OPTION_MUSIC, *a->music ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  }
  if (msg == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
    // Only OK writes the two switches back; after Cancel the caller's values are untouched.
    if (LOWORD(w) == IDOK) {
      *a->sound = IsDlgButtonChecked(dlg, IDC_OPTION_SOUND) == BST_CHECKED;
      *a->music = IsDlgButtonChecked(dlg, IDC_OPTION_MUSIC) == BST_CHECKED;
    }
    ::EndDialog(dlg, LOWORD(w));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

bool CTableGameDlg::AskSettings(bool& sound, bool& music) {
  // Can live on the stack because DialogBoxParamW returns only after the dialog has ended.
  tagAskSettings ask = {&sound, &music};
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_GAME_OPTION), m_hWnd, SettingsProc,
                         reinterpret_cast<LPARAM>(&ask)) == IDOK;
}

bool CTableGameDlg::AskForceQuit(const char* question) {
  // The second button is the default, so pressing Enter answers No and the game goes on.
  return MessageBoxW(m_hWnd, Wide(question).c_str(), L"连连看游戏", MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

void CTableGameDlg::CloseFrame() {
  // Both the kernel and the model can ask for closing, and the teardown itself may lead back here;
  // the flag lets it run once.
  if (m_closing) return;
  m_closing = true;
  SaveOptions();
  // The kernel (and its module) goes only after this call has left it: with the dialog.
  if (IGameKernel* kernel = Kernel()) kernel->SetChatOutput(nullptr);
  DestroyWindow();
}

void CTableGameDlg::OnDestroy() {
  m_music.Stop(false);
  // Ends the message loop of the thread once the window is gone, whichever way it was destroyed.
  PostQuitMessage(0);
}

void CTableGameDlg::LoadOptions() {
  // The members' present values serve as defaults, so a missing key changes nothing. This one is
  // reduced to 0 or 1; a 5 in the file becomes 1. The others are taken as they stand, colours as
  // decimal numbers: 0xC80000 is 13107200.
  m_showInOut = m_frame.GetProfileInt("GlobalOption", "ShowInOutMessage", m_showInOut) != 0 ? 1 : 0;
  m_chatTX = m_frame.GetProfileInt("GlobalOption", "ChatTX", m_chatTX);
  m_msgName = m_frame.GetProfileInt("GlobalOption", "MsgName", m_msgName);
  m_msgNormal = m_frame.GetProfileInt("GlobalOption", "MsgNormal", m_msgNormal);
  m_msgSysHead = m_frame.GetProfileInt("GlobalOption", "MsgSysHead", m_msgSysHead);
  m_msgSysString = m_frame.GetProfileInt("GlobalOption", "MsgSysString", m_msgSysString);
  // The five sites whose addresses in the chat may be opened: settings, none by default.
  std::vector<std::string> sites;
  for (int i = 1; i <= 5; ++i) {
    char value[260] = {};
    const std::string key = "LinkSite" + std::to_string(i);
    GetPrivateProfileStringA("GlobalOption", key.c_str(), "", value, sizeof(value), IniPath().c_str());
    // Empty entries are left out, so the list may hold fewer than five sites.
    if (value[0] != '\0') sites.push_back(value);
  }
  m_panel.SetSites(std::move(sites));
}

// Writes back the six numbers of LoadOptions under the same keys. The link sites are read but not
// written, so an edit of them in the file stays.
void CTableGameDlg::SaveOptions() {
  m_frame.WriteProfileInt("GlobalOption", "ShowInOutMessage", m_showInOut);
  m_frame.WriteProfileInt("GlobalOption", "ChatTX", m_chatTX);
  m_frame.WriteProfileInt("GlobalOption", "MsgName", m_msgName);
  m_frame.WriteProfileInt("GlobalOption", "MsgNormal", m_msgNormal);
  m_frame.WriteProfileInt("GlobalOption", "MsgSysHead", m_msgSysHead);
  m_frame.WriteProfileInt("GlobalOption", "MsgSysString", m_msgSysString);
}

// ---- the view's routes ----

void CTableGameDlg::OnBoardLinkDone(int kind) {
  // The model hears of the link first; a fresh practice board is dealt after that, when the last
  // pair has gone.
  m_model.OnLinkDone(kind);
  CTileBoardPlay& play = m_board.Play();
  if (play.IsPractice() && !HasTilesLeft(play.OwnBoard())) play.DealLayoutBoard();
}

void CTableGameDlg::OnPanelCommand(int id) {
  CTileBoardPlay& play = m_board.Play();
  switch (id) {
    case IDC_START:
      // Disabled before the model is called, so a second click cannot start twice and the model
      // may still enable it again.
      m_panel.EnableButton(IDC_START, false);
      m_model.OnStartGame();
      break;
    case IDC_PRACTICE:
      m_model.OnPracticeStart();
      break;
    case IDC_QUIT:
    case IDC_CLOSE:
      m_model.OnCancel();
      break;
    case IDC_OPTIONS:
      m_model.ApplyGameOptions();
      break;
    case IDC_CHAT_SEND:
      m_model.OnOK();
      break;
    case IDC_CHAT_COLOR: {
      // Static, so colours the user mixes remain for the next opening while the program runs.
      static COLORREF custom[16];
      CHOOSECOLORW cc = {};
      cc.lStructSize = sizeof(cc);
      cc.hwndOwner = m_hWnd;
      cc.rgbResult = COLORREF(m_chatTX);
      cc.lpCustColors = custom;
      cc.Flags = CC_FULLOPEN | CC_RGBINIT;
      // Cancel keeps the old colour. A new one is used for later chat and reaches the settings
      // file when the frame closes.
      if (ChooseColorW(&cc)) m_chatTX = int(cc.rgbResult);
      break;
    }
    case IDC_PROP_COMPASS:
      // The model must agree to spend the prop before the board applies it; a refusal leaves the
      // board as it is. The other two props follow the same order.
      if (m_model.SpendProp(TILE_PROP_COMPASS)) play.UsePropCompass();
      break;
    case IDC_PROP_REARRANGE:
      if (m_model.SpendProp(TILE_PROP_REARRANGE)) play.UsePropRearrange();
      break;
    case IDC_PROP_BOMB:
      if (m_model.SpendProp(TILE_PROP_BOMB)) {
        play.UsePropBomb();
        // A bomb can clear the last tiles of a practice board, so the check of OnBoardLinkDone is
        // repeated here.
        if (play.IsPractice() && !HasTilesLeft(play.OwnBoard())) play.DealLayoutBoard();
      }
      break;
    default:
      break;
  }
}

LRESULT CTableGameDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case UM_TILE_TARGET_MODE2:
    case UM_TILE_TARGET_MODE3:
      // The result tells the sender whether the model accepted: 1 for yes, 0 for no.
      return m_model.EnterTargetMode(msg == UM_TILE_TARGET_MODE2 ? 2 : 3) ? 1 : 0;
    case UM_TILE_TARGET_PICK2:
    case UM_TILE_TARGET_PICK3:
      return m_model.OnTargetPicked(msg == UM_TILE_TARGET_PICK2 ? 2 : 3, WORD(wParam)) ? 1 : 0;
    default:
      break;
  }
  // WM_SIZE can arrive before OnInitDialog has made the panel, hence the IsWindow test. Only the
  // panel's height follows the window; its place and width stay fixed.
  if (msg == WM_SIZE && m_panel.IsWindow()) {
    MoveWindow(m_panel, CD3DWnd::kWidth, 0, CSidePanel::kWidth, HIWORD(lParam), TRUE);
  }
  return CDialog::WindowProc(msg, wParam, lParam);
}

}  // namespace tiles
