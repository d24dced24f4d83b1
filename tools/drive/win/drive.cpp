/*
 * Finds windows and controls of other programs, reads and drives them with messages, and saves
 * their picture. Callers first get a handle from the Find functions, WaitForTopWindow or
 * ParseWindowHandle, then pass it to the functions that act on it; these take null and report
 * failure. Messages that need an answer go out with a time limit, so a program that does not
 * respond cannot block the caller for good. No state is kept between calls: searches hand a struct
 * on the stack to the enumeration callbacks, which run before the enumeration returns.
 */
#include "tools/drive/win/drive.h"

#include "tools/drive/png_image.h"

#include <cwchar>

namespace drive {
namespace {

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[256] = {};
  const int n = GetClassNameW(hwnd, name, 256);
  return std::wstring(name, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// A top-level title is read from the system's copy: no message, so a hung program cannot stall
// the listing.
std::wstring TitleOf(HWND hwnd) {
  // Titles beyond 511 characters are cut to fit.
  wchar_t text[512] = {};
  const int n = GetWindowTextW(hwnd, text, 512);
  return std::wstring(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// `index` counts down during the search and `found` stays null without a match. `className` points
// to the caller's string, which has to outlive the enumeration.
struct tagClassSearch {
  const std::wstring* className;
  int index;
  HWND found;
};

BOOL CALLBACK FindByClass(HWND child, LPARAM lParam) {
  auto* search = reinterpret_cast<tagClassSearch*>(lParam);
  // The order of the conditions matters: `index` drops only for a child of the right class. With
  // index 1, the first match compares 1 and leaves 0, and the second match is taken. Case is
  // ignored, as Windows does for class names.
  if (_wcsicmp(ClassOf(child).c_str(), search->className->c_str()) == 0 && search->index-- == 0) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

struct tagIdSearch {
  int id;
  HWND found;
};

BOOL CALLBACK FindById(HWND child, LPARAM lParam) {
  auto* search = reinterpret_cast<tagIdSearch*>(lParam);
  if (GetDlgCtrlID(child) == search->id) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

// Returns TRUE for skipped windows too, since FALSE would end the whole listing.
BOOL CALLBACK CollectVisible(HWND hwnd, LPARAM lParam) {
  if (!IsWindowVisible(hwnd)) return TRUE;
  auto* list = reinterpret_cast<std::vector<tagWindowInfo>*>(lParam);
  tagWindowInfo info;
  info.hwnd = hwnd;
  GetWindowThreadProcessId(hwnd, &info.processId);
  info.className = ClassOf(hwnd);
  info.title = TitleOf(hwnd);
  GetWindowRect(hwnd, &info.rect);
  list->push_back(std::move(info));
  return TRUE;
}

}  // namespace

// An empty field becomes null, which FindWindowW takes as "matches anything". With both empty it
// would return some arbitrary window, so that query is refused.
HWND FindTopWindow(const tagWindowQuery& query) {
  if (query.className.empty() && query.title.empty()) return nullptr;
  return FindWindowW(query.className.empty() ? nullptr : query.className.c_str(),
                     query.title.empty() ? nullptr : query.title.c_str());
}

// Looks at least once, even with a timeout of 0, then every 20 ms. A window that exists but is
// still hidden does not count.
HWND WaitForTopWindow(const tagWindowQuery& query, DWORD timeoutMs) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    HWND hwnd = FindTopWindow(query);
    if (hwnd != nullptr && IsWindowVisible(hwnd)) return hwnd;
    if (GetTickCount64() - start >= timeoutMs) return nullptr;
    Sleep(20);
  }
}

HWND FindControl(HWND parent, int id) {
  if (parent == nullptr) return nullptr;
  // Direct children come first, so they win over a nested control with the same id.
  if (HWND direct = GetDlgItem(parent, id)) return direct;
  // Controls inside group windows or child pages are not direct children.
  tagIdSearch search{id, nullptr};
  EnumChildWindows(parent, &FindById, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// `index` is zero-based and counts matches at every depth below `parent`, in enumeration order.
HWND FindControlByClass(HWND parent, const std::wstring& className, int index) {
  if (parent == nullptr || className.empty() || index < 0) return nullptr;
  tagClassSearch search{&className, index, nullptr};
  EnumChildWindows(parent, &FindByClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Two things must hold: the message was answered within 5 seconds, and the control itself reported
// success. The system carries WM_SETTEXT's string across the process border.
bool SetControlText(HWND control, const std::wstring& text) {
  DWORD_PTR result = 0;
  return control != nullptr &&
         SendMessageTimeoutW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000,
                             &result) != 0 &&
         result != 0;
}

// Asks for the length, then for the text. `text` is cleared first, so it is empty after any
// failure.
bool GetControlText(HWND control, std::wstring& text) {
  text.clear();
  if (control == nullptr) return false;
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length) == 0) return false;
  // The limit, 1048576 characters, is checked before the buffer is allocated from a number another
  // process supplied.
  if (length > 1u << 20) return false;  // a text that size is no control's
  // One more than the length, because the size given to WM_GETTEXT includes the terminator.
  std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
  DWORD_PTR copied = 0;
  if (SendMessageTimeoutW(control, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                          SMTO_ABORTIFHUNG, 5000, &copied) == 0)
    return false;
  // The text can change between the two messages and the reported length may be too large, so the
  // copied count decides. It is capped to leave out the terminator: length 5 gives a buffer of 6
  // and at most 5 characters.
  buffer.resize(copied < buffer.size() ? static_cast<std::size_t>(copied) : buffer.size() - 1);
  text = std::move(buffer);
  return true;
}

bool ClickControl(HWND control, bool post, DWORD waitMs) {
  if (control == nullptr || !IsWindow(control)) return false;
  // Success here means only that the click was queued, not that it was handled.
  if (post) return PostMessageW(control, BM_CLICK, 0, 0) != 0;
  DWORD_PTR result = 0;
  if (SendMessageTimeoutW(control, BM_CLICK, 0, 0, SMTO_NORMAL, waitMs, &result) != 0) return true;
  // A timeout counts as a click: a handler that opens a modal dialog does not return until that
  // dialog is closed.
  return GetLastError() == ERROR_TIMEOUT;
}

// Success is returned apart from the answer because 0 is a valid answer. `result` is written only
// on success.
bool SendWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD waitMs) {
  DWORD_PTR answer = 0;
  if (hwnd == nullptr || SendMessageTimeoutW(hwnd, msg, wParam, lParam, SMTO_NORMAL, waitMs, &answer) == 0)
    return false;
  result = static_cast<LRESULT>(answer);
  return true;
}

bool PostWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return hwnd != nullptr && PostMessageW(hwnd, msg, wParam, lParam) != 0;
}

std::vector<tagWindowInfo> ListVisibleWindows() {
  std::vector<tagWindowInfo> list;
  EnumWindows(&CollectVisible, reinterpret_cast<LPARAM>(&list));
  return list;
}

// Copies the window's rectangle from the screen, so whatever covers the window there is in the
// picture as well.
bool SaveWindowPng(HWND hwnd, const std::wstring& path) {
  RECT rect{};
  if (hwnd == nullptr || !GetWindowRect(hwnd, &rect)) return false;
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;

  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // top-down rows
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  HBITMAP dib = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  bool copied = false;
  if (dib != nullptr && memory != nullptr && bits != nullptr) {
    HGDIOBJ old = SelectObject(memory, dib);
    copied = BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY) != 0;
    // GDI may batch drawing calls; without the flush, the pixels read through `bits` could predate
    // the copy.
    GdiFlush();
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back in
    // first.
    SelectObject(memory, old);
  }
  tagRgbImage image;
  if (copied) {
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    const auto* px = static_cast<const std::uint8_t*>(bits);  // B G R x
    // At 32 bits a pixel the rows need no padding, so one running index covers the whole image.
    // Red and blue change places on the way.
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height); i < n; ++i) {
      image.rgb[i * 3] = px[i * 4 + 2];
      image.rgb[i * 3 + 1] = px[i * 4 + 1];
      image.rgb[i * 3 + 2] = px[i * 4];
    }
  }
  if (memory) DeleteDC(memory);
  if (dib) DeleteObject(dib);
  ReleaseDC(nullptr, screen);
  if (!copied) return false;

