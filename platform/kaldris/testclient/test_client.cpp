/*
 * Turns the frame's callbacks into lines of a log file, so that a test in another process can
 * follow what the client saw and did. The application creates the dialog, the dialog holds the
 * view, and the callbacks build their lines with Format and Hex and pass them to Log. Some input
 * also causes action: a ping is answered, a clock request starts a timer, and a window message
 * makes the client send. The view keeps no table state and reads users and clock afresh each time
 * it paints.
 */
#include "platform/kaldris/testclient/test_client.h"

#include <cstdio>
#include <string>

#include "platform/winui/text.h"

namespace {

// Appends one line to the log (opened for each line, so a killed client loses nothing).
void Log(const std::string& line) {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(L"KALDRIS_TEST_LOG", path, MAX_PATH);
  // A result of 0 means the variable is unset or empty; MAX_PATH or more is the size a longer
  // value would need. Either way there is no path to use and the line is dropped.
  if (n == 0 || n >= MAX_PATH) return;
  // With FILE_APPEND_DATA and no FILE_WRITE_DATA each write lands at the end of the file, and the
  // sharing flags let a test read the log meanwhile.
  HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
  CloseHandle(file);
}

// Stops after 64 bytes (128 digits); the game line prints the full size before it, so a cut body
// can be told from a whole one.
std::string Hex(const void* data, WORD size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  for (WORD i = 0; i < size && i < 64; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// The unsigned long parameters widen WORD and BYTE values to match %lu, and a format with fewer
// than four fields ignores the rest.
std::string Format(const char* format, unsigned long a, unsigned long b = 0, unsigned long c = 0, unsigned long d = 0) {
  char line[128];
  std::snprintf(line, sizeof(line), format, a, b, c, d);
  return line;
}

}  // namespace

class CTestClientView : public CKaldrisView {
 public:
  CTestClientView() : CKaldrisView(true, 24) {}

  void ResetView() override {}
  void LayoutView(int, int) override {}
  void DrawTable(HDC dc, int cx, int cy) override {
    RECT all{0, 0, cx, cy};
    CBrush felt(CreateSolidBrush(RGB(20, 90, 50)));
    FillRect(dc, &all, felt.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    for (WORD seat = 0; seat < kMaxViewSeats; ++seat) {
      const tagUserData* user = GetUserInfo(seat);
      if (user == nullptr) continue;
      // The row follows from the view seat, so an empty seat leaves a gap and the other users do
      // not move up.
      const int x = m_nXBorder, y = m_nYBorder + seat * (m_nYFace + 12);
      DrawUllaven(dc, user, x, y, user->cbState == PLAYER_DROPPED);
      const std::wstring name = winui::GbkToWide(user->szUserName);
      TextOutW(dc, x + m_nXFace + 8, y + 8, name.c_str(), int(name.size()));
      if (user->cbState == PLAYER_READY) DrawUserReady(dc, x + m_nXFace + 160, y + m_nYFace / 2);
      if (const unsigned left = GetUserTimer(seat)) DrawUserTimer(dc, x + m_nXFace + 220, y + m_nYFace / 2, WORD(left));
    }
  }
};

class CTestClientDlg : public CKaldrisDlg {
 public:
  CTestClientDlg() : CKaldrisDlg(m_gameView) {
    Kernel().SetChannelObserver([](WORD main, WORD sub, WORD size, bool accepted) {
      Log(Format("ch %lu %lu %lu %lu", main, sub, size, accepted ? 1 : 0));
    });
  }

  bool InitGameWindow() override {
    SetWindowText("游戏测试客户端");
    Log("init");
    return true;
  }
  void ResetGameState() override { Log("reset"); }
  void ApplyGameOptions() override {}
  bool OnGameClock(WORD chair, UINT secondsLeft, UINT clockId) override {
    Log(Format("clock %lu %lu %lu", chair, secondsLeft, clockId));
    // True keeps the clock running; false would end it before it reached 0.
    return true;
  }
  void OnLookonToggled() override { Log(Format("lookon %lu", IsAllowLookon() ? 1 : 0)); }
  bool OnSubMessage(WORD sub, const void* data, WORD size) override {
    Log(Format("game %lu %lu ", sub, size) + Hex(data, size));
    if (sub == kTestSubPing) {
      // The explicit length keeps zero bytes: a body of 01 00 02 goes back as 02 00 01.
      std::string reversed(static_cast<const char*>(data), size);
      reversed.assign(reversed.rbegin(), reversed.rend());
      SendData(kTestSubPong, reversed.data(), WORD(reversed.size()));
    } else if (sub == kTestSubClock) {
      SetGameTimer(GetMeChairID(), kTestClockId, 2);
    }
    return true;
  }
  bool OnSceneMessage(BYTE status, bool lookon, const void*, WORD size) override {
    Log(Format("scene %lu %lu %lu", status, lookon ? 1 : 0, size));
    return true;
  }

 protected:
  void OnEventUserEnter(const tagUserData& user, WORD chair, bool lookon) override {
    Log(Format("enter %lu %lu %lu ", user.dwAccountNo, chair, lookon ? 1 : 0) + user.szUserName);
  }
  void OnEventUserLeave(const tagUserData& user, WORD chair, bool lookon) override {
    Log(Format("leave %lu %lu %lu", user.dwAccountNo, chair, lookon ? 1 : 0));
  }
  void OnEventUserStatus(const tagUserData& user, WORD chair, bool) override {
    Log(Format("status %lu %lu %lu", user.dwAccountNo, chair, user.cbState));
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // The low 32 bits of lParam go out as four bytes, lowest first. A posted message has no return
    // value to read, so the log line carries the result too.
    if (msg == kTestSendMessage) {
      const DWORD value = DWORD(lParam);
      const bool sent = SendData(WORD(wParam), &value, sizeof(value));
      Log(Format("sent %lu %lu", wParam, sent ? 1 : 0));
      return sent ? 1 : 0;
    }
    if (msg == WM_DESTROY) Log(Format("close %lu", GetCloseReason()));
    return CKaldrisDlg::WindowProc(msg, wParam, lParam);
  }

 private:
  CTestClientView m_gameView;
};

class CTestClientApp : public CKaldrisApp {
 public:
  CKaldrisDlg* CreateGameDialog() override { return new CTestClientDlg; }

 protected:
  void ReportStartFailure(const char* text) override {
    m_exitCode = kTestExitStartFailed;
    Log(std::string("startfail ") + text);
  }
};

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  // Sends C runtime error reports to stderr, since a message box would leave an unattended test
  // waiting for a click.
  _set_error_mode(_OUT_TO_STDERR);
  CTestClientApp app;
  return app.Run();
}
