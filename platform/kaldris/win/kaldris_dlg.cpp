/*
 * Puts the game's frame on screen: a view on the left, a message area on the right, and the kernel
 * attached to the window that holds both. Kernel events arrive at CSink, which turns them into
 * view changes, message lines or calls to the dialog and m_game. Seats are not kept here;
 * RefreshSeats reads them from the core each time. A close sets m_closeReason first, then closes
 * the kernel and destroys the window, and OnDestroy ends the message loop with that reason.
 */
#include "platform/kaldris/win/kaldris_dlg.h"

#include <mmsystem.h>
#include <richedit.h>

#include "platform/winui/app.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"

namespace {

// Tells the player that leaving a running game costs points and asks whether to leave anyway.
const char kQuitWhilePlaying[] = "你正在游戏中，强行退出将被扣分，确实要强退吗？";

bool LoadRichEdit() {
  // Loaded once and kept for the life of the process, since the rich edit window class lives in
  // this library. A failed load is remembered too.
  static const HMODULE module = ::LoadLibraryW(L"riched20.dll");
  return module != nullptr;
}

}  // namespace

CKaldrisDlg::CKaldrisDlg(CKaldrisView& view) : m_view(view) {
  // The kernel calls this when the core asks for a redraw through UpdateView.
  m_kernel.SetUpdateHandler([this] { RefreshSeats(); });
}

CKaldrisDlg::~CKaldrisDlg() {
  // The kernel lets go of the window before the window base destroys it.
  if (IsWindow()) DestroyWindow();
}

bool CKaldrisDlg::CreateFrame(const char* commandLine) {
  tagClassArgs cls;
  cls.name = L"KaldrisGameFrame";
  // A system colour used as a class brush is given as its index plus one.
  cls.background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  if (!RegisterWindowClass(cls)) return false;
  tagCreateArgs args;
  args.className = cls.name;
  args.title = "";
  args.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  args.width = 1024;
  args.height = 738;
  if (!Create(args)) return false;
  bool ok = false;
  try {
    // The game's own set-up comes first, because the kernel may report to the sink while it is
    // still starting. If the set-up fails, the kernel is not started.
    ok = InitGameWindow() && m_kernel.StartKernel(commandLine, &m_sink);
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    DestroyWindow();
    return false;
  }
  ShowWindow(SW_SHOW);
  return true;
}

bool CKaldrisDlg::OnCreate(const CREATESTRUCTW& cs) {
  // The creation size stands in should the client area not be readable.
  RECT client{0, 0, cs.cx, cs.cy};
  ::GetClientRect(m_hWnd, &client);
  // The view gets what the message area leaves, never less than zero. If kMessageAreaWidth were
  // 200, a client 1000 wide would give a view of 800, and one 150 wide a view of 0.
  RECT viewRect{0, 0, client.right > kMessageAreaWidth ? client.right - kMessageAreaWidth : 0, client.bottom};
  if (!m_view.CreateView(m_hWnd, kViewId, viewRect)) return false;
  if (LoadRichEdit())
    m_messages = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"RichEdit20W", L"",
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                   viewRect.right, 0, kMessageAreaWidth, client.bottom, m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kMessageAreaId)), nullptr, nullptr);
  // Reached when the library did not load or the rich edit could not be made. A plain edit control
  // takes the same text but ignores the colours.
  if (m_messages == nullptr)
    m_messages = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                                   WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                                   viewRect.right, 0, kMessageAreaWidth, client.bottom, m_hWnd,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kMessageAreaId)), nullptr, nullptr);
  return m_messages != nullptr;
}

void CKaldrisDlg::OnSize(UINT, int width, int height) {
  const int viewWidth = width > kMessageAreaWidth ? width - kMessageAreaWidth : 0;
  // A size message can come before the children exist, hence both checks.
  if (m_view.IsWindow()) ::MoveWindow(m_view, 0, 0, viewWidth, height, TRUE);
  // Takes the rest of the width, so in a window narrower than kMessageAreaWidth it fills the whole
  // client area instead of running past it.
  if (m_messages != nullptr) ::MoveWindow(m_messages, viewWidth, 0, width - viewWidth, height, TRUE);
}

