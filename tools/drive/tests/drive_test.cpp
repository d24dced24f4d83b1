// drive.exe against a real dialog in another process: three processes under one wineserver.
#include "platform/winui/text.h"
#include "tools/drive/win/drive.h"
#include "tools/drive/png_image.h"
#include "tools/drive/tests/target_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring Folder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

// Only wraps the argument and escapes nothing, so callers pass text that has no quote in it and
// does not end in a backslash.
std::wstring Quote(const std::wstring& arg) { return L"\"" + arg + L"\""; }

// The exit code starts at 0xFFFFFFFF and keeps that value when the pipe or the process cannot be
// made, so a failed start matches none of the codes the tests expect.
struct tagRun {
  DWORD exitCode = 0xFFFFFFFF;
  std::string out;  // UTF-8
};

// Runs drive.exe with `args`, collects its standard output and waits for it to end.
tagRun RunDrive(const std::vector<std::wstring>& args) {
  tagRun run;
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return run;
  // The security attributes made both pipe ends inheritable. The child needs only the write end,
  // so inheritance is taken back from the read end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  std::wstring line = Quote(Folder() + L"drive.exe");
  for (const std::wstring& a : args) line += L" " + Quote(a);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command line, hence the mutable line.data(). With no
  // application name given, the quoted first token names the program.
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  // Our copy of the write end has to go before the read loop: the pipe reports its end only when
  // the last write handle is closed, so ReadFile would otherwise block for good.
  CloseHandle(writeEnd);
  if (started) {
    // Output is drained before the wait on the process. In the other order, a child that fills the
    // pipe would block on its write while we block on its exit.
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0) run.out.append(buffer, got);
    // If the 30 seconds run out, the exit code read next is STILL_ACTIVE (259), which no test
    // expects.
    WaitForSingleObject(pi.hProcess, 30000);
    GetExitCodeProcess(pi.hProcess, &run.exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(readEnd);
  return run;
}

// True only when every byte was read; an empty file counts as success with empty data. On failure
// `data` may already have been resized.
bool ReadWholeFile(const std::wstring& path, std::vector<std::uint8_t>& data) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(file, nullptr);
  data.resize(size == INVALID_FILE_SIZE ? 0 : size);
  DWORD got = 0;
  const bool ok = size != INVALID_FILE_SIZE && ReadFile(file, data.data(), size, &got, nullptr) && got == size;
  CloseHandle(file);
  return ok;
}

std::string Utf8(const std::wstring& text) { return winui::WideToUtf8(text); }

// Each test gets its own target process, started in SetUp and ended in TearDown. The tests reach
// it by its title through drive.exe, and use the process handle only to follow its exit.
class DriveTest : public testing::Test {
 protected:
  void SetUp() override {
    // Process id plus the low 16 bits of the fixture's address keep parallel runs apart: id 1234
    // and low bits 0x00A0 give the suffix "1234_160".
    m_title = L"驱动测试 " + std::to_wstring(GetCurrentProcessId()) + L"_" +
              std::to_wstring(reinterpret_cast<UINT_PTR>(this) & 0xFFFF);
    // Only the part after the space is passed on, because the target puts the same prefix and a
    // space before its first argument. The suffix has no space itself, so it stays one argument
    // without quotes.
    const std::wstring suffix = m_title.substr(m_title.find(L' ') + 1);
    std::wstring line = Quote(Folder() + L"drive_target.exe") + L" " + suffix;
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_target));
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, and then there is no process to end.
    if (m_target.hProcess == nullptr) return;
    // A target left running would hold ctest's pipe: end it whatever the test did.
    if (WaitForSingleObject(m_target.hProcess, 0) == WAIT_TIMEOUT) {
      // Termination is only requested here, so the wait that follows lets the process really end
      // before its handles are closed.
      TerminateProcess(m_target.hProcess, 99);
      WaitForSingleObject(m_target.hProcess, 5000);
    }
    CloseHandle(m_target.hProcess);
    CloseHandle(m_target.hThread);
  }
  // drive.exe wait, then the handle it printed.
  HWND WaitForTarget() {
    // SetUp returns before the dialog is on screen, so every test calls this before it uses the
    // window. Output that holds no valid handle gives null, which the callers assert on.
    const tagRun run = RunDrive({L"wait", L"--title", m_title, L"--timeout", L"15000"});
    EXPECT_EQ(run.exitCode, 0u);
    return drive::ParseWindowHandle(winui::Utf8ToWide(run.out.substr(0, run.out.find('\n'))));
  }
  // Gives 0xFFFFFFFF when the target is still running after 10 seconds, a value distinct from both
  // of its own exit codes (0 and 7).
  DWORD WaitForExit() {
    DWORD code = 0xFFFFFFFF;
    if (WaitForSingleObject(m_target.hProcess, 10000) == WAIT_OBJECT_0) GetExitCodeProcess(m_target.hProcess, &code);
    return code;
  }

  std::wstring m_title;
  PROCESS_INFORMATION m_target{};
};

