// A double click with the real mouse on a room server in Tovarin's tree: the frame checks the
// kind's client program before any room, so a missing client offers the download.
#include "lobby/tests/tovarin_e2e.h"

namespace {

using namespace e2e;

void DoubleClickAt(POINT screen) {
  SetCursorPos(screen.x, screen.y);
  INPUT inputs[4] = {};
  for (int i = 0; i < 4; ++i) {
    inputs[i].type = INPUT_MOUSE;
    inputs[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  }
  SendInput(2, inputs, sizeof(INPUT));
  Sleep(60);
  SendInput(2, inputs + 2, sizeof(INPUT));
}

TEST_F(TovarinLogon, DoubleClickOnARoomWithoutItsClientOffersTheDownload) {
  StartPeer();
  StartLobby();
  HWND dialog = LoginDialog(60000);
  ASSERT_NE(dialog, nullptr);
  FillAndLogOn(dialog, "demo123");
  HWND frame = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (frame = Frame()) != nullptr; }, 30000)) << Boxes();

  HWND tree = drive::FindControl(frame, 1019);
  ASSERT_NE(tree, nullptr);
  CRemoteTree remote(tree, lobby_.dwProcessId);
  ASSERT_TRUE(remote.Ready());
  HTREEITEM kind = remote.Find("斗地主");
  ASSERT_NE(kind, nullptr);
  SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(kind));
  HTREEITEM server = remote.Find("高手房");
  ASSERT_NE(server, nullptr);
  SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(server));
  RECT rect{};
  ASSERT_TRUE(remote.ItemRect(server, &rect));
  POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  ClientToScreen(tree, &centre);
  SetForegroundWindow(frame);
  Sleep(200);
  DoubleClickAt(centre);

  ASSERT_TRUE(WaitFor([&] { return Boxes().find("【斗地主】还没有安装，现在是否下载？") != std::string::npos; }, 15000))
      << Boxes();
  EXPECT_NE(Boxes().find("鹭台\t【斗地主】还没有安装"), std::string::npos) << Boxes();
  EXPECT_EQ(Boxes().find("游戏房间创建失败"), std::string::npos) << "no room is tried for a missing client";
}

}  // namespace
