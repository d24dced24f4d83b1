// The lobby side's Win32 ports against real mappings, processes and windows.
#include "lobby/channel/win/client_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/winui/text.h"
#include "platform/winui/wnd.h"

namespace {

// The comma expression runs _set_error_mode during static initialization, before any test, and
// yields 0. CRT errors then go to stderr instead of a message box that would hold up the run.
const int kErrorModeSet = (_set_error_mode(_OUT_TO_STDERR), 0);

// Cuts the test program's path after its last backslash and keeps that backslash: "C:\t\a.exe"
// gives "C:\t\". The child program is expected in the same folder.
std::wstring Folder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

std::wstring ReadLog(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return L"";
  wchar_t buffer[2048] = {};
  DWORD got = 0;
  // One wchar_t is held back, so at most 2047 characters are read; got counts bytes and is divided
  // to give characters.
  ReadFile(file, buffer, sizeof(buffer) - sizeof(wchar_t), &got, nullptr);
  CloseHandle(file);
  return std::wstring(buffer, got / sizeof(wchar_t));
}

std::wstring TempLog() {
  wchar_t dir[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, dir);
  // The process id keeps two test runs at the same time from sharing a log.
  return std::wstring(dir) + L"channel_child_" + std::to_wstring(GetCurrentProcessId()) + L".log";
}

TEST(BridgeMappingTest, NamedBlockHoldsTheWindowsAndIsSeenByName) {
  CBridgeMapping mapping;
  // Made-up values will do, because the block stores windows as numbers and Create does not check
  // that they exist.
  HWND lobby = reinterpret_cast<HWND>(0x1234), room = reinterpret_cast<HWND>(0x5678);
  ASSERT_TRUE(mapping.Create(0x0100007F, 9100, lobby, room));
  EXPECT_EQ(std::strncmp(mapping.Token(), "0x8", 3), 0);
  EXPECT_LE(std::strlen(mapping.Token()), bridge::BR_TOKEN_MAX);
  const bridge::tagBridgeShared* block = mapping.Block();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->wSize, 16);
  EXPECT_EQ(block->wZero, 0);
  EXPECT_EQ(block->dwClientWnd, 0u);
  EXPECT_EQ(block->dwLobbyWnd, 0x1234u);
  EXPECT_EQ(block->dwRoomWnd, 0x5678u);

  // What the client does: open by name, write its window, which the room then reads.
  HANDLE other = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, winui::GbkToWide(mapping.Token()).c_str());
  ASSERT_NE(other, nullptr);
  auto* view = static_cast<bridge::tagBridgeShared*>(MapViewOfFile(other, FILE_MAP_ALL_ACCESS, 0, 0, 16));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->dwRoomWnd, 0x5678u);
  // Both views show the same memory, so a write through this one is seen through block at once,
  // with no message sent.
  view->dwClientWnd = 0x9ABC;
  EXPECT_EQ(block->dwClientWnd, 0x9ABCu);
  UnmapViewOfFile(view);
  CloseHandle(other);

  mapping.Close();
  EXPECT_FALSE(mapping.IsOpen());
  EXPECT_EQ(mapping.Block(), nullptr);
}

TEST(BridgeMappingTest, ExistingNameIsNeverTaken) {
  CBridgeMapping first, second;
  ASSERT_TRUE(first.CreateNamed("0x8123456789", nullptr, reinterpret_cast<HWND>(0x10)));
  // The two calls differ in their room window, 0x10 against 0x20, so the check on first's block
  // below would show a write by second.
  EXPECT_FALSE(second.CreateNamed("0x8123456789", nullptr, reinterpret_cast<HWND>(0x20)));
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(first.Block()->dwRoomWnd, 0x10u) << "the first block is left as it was";
  // Two lobbies that draw the same random numbers, for one server in the same second, still
  // get a block each: the second draws another name.
  CBridgeMapping a, b;
  std::srand(77);
  ASSERT_TRUE(a.Create(0x0100007F, 9100, nullptr, nullptr));
  // The same seed makes b's first draw equal to a's. While a is still open and the second has not
  // changed, b's first name is taken and its next attempt must mix in the process id and tick
  // count.
  std::srand(77);
  ASSERT_TRUE(b.Create(0x0100007F, 9100, nullptr, nullptr));
  EXPECT_STRNE(a.Token(), b.Token());
}

TEST(ClientHostTest, ProgramMustBeABareFileName) {
  CClientHost host(Folder());
  // A way up, an absolute path, a subfolder, an added argument, quotes and an empty name: each
  // must be refused before a process starts, leaving hProcess at 0.
  const char* names[] = {"..\\channel_child.exe", "C:\\windows\\notepad.exe", "sub/channel_child.exe",
                         "channel_child.exe /x", "\"channel_child.exe\"", ""};
  for (const char* name : names) {
    tagClientProcess process{};
    EXPECT_FALSE(host.StartProcess(name, "x /RoomToken:0x81", &process)) << name;
    EXPECT_EQ(process.hProcess, 0u) << name;
  }
  tagClientProcess process{};
  // This name passes the bare-name check and fails only in CreateProcessW, as there is no such
  // file; the struct must stay untouched here too.
  EXPECT_FALSE(host.StartProcess("missing_client.exe", "missing_client.exe /RoomToken:0x81", &process));
  EXPECT_EQ(process.hProcess, 0u);
}

