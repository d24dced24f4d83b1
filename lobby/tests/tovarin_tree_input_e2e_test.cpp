// A double click with the real mouse on a room server in Tovarin's tree: the frame checks the
// kind's client program before any room, so a missing client offers the download.
#include "lobby/tests/tovarin_e2e.h"

namespace {

using namespace e2e;

TEST_F(TovarinLogon, DoubleClickOnARoomWithoutItsClientOffersTheDownload) {
  StartPeer();
  HWND frame = LogOnToFrame();
  ASSERT_NE(frame, nullptr) << Boxes();

  ASSERT_TRUE(DoubleClickServerItem(frame, "象棋", "高手房"));

  ASSERT_TRUE(WaitFor([&] { return Boxes().find("【象棋】还没有安装，现在是否下载？") != std::string::npos; }, 15000))
      << Boxes();
  EXPECT_NE(Boxes().find("鹭台\t【象棋】还没有安装"), std::string::npos) << Boxes();
  EXPECT_EQ(Boxes().find("游戏房间创建失败"), std::string::npos) << "no room is tried for a missing client";
}

}  // namespace
