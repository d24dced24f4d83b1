// Tovarin's start-up with real processes: one copy at a time, and the failure box when a
// component is missing.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/winui/text.h"

namespace {

// The programs under test are expected beside the test program. If no separator is found, npos + 1
// wraps to 0 and the folder is empty.
std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

// Starts the program with its own folder as the current directory. The caller owns both returned
// handles and gives them back through Finish; after a failed start they are null.
PROCESS_INFORMATION Start(const std::wstring& exe) {
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command line, so it gets a buffer of its own; the quotes
  // keep a path with spaces in one piece.
  std::wstring cmd = L"\"" + exe + L"\"";
  const std::wstring folder = exe.substr(0, exe.find_last_of(L"\\/") + 1);
  EXPECT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
      << "cannot start " << winui::WideToUtf8(exe);
  return pi;
}

// Ends the process if it is still running, closes both handles and clears the record, so a second
// call or a failed start does nothing.
void Finish(PROCESS_INFORMATION& pi) {
  if (pi.hProcess != nullptr) {
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 9);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  pi = PROCESS_INFORMATION{};
}

template <typename F>
bool WaitFor(F condition, DWORD ms) {
  // The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 0x20, or
  // 32 ms.
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    if (condition()) return true;
    Sleep(20);
  }
  // One last look counts a condition that came true during the final sleep.
  return condition();
}

HWND FindFrameOf(DWORD pid) {
  HWND hwnd = nullptr;
  // Each search goes on behind the previous match, because another process may own a window of the
  // same class.
  while ((hwnd = FindWindowExW(nullptr, hwnd, L"PelmirantTovarin", nullptr)) != nullptr) {
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == pid) return hwnd;
  }
  return nullptr;
}

// Goes through EnumWindows as its parameter: pid is the input, box the result.
struct tagBoxSearch {
  DWORD pid;
  HWND box;
};

BOOL CALLBACK FindBox(HWND hwnd, LPARAM lp) {
  auto* search = reinterpret_cast<tagBoxSearch*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  wchar_t cls[32];
  GetClassNameW(hwnd, cls, 32);
  // "#32770" is the system's dialog class, which message boxes use. The process check keeps out
  // other programs' dialogs.
  if (owner == search->pid && lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(hwnd)) {
    search->box = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Appends each child's text without separators, so the message can be found whichever control
// holds it.
BOOL CALLBACK CollectText(HWND child, LPARAM lp) {
  wchar_t text[256];
  GetWindowTextW(child, text, 256);
  *reinterpret_cast<std::wstring*>(lp) += text;
  return TRUE;
}

}  // namespace

TEST(LobbyStart, SecondCopyActivatesTheFirstAndExits) {
  const std::wstring exe = ProgramFolder() + L"Tovarin.exe";
  PROCESS_INFORMATION first = Start(exe);
  HWND frame = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (frame = FindFrameOf(first.dwProcessId)) != nullptr; }, 60000))
      << "the first copy creates its frame";
  EXPECT_FALSE(IsWindowVisible(frame)) << "the frame stays hidden until the logon has finished";
  // Minimising the first frame makes the second copy's effect visible: the frame must come back
  // restored.
  ShowWindow(frame, SW_SHOWMINIMIZED);
  ASSERT_TRUE(WaitFor([&] { return IsIconic(frame) != FALSE; }, 5000));

  PROCESS_INFORMATION second = Start(exe);
  EXPECT_EQ(WaitForSingleObject(second.hProcess, 60000), WAIT_OBJECT_0) << "the second copy exits";
  EXPECT_EQ(FindFrameOf(second.dwProcessId), nullptr);
  EXPECT_TRUE(WaitFor([&] { return !IsIconic(frame); }, 5000)) << "the first copy's frame is restored";
  Finish(second);

  // Closing the frame destroys it and posts the quit message, so the first copy should end by
  // itself.
  PostMessageW(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(first.hProcess, 60000), WAIT_OBJECT_0);
  Finish(first);
}

TEST(LobbyStart, MissingComponentEndsWithTheFailureBox) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  wchar_t unique[64];
  // The process id keeps the folders of simultaneous runs apart.
  wsprintfW(unique, L"tovarin-nocaskel-%lu\\", GetCurrentProcessId());
  const std::wstring folder = std::wstring(temp) + unique;
  CreateDirectoryW(folder.c_str(), nullptr);
  // Only these four files are copied, which leaves out a component the start-up needs.
  for (const wchar_t* file : {L"Tovarin.exe", L"Ullaven.dll", L"DazoZaru.dll", L"Zuzaduvor.dll"})
    ASSERT_TRUE(CopyFileW((ProgramFolder() + file).c_str(), (folder + file).c_str(), FALSE));

  PROCESS_INFORMATION pi = Start(folder + L"Tovarin.exe");
  tagBoxSearch search{pi.dwProcessId, nullptr};
  ASSERT_TRUE(WaitFor([&] {
    search.box = nullptr;
    // EnumWindows also returns FALSE when the callback stops it, so the answer is read from the
    // box field.
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
    return search.box != nullptr;
  }, 60000));
  std::wstring text;
  EnumChildWindows(search.box, CollectText, reinterpret_cast<LPARAM>(&text));
  EXPECT_NE(text.find(L"澄舟初始化失败，程序即将退出！"), std::wstring::npos) << winui::WideToUtf8(text);
  EXPECT_EQ(FindFrameOf(pi.dwProcessId), nullptr) << "no frame is made";
  PostMessageW(search.box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0) << "the program ends after the box";
  Finish(pi);
  // The folder must be empty before it can be removed, so a data file that was not copied but may
  // appear during the run is deleted too.
  for (const wchar_t* file : {L"Tovarin.exe", L"Ullaven.dll", L"DazoZaru.dll", L"Zuzaduvor.dll", L"Zuzaduvor.dat"})
    DeleteFileW((folder + file).c_str());
  RemoveDirectoryW(folder.c_str());
}