TEST(ClientHostTest, StartsFromTheLobbyFolderWithTheCommandLineAsItIs) {
  const std::wstring log = TempLog();
  // A log left from an earlier run must not pass for this child's.
  DeleteFileW(log.c_str());
  // The child inherits this process's environment, so both variables must be set before
  // StartProcess. They outlast the test, which is why each test that starts a child sets both
  // again.
  SetEnvironmentVariableW(L"CHANNEL_CHILD_LOG", log.c_str());
  SetEnvironmentVariableW(L"CHANNEL_CHILD_MODE", L"exit");
  CClientHost host(Folder());
  char line[160];
  ASSERT_TRUE(FormatClientCommandLine(line, sizeof(line), "channel_child.exe", "0x8167772161910017000042", 2, 1));
  tagClientProcess process{};
  ASSERT_TRUE(host.StartProcess("channel_child.exe", line, &process));
  EXPECT_NE(process.dwProcessId, 0u);
  EXPECT_NE(process.hThread, 0u);
  EXPECT_TRUE(host.WaitProcessEnd(process.hProcess, 10000));
  EXPECT_FALSE(host.IsProcessRunning(process.hProcess));
  DWORD code = 0;
  // Asked only after the wait, since a process still running would report STILL_ACTIVE instead of
  // its own code.
  GetExitCodeProcess(reinterpret_cast<HANDLE>(process.hProcess), &code);
  EXPECT_EQ(code, 7u);
  host.CloseProcess(process);

  const std::wstring seen = ReadLog(log);
  const std::size_t newline = seen.find(L'\n');
  ASSERT_NE(newline, std::wstring::npos) << "the child wrote no log";
  EXPECT_EQ(winui::WideToGbk(seen.substr(0, newline)),
            "channel_child.exe /RoomToken:0x8167772161910017000042 /ServerType:2 /HideUserInfo:1");
  std::wstring folder = seen.substr(newline + 1);
  folder = folder.substr(0, folder.find(L'\n'));
  // GetCurrentDirectoryW leaves out the trailing backslash except at a drive's root, while
  // Folder() keeps it, so it is added before comparing.
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  EXPECT_EQ(_wcsicmp(folder.c_str(), Folder().c_str()), 0);
  DeleteFileW(log.c_str());
}

// Counts the copy-data messages that reach the window and answers TRUE, which tells the sender
// that its message was taken.
class CCountingWnd : public CWnd {
 public:
  int copies = 0;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_COPYDATA) {
      ++copies;
      return TRUE;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
  }
};

TEST(ClientHostTest, WaitAnswersMessagesTheClientSendsWhileClosing) {
  CCountingWnd window;
  CWnd::tagCreateArgs args;
  args.style = WS_OVERLAPPEDWINDOW;
  ASSERT_TRUE(window.Create(args));
  wchar_t mode[32];
  // The handle is written in hex because the child reads the text after "send:" in base 16.
  swprintf(mode, 32, L"send:%lx", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window.GetSafeHwnd())));
  // A null value removes the variable, so this child writes no log.
  SetEnvironmentVariableW(L"CHANNEL_CHILD_LOG", nullptr);
  SetEnvironmentVariableW(L"CHANNEL_CHILD_MODE", mode);
  CClientHost host(Folder());
  tagClientProcess process{};
  ASSERT_TRUE(host.StartProcess("channel_child.exe", "channel_child.exe /RoomToken:0x81", &process));
  // Without answering sent messages the child would sit in its send and the wait run out.
  EXPECT_TRUE(host.WaitProcessEnd(process.hProcess, 8000));
  // No message loop runs in this test, so the one copy must have been delivered inside
  // WaitProcessEnd.
  EXPECT_EQ(window.copies, 1);
  // Starts at a value the child does not return, so a failed query cannot look like success.
  DWORD code = 99;
  GetExitCodeProcess(reinterpret_cast<HANDLE>(process.hProcess), &code);
  EXPECT_EQ(code, 0u) << "the child's send was taken";
  host.CloseProcess(process);
}

TEST(ClientHostTest, ClientThatWillNotEndIsTerminatedAfterTheWait) {
  SetEnvironmentVariableW(L"CHANNEL_CHILD_LOG", nullptr);
  SetEnvironmentVariableW(L"CHANNEL_CHILD_MODE", L"hang");
  CClientHost host(Folder());
  tagClientProcess process{};
  ASSERT_TRUE(host.StartProcess("channel_child.exe", "channel_child.exe /RoomToken:0x81", &process));
  EXPECT_TRUE(host.IsProcessRunning(process.hProcess));
  const DWORD start = GetTickCount();
  // The child sleeps for 60 seconds, so a wait of one second must run out.
  EXPECT_FALSE(host.WaitProcessEnd(process.hProcess, 1000));
  // The bound is 900 and not 1000 because GetTickCount moves in steps of several milliseconds.
  EXPECT_GE(GetTickCount() - start, 900u) << "the wait lasts its time";
  host.TerminateProcess(process.hProcess);
  // Termination finishes after the call returns, so the end is awaited before IsProcessRunning is
  // asked.
  EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(process.hProcess), 5000), WAIT_OBJECT_0);
  EXPECT_FALSE(host.IsProcessRunning(process.hProcess));
  host.CloseProcess(process);
}

}  // namespace