  const std::vector<std::uint8_t> png = EncodePng(image);
  if (png.empty()) return false;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) && written == png.size();
  CloseHandle(file);
  // A partly written file is removed. This has to follow CloseHandle, since the file was opened
  // without sharing.
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

// Takes plain decimal or 0x hex up to 0xFFFFFFFF, with no sign or spaces; "12x" is refused.
// `value` is written only on success.
bool ParseNumber(const std::wstring& text, unsigned long long& value) {
  if (text.empty()) return false;
  std::size_t at = 0;
  int base = 10;
  if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
    base = 16;
    at = 2;
  }
  unsigned long long v = 0;
  for (; at < text.size(); ++at) {
    const wchar_t c = text[at];
    int digit;
    if (c >= L'0' && c <= L'9')
      digit = c - L'0';
    else if (base == 16 && c >= L'a' && c <= L'f')
      digit = c - L'a' + 10;
    else if (base == 16 && c >= L'A' && c <= L'F')
      digit = c - L'A' + 10;
    else
      return false;
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Checked after each digit, so `v` is at most 32 bits wide before the next multiplication and
    // the 64-bit value cannot overflow.
    if (v > 0xFFFFFFFFull) return false;
  }
  value = v;
  return true;
}

// "0x1" parses as a number but gives null unless a window with that handle exists.
HWND ParseWindowHandle(const std::wstring& text) {
  unsigned long long value = 0;
  if (!ParseNumber(text, value) || value == 0) return nullptr;
  HWND hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(value));
  return IsWindow(hwnd) ? hwnd : nullptr;
}

std::wstring ArtifactFolder() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(L"PROJ_ARTIFACTS", buffer, MAX_PATH);
  // 0 means unset or empty, and MAX_PATH or more means the value did not fit. Past this point
  // `folder` has at least one character, which folder[0] and back() rely on.
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring folder(buffer, n);
  // A Unix path from the test script: Wine maps the root to drive Z:.
  if (folder[0] == L'/') {
    // "/tmp/out" becomes "Z:\tmp\out\" by the end of the function.
    for (wchar_t& c : folder)
      if (c == L'/') c = L'\\';
    folder = L"Z:" + folder;
  }
  // Creates the last level only. The result is ignored because the call also fails when the folder
  // already exists.
  CreateDirectoryW(folder.c_str(), nullptr);
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

}  // namespace drive