TEST_F(DriveTest, TypesClicksAndReadsBackChineseText) {
  HWND hwnd = WaitForTarget();
  ASSERT_NE(hwnd, nullptr);
  // Checks the printed handle against a direct lookup that does not go through drive.exe.
  EXPECT_EQ(hwnd, FindWindowW(nullptr, m_title.c_str()));

  // Control 1001 is the edit, 1002 the copy button and 1003 the label it fills.
  EXPECT_EQ(RunDrive({L"settext", L"--title", m_title, L"--id", L"1001", L"你好 world"}).exitCode, 0u);
  tagRun read = RunDrive({L"gettext", L"--title", m_title, L"--id", L"1001"});
  EXPECT_EQ(read.exitCode, 0u);
  EXPECT_EQ(read.out, Utf8(L"你好 world\n"));

  EXPECT_EQ(RunDrive({L"click", L"--title", m_title, L"--id", L"1002"}).exitCode, 0u);
  // The click was sent and waited for: the label is already filled.
  read = RunDrive({L"gettext", L"--title", m_title, L"--id", L"1003"});
  EXPECT_EQ(read.out, Utf8(L"收到:你好 world\n"));

  // By class and index: the second Button is the copy button's neighbour in template order.
  read = RunDrive({L"gettext", L"--title", m_title, L"--control-class", L"Button", L"--index", L"0"});
  EXPECT_EQ(read.out, Utf8(L"复制\n"));
  // Window handles have 32 significant bits even in a 64-bit process, so the cast to unsigned long
  // loses nothing, and the at most 8 hex digits fit the buffer.
  read = RunDrive({L"gettext", L"--hwnd", L"0x" + [&] {
                     wchar_t h[16];
                     swprintf(h, 16, L"%lX", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(hwnd)));
                     return std::wstring(h);
                   }()});
  EXPECT_EQ(read.out, Utf8(m_title + L"\n"));

  EXPECT_EQ(RunDrive({L"click", L"--title", m_title, L"--id", L"1"}).exitCode, 0u);  // IDOK
  EXPECT_EQ(WaitForExit(), static_cast<DWORD>(TARGET_EXIT_OK));
}

TEST_F(DriveTest, SendsAndPostsMessages) {
  ASSERT_NE(WaitForTarget(), nullptr);
  // Sent as a decimal number: WM_APP + 5 is 32773. The answer comes back as decimal text on
  // standard output.
  const tagRun sent = RunDrive({L"send", L"--title", m_title, L"--msg", std::to_wstring(UM_TARGET_PING)});
  EXPECT_EQ(sent.exitCode, 0u);
  EXPECT_EQ(sent.out, std::to_string(TARGET_ANSWER) + "\n");

  const tagRun listed = RunDrive({L"list"});
  EXPECT_EQ(listed.exitCode, 0u);
  EXPECT_NE(listed.out.find(Utf8(m_title)), std::string::npos) << listed.out;

  // Posting returns before the target has handled the message, so the exit has to be waited for. A
  // dialog result other than IDOK becomes exit code 7.
  EXPECT_EQ(RunDrive({L"post", L"--title", m_title, L"--msg", L"0x10"}).exitCode, 0u);  // WM_CLOSE
  EXPECT_EQ(WaitForExit(), static_cast<DWORD>(TARGET_EXIT_CANCEL));
}

