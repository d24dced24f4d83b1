// A small game client on the frame, for the lobby's end-to-end tests. It shows the table's
// users and writes every channel event it gets to the file the KALDRIS_TEST_LOG environment
// variable names, one line each. Its game (main 100) is a test protocol:
//   down sub 1 (ping): answered with sub 2 and the body reversed;
//   down sub 10: starts a 2-second clock for the own chair (clock id 200);
//   a posted kTestSendMessage (wParam sub, lParam a DWORD): sent up as that sub with the DWORD.
#pragma once

#include "platform/kaldris/win/kaldris_app.h"

constexpr UINT kTestSendMessage = WM_USER + 100;
constexpr WORD kTestSubPing = 1;
constexpr WORD kTestSubPong = 2;
constexpr WORD kTestSubClock = 10;
constexpr UINT kTestClockId = 200;
// Exit codes: the frame's close reasons, and start-up failure.
constexpr int kTestExitByPlayer = 0;
constexpr int kTestExitByLobby = 1;
constexpr int kTestExitStartFailed = 2;
