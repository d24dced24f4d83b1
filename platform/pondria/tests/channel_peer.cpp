// The other process of the channel tests: says hello to the window named on its command line
// (a hexadecimal handle), reverses what it is sent back to the sender, and ends when told.
#include <cstdlib>
#include <cwchar>

#include "platform/pondria/tests/channel_window.h"

using namespace pondria_test;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR commandLine, int) {
  _set_error_mode(_OUT_TO_STDERR);
  HWND target = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoul(commandLine, nullptr, 16)));
  if (!IsWindow(target)) return 2;
  CChannelWindow window;
  if (!window.CreateTopLevel("channel peer")) return 3;
  int exitCode = 0;
  window.sink.onMessage = [&](const tagReceived& r) {
    if (r.main != kTestMain) return;
    if (r.sub == kPeerEcho) {
      std::vector<BYTE> reversed(r.body.rbegin(), r.body.rend());
      CIPCSendCopyData(r.sender, window).SendData(kTestMain, kPeerReply, reversed.data(), WORD(reversed.size()));
    } else if (r.sub == kPeerQuit) {
      exitCode = r.body.empty() ? 0 : r.body[0];
      PostQuitMessage(exitCode);
    }
  };
  if (!CIPCSendCopyData(target, window).SendData(kTestMain, kPeerHello)) return 4;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  window.DestroyWindow();
  return exitCode;
}