bool CKaldrisDlg::ConfirmClose() {
  const tagUserData* own = m_kernel.Core().GetOwnUserData();
  // Only a seated player in a running game is asked; watchers, and a client that does not know its
  // own user yet, may leave at once.
  if (own == nullptr || IsLookonMode() || own->cbState != PLAYER_PLAYING) return true;
  return winui::ShowMessageBox(m_hWnd, kQuitWhilePlaying, nullptr, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CKaldrisDlg::OnClose() {
  if (!ConfirmClose()) return;
  // Set before DestroyWindow, since OnDestroy passes it on as the exit code.
  m_closeReason = 0;
  m_kernel.CloseKernel();  // tells the lobby
  DestroyWindow();
}

void CKaldrisDlg::OnDestroy() {
  // Covers a window destroyed without OnClose; after a normal close the kernel is no longer
  // started.
  m_kernel.CloseKernel();
  ::PostQuitMessage(m_closeReason);
}

void CKaldrisDlg::OnTimer(UINT_PTR id) {
  // Ids from kSecondTimerId up are not the game's, so they are not passed on to it.
  if (id >= CGameKernel::kSecondTimerId || m_game == nullptr) return;
  try {
    m_game->OnWindowTimer(unsigned(id));
  } catch (...) {
    // No exception crosses the window procedure.
  }
}

void CKaldrisDlg::SetGameTimer(WORD chair, UINT id, UINT seconds) {
  m_kernel.Core().SetGameTimer(chair, id, seconds);
  // Shows the new clock at once instead of at the next redraw the core asks for.
  RefreshSeats();
}

void CKaldrisDlg::KillGameTimer(UINT id) {
  m_kernel.Core().KillGameTimer(id);
  RefreshSeats();
}

void CKaldrisDlg::SetWindowTimer(unsigned id, unsigned milliseconds) {
  // A game may use ids 1 to 0x7F00. Starting an id that is already running replaces its interval.
  if (id == 0 || id >= CGameKernel::kSecondTimerId || !IsWindow()) return;
  ::SetTimer(m_hWnd, id, milliseconds, nullptr);
}

void CKaldrisDlg::KillWindowTimer(unsigned id) {
  // The same range as for setting, so a game cannot stop the kernel's one-second timer.
  if (id == 0 || id >= CGameKernel::kSecondTimerId || !IsWindow()) return;
  ::KillTimer(m_hWnd, id);
}

void CKaldrisDlg::CloseGame() {
  // Posted, so the caller returns before the window goes. It takes the same way as the player's
  // close, question included.
  if (IsWindow()) ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

int CKaldrisDlg::GetProfileInt(const char* section, const char* key, int defaultValue) const {
  CWinApp* app = CWinApp::Current();
  // Without an application object the default is returned, and WriteProfileInt drops the value.
  return app != nullptr ? app->GetProfileInt(section, key, defaultValue) : defaultValue;
}

void CKaldrisDlg::WriteProfileInt(const char* section, const char* key, int value) {
  if (CWinApp* app = CWinApp::Current()) app->WriteProfileInt(section, key, value);
}

void CKaldrisDlg::RefreshSeats() {
  const CKaldrisCore& core = m_kernel.Core();
  // Starts from empty seats, so a user who has left does not stay on screen.
  m_view.ClearSeatsView();
  const WORD chairs = core.GetServerInfo().wChairCount;
  for (WORD chair = 0; chair < chairs; ++chair) {
    // The core counts chairs by the table, the view by where they are drawn. If chair 2 is shown
    // at seat 0, the user of chair 2 is put on seat 0.
    const WORD seat = core.SwitchViewChairID(chair);
    // This chair has no place in the view.
    if (seat == INVALID_CHAIR) continue;
    m_view.SetSeatUser(seat, core.GetUserData(chair));
    m_view.SetSeatTimer(seat, core.GetUserTimer(seat));
  }
  m_view.UpdateGameView();
}

bool CKaldrisDlg::PlayGameSound(HINSTANCE module, const wchar_t* name) {
  if (!m_soundEnabled || name == nullptr) return false;
  // Returns while the sound plays, and a missing resource stays silent instead of giving the
  // system's default sound.
  return ::PlaySoundW(name, module, SND_RESOURCE | SND_ASYNC | SND_NODEFAULT) != FALSE;
}

bool CKaldrisDlg::PlayGameSound(HINSTANCE module, const char* name) {
  // Tested here because the name is converted before the other overload can check it.
  if (name == nullptr) return false;
  return PlayGameSound(module, winui::GbkToWide(name).c_str());
}

// A null module name means the program itself, so the wave is looked up in its own resources.
void CKaldrisDlg::PlayGameSound(const char* wave) { PlayGameSound(::GetModuleHandleW(nullptr), wave); }

void CKaldrisDlg::AppendLine(const char* text, COLORREF color, bool newLine) {
  if (m_messages == nullptr || text == nullptr) return;
  std::wstring line = winui::GbkToWide(text);
  if (newLine) line += L"\r\n";
  // The order matters: the caret goes to the end, the colour is set on that empty selection, and
  // the text inserted there takes it. Earlier lines keep their colours.
  const int end = ::GetWindowTextLengthW(m_messages);
  ::SendMessageW(m_messages, EM_SETSEL, end, end);
  CHARFORMAT2W format{};
  format.cbSize = sizeof(format);
  // Only the colour is marked as valid, so font and size stay as they are.
  format.dwMask = CFM_COLOR;
  format.crTextColor = color;
  ::SendMessageW(m_messages, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  ::SendMessageW(m_messages, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
  ::SendMessageW(m_messages, WM_VSCROLL, SB_BOTTOM, 0);
}

void CKaldrisDlg::InsertSystemString(const char* text) { AppendLine(text, RGB(0, 0, 160), true); }
void CKaldrisDlg::InsertSystemString(const char* text, COLORREF color, bool newLine) { AppendLine(text, color, newLine); }
void CKaldrisDlg::InsertGeneralString(const char* text, COLORREF color, bool newLine) { AppendLine(text, color, newLine); }
void CKaldrisDlg::InsertShtickString(const char* text, COLORREF color, bool newLine) { AppendLine(text, color, newLine); }

std::string CKaldrisDlg::GetMessageAreaText() const {
  if (m_messages == nullptr) return {};
  const int n = ::GetWindowTextLengthW(m_messages);
  // One place more for the terminating null, cut off again below: 5 characters need a buffer of 6.
  std::wstring text(std::size_t(n) + 1, L'\0');
  ::GetWindowTextW(m_messages, text.data(), n + 1);
  text.resize(std::size_t(n));
  return winui::WideToGbk(text);
}

void CKaldrisDlg::ActiveKaldris() {
  if (!IsWindow()) return;
  if (::IsIconic(m_hWnd)) ::ShowWindow(m_hWnd, SW_RESTORE);
  // Windows may refuse to bring a window forward for a process in the background. The window and
  // its taskbar button then flash until the player comes to it.
  if (!::SetForegroundWindow(m_hWnd)) {
    FLASHWINFO flash{sizeof(flash), m_hWnd, FLASHW_ALL | FLASHW_TIMERNOFG, 3, 0};
    ::FlashWindowEx(&flash);
  }
}

void CKaldrisDlg::OnEventUserEnter(const tagUserData& user, WORD chair, bool lookon) {
  // Without an m_game the event ends here; the same holds for the three below.
  if (m_game != nullptr) m_game->OnUserEnter(user, chair, lookon);
}
void CKaldrisDlg::OnEventUserLeave(const tagUserData& user, WORD chair, bool lookon) {
  if (m_game != nullptr) m_game->OnUserLeave(user, chair, lookon);
}
void CKaldrisDlg::OnEventUserScore(const tagUserData& user, WORD chair, bool lookon) {
  if (m_game != nullptr) m_game->OnUserScore(user, chair, lookon);
}
void CKaldrisDlg::OnEventUserStatus(const tagUserData& user, WORD chair, bool lookon) {
  if (m_game != nullptr) m_game->OnUserStatus(user, chair, lookon);
}

// ---- sink ----

void* CKaldrisDlg::CSink::QueryInterface(const GUID& iid, DWORD version) {
  // StartKernel asks for this interface and gives up when it gets null.
  if (InterfaceMatches(iid, version, IID_IGameKernelEvents, VER_INTERFACE_DEFAULT) || AsksForUnknown(iid, version))
    return static_cast<IGameKernelEvents*>(this);
  return nullptr;
}

void CKaldrisDlg::CSink::ClearSeats() {
  // Seats first, then the rest of the view, and one redraw once both are empty.
  m_dlg.m_view.ClearSeatsView();
  m_dlg.m_view.ResetView();
  m_dlg.m_view.UpdateGameView();
}

void CKaldrisDlg::CSink::CloseFrame(bool byLobby) {
  // The lobby waits for the process: no question, no answer to it.
  m_dlg.m_closeReason = byLobby ? 1 : 0;
  m_dlg.m_kernel.CloseKernel();
  m_dlg.DestroyWindow();
}

bool CKaldrisDlg::CSink::OnSeatClock(WORD chair, UINT secondsLeft, UINT clockId) {
  return m_dlg.OnGameClock(chair, secondsLeft, clockId);
}

bool CKaldrisDlg::CSink::OnGameData(const WORD command[2], const void* data, WORD size) {
  // Other main commands are refused; the dialog gets only the sub command.
  if (command == nullptr || command[0] != bridge::BR_GAME_MAIN_GAME) return false;
  return m_dlg.OnSubMessage(command[1], data, size);
}

bool CKaldrisDlg::CSink::OnFrameNotice(const char* text) {
  m_dlg.InsertSystemString(text, RGB(160, 0, 0), true);
  // True reports the notice as shown.
  return true;
}

bool CKaldrisDlg::CSink::OnScene(BYTE status, bool lookon, const void* data, WORD size) {
  return m_dlg.OnSceneMessage(status, lookon, data, size);
}

void CKaldrisDlg::CSink::OnTalk(const tagUserData* sender, DWORD, const char* text, COLORREF color) {
  // The game sees the line first and returns true when it has dealt with it; otherwise it goes to
  // the message area.
  if (m_dlg.m_game != nullptr && m_dlg.m_game->OnTableChat(sender, text, color)) return;
  // A line "hi" from a user named Ann becomes "Ann: hi"; without a sender the text stands alone,
  // and a null text counts as empty.
  std::string line = sender != nullptr ? std::string(sender->szUserName) + ": " : std::string();
  line += text != nullptr ? text : "";
  m_dlg.InsertGeneralString(line.c_str(), color, true);
}

void CKaldrisDlg::CSink::ResetGameFrame() { m_dlg.ResetGameState(); }

void CKaldrisDlg::CSink::OnEventUserEnter(const tagUserData* user, WORD chair, bool lookon) {
  // The dialog's handlers take a reference, so an event without a user is dropped here.
  if (user != nullptr) m_dlg.OnEventUserEnter(*user, chair, lookon);
}
void CKaldrisDlg::CSink::OnEventUserLeave(const tagUserData* user, WORD chair, bool lookon) {
  if (user != nullptr) m_dlg.OnEventUserLeave(*user, chair, lookon);
}
void CKaldrisDlg::CSink::OnEventUserScore(const tagUserData* user, WORD chair, bool lookon) {
  if (user != nullptr) m_dlg.OnEventUserScore(*user, chair, lookon);
}
void CKaldrisDlg::CSink::OnEventUserStatus(const tagUserData* user, WORD chair, bool lookon) {
  if (user != nullptr) m_dlg.OnEventUserStatus(*user, chair, lookon);
}
