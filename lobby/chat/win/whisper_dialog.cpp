/*
 * Shows one whisper conversation in a dialog and keeps its record in files through the wide
 * Windows calls. The dialog is itself the output of its session: AddLine goes to the session,
 * which calls back Append and writes the record. Typed text goes the other way, from the input
 * through SendInput to the sender port. Closing destroys just the window; the session stays, and
 * Open makes the window again.
 */
#include "lobby/chat/win/whisper_dialog.h"

#include <commctrl.h>
#include <richedit.h>
#include <shellapi.h>

#include "lobby/chat/win/whisper_dialog_res.h"
#include "lobby/rooms/room_model.h"
#include "platform/winui/text.h"

namespace lobby {

namespace {

// A COLORREF holds blue in the high byte, so this is red E6, green F9, blue FF: a pale blue.
constexpr COLORREF kOutputBack = 0xFFF9E6;
constexpr COLORREF kSystemColour = RGB(255, 0, 0);
// Used both for typing and for picked emoticons, where AppendExpression counts it in GBK bytes.
constexpr int kInputLimit = 128;
constexpr int kMinWidth = 300, kMinHeight = 250;

// Paths are held in GBK; converting them here keeps the file calls independent of the system's
// code page.
std::wstring Wide(const std::string& path) { return winui::GbkToWide(path); }

chat::tagRecordTime Now() {
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

// The input sends on Ctrl+Enter (either Ctrl key); a plain Enter starts a new line.
LRESULT CALLBACK InputProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // The high bit says that the key is down, and VK_CONTROL covers both Ctrl keys.
  const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (msg == WM_KEYDOWN && wParam == VK_RETURN && ctrl) {
    ::SendMessageW(::GetParent(edit), WM_COMMAND, MAKEWPARAM(IDC_WHISPER_SEND, BN_CLICKED), 0);
    return 0;
  }
  // The line feed Ctrl+Enter types is not text.
  if (msg == WM_CHAR && wParam == L'\n' && ctrl) return 0;
  // The subclass is removed as the window ends, and the message still goes on to the edit's own
  // procedure.
  if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(edit, &InputProc, 1);
  return ::DefSubclassProc(edit, msg, wParam, lParam);
}

}  // namespace

// ---- Files ----------------------------------------------------------------------------------

bool CWinRecordFiles::MakeFolders(const std::string& folder) {
  std::wstring path = Wide(folder);
  // CreateDirectoryW makes one level at a time, so each prefix is made in turn, parents first:
  // "a\b" gives "a", then "a\b". The loop runs to at == size() so that the end counts as a
  // separator.
  for (std::size_t at = 0; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != L'\\') continue;
    const std::wstring part = path.substr(0, at);
    // A leading backslash, or an empty path, gives an empty prefix with nothing to make.
    if (part.empty()) continue;
    // A folder that already exists counts as made, so the call can be repeated for each peer.
    if (!::CreateDirectoryW(part.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return true;
}

bool CWinRecordFiles::FileSize(const std::string& path, std::uint64_t* size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) {
    const DWORD error = ::GetLastError();
    // A missing file or folder is a record of 0 bytes, not a failure; another error, such as
    // denied access, is reported so that it is not taken for an empty record.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return false;
    *size = 0;
    return true;
  }
  *size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return true;
}

bool CWinRecordFiles::Append(const std::string& path, const std::string& data) {
  // FILE_APPEND_DATA without general write access puts the data at the end of the file whatever
  // its size, and OPEN_ALWAYS makes the file on first use. Others may read it meanwhile but not
  // write.
  HANDLE file = ::CreateFileW(Wide(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, data.data(), DWORD(data.size()), &written, nullptr);
  ::CloseHandle(file);
  // A short write can come with a successful call, so the count is compared too; false tells the
  // caller that part of the data may be in the file.
  return ok && written == data.size();
}

bool CWinRecordFiles::Truncate(const std::string& path, std::uint64_t size) {
  HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER at;
  at.QuadPart = LONGLONG(size);
  // SetEndOfFile cuts at the file pointer, so the pointer has to be moved first.
  const bool ok = ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
  ::CloseHandle(file);
  return ok;
}

bool CWinRecordFiles::ReadAll(const std::string& path, std::size_t limit, std::vector<BYTE>* out) {
  HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::vector<BYTE> data;
  BYTE chunk[4096];
  bool ok = true;
  // Reading goes on until the data passes the limit, so a file of exactly the limit is told apart
  // from a longer one.
  while (data.size() <= limit) {
    DWORD read = 0;
    if (!::ReadFile(file, chunk, sizeof(chunk), &read, nullptr)) {
      ok = false;
      break;
    }
    if (read == 0) break;
    data.insert(data.end(), chunk, chunk + read);
  }
  ::CloseHandle(file);
  if (!ok) return false;
  // One byte over the limit is kept as the sign of a longer file: with a limit of 5000, two chunks
  // make 8192 bytes, which are cut to 5001. The caller's vector is changed only on success.
  if (data.size() > limit + 1) data.resize(limit + 1);
  *out = std::move(data);
  return true;
}

// ---- The window -----------------------------------------------------------------------------

CWhisperDialog::CWhisperDialog(chat::IRecordFilePort& files, DWORD ownUserId, const char* serverName,
                               IWhisperSendPort* sender)
    : CDialog(IDD_WHISPER), session_(files, ownUserId, serverName != nullptr ? serverName : ""), sender_(sender) {}

bool CWhisperDialog::Open(HWND owner, DWORD peerId, const char* peerName) {
  // riched20.dll registers the rich edit window class, so it is loaded before the dialog is
  // created.
  if (!IsCreated()) {
    ::LoadLibraryW(L"riched20.dll");
    if (!Create(owner)) return false;
  }
  // This follows Create because Clear does nothing without a window, and precedes the title
  // because that is made from the new peer's name.
  session_.SetPeer(peerId, peerName, *this);
  SetWindowText(session_.Title().c_str());
  ::ShowWindow(m_hWnd, SW_SHOW);
  ::SetActiveWindow(m_hWnd);
  ::BringWindowToTop(m_hWnd);
  ::SetFocus(GetDlgItem(IDC_WHISPER_INPUT));
  return true;
}

bool CWhisperDialog::OnInitDialog() {
  ::SendDlgItemMessageW(m_hWnd, IDC_WHISPER_OUTPUT, EM_SETBKGNDCOLOR, 0, kOutputBack);
  ::SendDlgItemMessageW(m_hWnd, IDC_WHISPER_INPUT, EM_LIMITTEXT, kInputLimit, 0);
  ::SetWindowSubclass(GetDlgItem(IDC_WHISPER_INPUT), &InputProc, 1, 0);
  // A window made again starts with an empty output and the greeting.
  chat::CWhisperSession::Greet(*this);
  // The peer is still 0 the first time, when Open sets the title itself; it is known when a closed
  // window is made again.
  if (session_.Peer() != 0) SetWindowText(session_.Title().c_str());
  ::SetFocus(GetDlgItem(IDC_WHISPER_INPUT));
  // False tells the dialog manager to leave the focus where it was just set.
  return false;
}

// Passing itself as the output brings the line back through Append, stamped with the local time of
// this call.
void CWhisperDialog::AddLine(const char* sender, const char* text, COLORREF color, bool own) {
  session_.AppendLine(*this, sender, text, color, own, Now());
}

void CWhisperDialog::SendInput() {
  HWND input = GetDlgItem(IDC_WHISPER_INPUT);
  ::SetFocus(input);
  // The text is a copy, so it stays valid whatever the sender does to the window.
  const std::string text = GetDlgItemText(IDC_WHISPER_INPUT);
  if (text.empty()) return;
  const int result = sender_ != nullptr ? sender_->SendWhisperTo(session_.Peer(), text.c_str()) : -1;
  switch (static_cast<enWhisperSend>(result)) {
    // The input is emptied only after a successful send, so refused text can be corrected and sent
    // again. Nothing here shows the sent text; conversation lines come in through AddLine.
    case enWhisperSend::Sent: ::SetWindowTextW(input, L""); return;
    case enWhisperSend::Empty: return;
    case enWhisperSend::PeerGone: SystemLine(RS_TEXT_WHISPER_PEER_GONE); return;
    case enWhisperSend::Illegal: SystemLine(RS_TEXT_WHISPER_ILLEGAL); return;
    default: SystemLine(RS_TEXT_WHISPER_FAILED); return;
  }
}

// Writes straight to the output and not through the session, so system lines do not enter the
// record.
void CWhisperDialog::SystemLine(const char* text) {
  Append("系统提示：", kSystemColour, false);
  Append(text, kSystemColour, true);
}

void CWhisperDialog::Clear() {
  if (IsCreated()) ::SetDlgItemTextW(m_hWnd, IDC_WHISPER_OUTPUT, L"");
  // The unsent text goes too; otherwise a draft for the old peer could be sent to the new one.
  if (IsCreated()) ::SetDlgItemTextW(m_hWnd, IDC_WHISPER_INPUT, L"");
}

void CWhisperDialog::Append(const char* text, COLORREF color, bool endLine) {
  HWND edit = GetDlgItem(IDC_WHISPER_OUTPUT);
  if (edit == nullptr || text == nullptr) return;
  std::wstring wide;
  for (wchar_t c : winui::GbkToWide(text)) {
    // A lone line feed becomes \r\n while an existing \r\n stays as it is: "a\nb" turns into
    // "a\r\nb". The empty test comes first because back() needs at least one character.
    if (c == L'\n' && (wide.empty() || wide.back() != L'\r')) wide += L'\r';
    wide += c;
  }
  if (endLine) wide += L"\r\n";
  // An empty selection at the end makes the colour and the text below apply there, wherever the
  // user had placed the caret or selected text.
  const LRESULT end = ::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
  ::SendMessageW(edit, EM_SETSEL, WPARAM(end), LPARAM(end));
  CHARFORMAT2W format{};
  format.cbSize = sizeof(format);
  // The mask limits the change to the colour; font and size stay as they are.
  format.dwMask = CFM_COLOR;
  format.crTextColor = color;
  ::SendMessageW(edit, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  // Plain text: nothing a peer typed is read as rich text.
  ::SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
  ::SendMessageW(edit, WM_VSCROLL, SB_BOTTOM, 0);
}

bool CWhisperDialog::OnCommand(WORD id, WORD code, HWND control) {
  switch (id) {
    case IDC_WHISPER_SEND: SendInput(); return true;
    // The dialog object and its session remain, so the same peer can be opened again later.
    case IDC_WHISPER_CLOSE: ::DestroyWindow(m_hWnd); return true;
    case IDC_WHISPER_EMOTICONS: ShowExpressions(); return true;
    case IDC_WHISPER_RECORD: {
      // The path is made from the two ids alone.
      const std::string path = session_.RecordPath();
      // The path is empty while no peer is set, and then nothing is opened.
      if (!path.empty()) ::ShellExecuteW(nullptr, nullptr, Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
      return true;
    }
    default: return CDialog::OnCommand(id, code, control);
  }
}

void CWhisperDialog::ShowExpressions() {
  // The panel is made on first use and reused while its window exists.
  if (!expressions_.CreateExpression(m_hWnd)) return;
  // Left-aligned with the button, its bottom on the button's top.
  RECT button;
  ::GetWindowRect(GetDlgItem(IDC_WHISPER_EMOTICONS), &button);
  expressions_.ShowAt(POINT{button.left, button.top}, false);
}

void CWhisperDialog::OnExpressionPicked(int index) {
  HWND input = GetDlgItem(IDC_WHISPER_INPUT);
  // The text comes back unchanged when the index is unknown or the whole emoticon does not fit, so
  // writing it back is harmless.
  const std::string text = AppendExpression(GetDlgItemText(IDC_WHISPER_INPUT), index, kInputLimit);
  SetDlgItemText(IDC_WHISPER_INPUT, text.c_str());
  ::SetFocus(input);
  ::SendMessageW(input, EM_SETSEL, WPARAM(-1), LPARAM(-1));
}

LRESULT CWhisperDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_EXPRESSION_PICK) {
    // The panel's Pick puts the item's index in wParam.
    OnExpressionPicked(int(wParam));
    return 0;
  }
  if (msg == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    // Just the minimum size is set; the other fields keep the values the system filled in.
    info->ptMinTrackSize.x = kMinWidth;
    info->ptMinTrackSize.y = kMinHeight;
    return 0;
  }
  return CDialog::WindowProc(msg, wParam, lParam);
}

}  // namespace lobby