TEST_F(DriveTest, ScreenshotHoldsTheWindow) {
  HWND hwnd = WaitForTarget();
  ASSERT_NE(hwnd, nullptr);
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  // The dialog paints asynchronously after showing; ask for a round trip first.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &ignored);
  // The round trip proves only that the message loop runs. WM_PAINT comes after other messages,
  // and the shot copies the screen, so the drawing gets some time to arrive there.
  Sleep(200);

  // When ArtifactFolder is empty the path is relative. It still names one file for both processes,
  // since the child inherits our current directory.
  const std::wstring path = drive::ArtifactFolder() + L"drive_target_" +
                            std::to_wstring(GetCurrentProcessId()) + L".png";
  const tagRun shot = RunDrive({L"shot", L"--title", m_title, path});
  ASSERT_EQ(shot.exitCode, 0u);

  std::vector<std::uint8_t> png;
  ASSERT_TRUE(ReadWholeFile(path, png));
  drive::tagRgbImage image;
  ASSERT_TRUE(drive::DecodeStoredPng(png.data(), png.size(), image));
  EXPECT_EQ(image.width, window.right - window.left);
  EXPECT_EQ(image.height, window.bottom - window.top);
  // Bottom-left corner of the client area: the dialog's own background, no control there.
  const int x = origin.x - window.left + 3;
  // The image starts at the window's corner, frame and caption included, so client positions are
  // shifted by the distance between the two origins. With the window top at 100, the client top at
  // 130 and a client height of 200, y is 130 - 100 + 200 - 3 = 227.
  const int y = origin.y - window.top + client.bottom - 3;
  EXPECT_EQ(image.Pixel(x, y), 0x0080FFu) << "background RGB(0, 128, 255)";
}

TEST_F(DriveTest, MissingWindowsAndBadCommandLines) {
  // The target must be up first, or the cases that name its title would fail for a missing window
  // and not for the argument under test.
  ASSERT_NE(WaitForTarget(), nullptr);
  // Exit code 1 stands for a window or control that was not found, 2 for a command line that
  // cannot be used.
  struct tagCase {
    std::vector<std::wstring> args;
    DWORD exitCode;
  };
  const tagCase cases[] = {
      {{L"find", L"--class", L"NoSuchClassAnywhere"}, 1},
      {{L"wait", L"--title", L"没有这个窗口", L"--timeout", L"100"}, 1},
      {{L"gettext", L"--title", m_title, L"--id", L"4242"}, 1},  // no such control
      {{L"gettext", L"--hwnd", L"0x1"}, 1},                      // no such window
      {{L"gettext", L"--title", m_title, L"--id", L"12x"}, 2},   // unreadable id
      {{L"click", L"--title", m_title}, 2},                      // a click needs a control
      {{L"send", L"--title", m_title}, 2},                       // no --msg
      {{L"settext", L"--title", m_title, L"--id", L"1001"}, 2},  // no text
      {{L"find"}, 2},                                            // no window named
      {{L"explode", L"--title", m_title}, 2},
      {{}, 2},
  };
  for (const tagCase& c : cases) {
    std::wstring joined;
    for (const auto& a : c.args) joined += a + L" ";
    EXPECT_EQ(RunDrive(c.args).exitCode, c.exitCode) << Utf8(joined);
  }
  // Nothing above touched the target.
  const tagRun read = RunDrive({L"gettext", L"--title", m_title, L"--id", L"1001"});
  // The edit is still empty, so the output is the newline alone.
  EXPECT_EQ(read.out, "\n");
}

}  // namespace
