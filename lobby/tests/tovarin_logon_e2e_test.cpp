// Tovarin.exe on a fresh profile against the native test peer: the login dialog filled through
// its controls, the request the peer records, the server tree of the main frame, the profile
// written after the logon, and the ways a logon fails and recovers.
#include "lobby/tests/tovarin_e2e.h"

namespace {

using namespace e2e;

TEST_F(TovarinLogon, LogsOnShowsTheServerTreeAndKeepsNoPasswordInTheClear) {
  StartPeer();
  StartLobby();
  HWND dialog = LoginDialog(60000);
  ASSERT_NE(dialog, nullptr) << "the login dialog comes first";
  EXPECT_EQ(Frame(), nullptr) << "the frame stays hidden until the logon has finished";
  Sleep(800);  // the skinned dialog paints after it shows
  drive::SaveWindowPng(dialog, drive::ArtifactFolder() + L"tovarin-login.png");
  FillAndLogOn(dialog, "demo123");

  HWND frame = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (frame = Frame()) != nullptr; }, 30000)) << Boxes();

  // The account request: version, the account, the password's digest, the serial block.
  const std::vector<std::string> requests = Requests();
  ASSERT_EQ(requests.size(), 1u) << drive::ReadUnixFile(base_ + ".record");
  char digest[33];
  MD5HexText("demo123", digest);
  const std::string expected = "01001700" + HexOf("demo", 32) + HexOf(digest, 33) + "000000" + "1000e803";
  EXPECT_NE(requests[0].find(" " + expected), std::string::npos) << requests[0];

  // The peer's tree, with counts.
  HWND tree = drive::FindControl(frame, 1019);
  ASSERT_NE(tree, nullptr);
  CRemoteTree remote(tree, lobby_.dwProcessId);
  ASSERT_TRUE(remote.Ready());
  EXPECT_EQ(remote.Texts(), (std::vector<std::string>{"青禾居 [ 192 人]", "扑克游戏", "象棋 [ 128 ] （双击下载）",
                                                      "高手房 [ 58 ]", "新手区", "新手一房 [ 70 ]",
                                                      "升级 [ 64 ] （双击下载）", "升级一房 [ 64 ]"}));
  drive::SaveWindowPng(frame, drive::ArtifactFolder() + L"tovarin-frame.png");

  // The choices of the logon, and no secret in the clear anywhere in the profile.
  const std::wstring logon = std::wstring(kLobbyKey) + L"\\OptionLogon";
  EXPECT_EQ(winui::WideToUtf8(ReadString(logon.c_str(), L"LogonServer")), address_);
  const std::wstring user = std::wstring(kLobbyKey) + L"\\UserInfo\\10001";
  EXPECT_EQ(ReadString(user.c_str(), L"UserAccount"), L"demo");
  std::vector<std::pair<std::wstring, std::vector<BYTE>>> values;
  CollectValues(kLobbyKey, values);
  EXPECT_FALSE(values.empty());
  for (const auto& value : values) {
    EXPECT_FALSE(Contains(value.second, "demo123")) << winui::WideToUtf8(value.first);
    EXPECT_FALSE(Contains(value.second, digest)) << winui::WideToUtf8(value.first);
  }

  // Closing asks with the offline tasks; the hook answers yes and the lobby ends.
  PostMessageW(frame, WM_CLOSE, 0, 0);
  ASSERT_EQ(WaitForSingleObject(lobby_.hProcess, 30000), WAIT_OBJECT_0);
  const std::string boxes = Boxes();
  EXPECT_NE(boxes.find("8:00—9:30 奖励：双倍积分卡、小喇叭、"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("您确实要关闭澄舟吗？"), std::string::npos) << boxes;
}

TEST_F(TovarinLogon, WrongPasswordShowsTheServersTextAndTheDialogAgain) {
  StartPeer();
  StartLobby();
  HWND dialog = LoginDialog(60000);
  ASSERT_NE(dialog, nullptr);
  FillAndLogOn(dialog, "wrong");
  ASSERT_TRUE(WaitFor([&] { return Boxes().find("帐号不存在或者密码输入有误") != std::string::npos; }, 30000))
      << Boxes();
  EXPECT_NE(Boxes().find("鹭台\t帐号不存在或者密码输入有误，请查证后再次尝试登录！"), std::string::npos) << Boxes();
  EXPECT_NE(LoginDialog(20000), nullptr) << "the login dialog comes back";
  EXPECT_EQ(Frame(), nullptr);
  EXPECT_EQ(Requests().size(), 1u);
}

TEST_F(TovarinLogon, LostConnectionDuringLogonIsReportedAndTheNextTryWorks) {
  StartPeer({"--hostile", "disconnect-mid-message"});
  StartLobby();
  HWND dialog = LoginDialog(60000);
  ASSERT_NE(dialog, nullptr);
  FillAndLogOn(dialog, "demo123");
  ASSERT_TRUE(WaitFor([&] { return Boxes().find("登录服务器连接失败") != std::string::npos; }, 30000)) << Boxes();
  dialog = LoginDialog(20000);
  ASSERT_NE(dialog, nullptr) << "the login dialog comes back";
  EXPECT_EQ(Frame(), nullptr);

  // The server is back: the same dialog logs on.
  peer_.Stop();
  StartPeer();
  FillAndLogOn(dialog, "demo123");
  EXPECT_TRUE(WaitFor([&] { return Frame() != nullptr; }, 30000)) << Boxes();
}

TEST_F(TovarinLogon, BossKeyHidesTheFrameAndAccountSwitchBringsTheDialogBack) {
  StartPeer();
  HWND frame = LogOnToFrame();
  ASSERT_NE(frame, nullptr) << Boxes();

  // The boss key (hot key 256) hides a visible frame and brings a hidden one back.
  PostMessageW(frame, WM_HOTKEY, 256, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(frame); }, 10000));
  PostMessageW(frame, WM_HOTKEY, 256, 0);
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(frame) != FALSE; }, 10000));

  // Switching the account asks first (answered yes), then the login dialog comes back.
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(frame, 1010), true));
  ASSERT_TRUE(WaitFor([&] { return Boxes().find("确实要注销当前用户，切换用户帐号吗？") != std::string::npos; }, 10000))
      << Boxes();
  HWND dialog = LoginDialog(20000);
  ASSERT_NE(dialog, nullptr) << "the login dialog comes back for the next account";
  FillAndLogOn(dialog, "demo123");
  EXPECT_TRUE(WaitFor([&] { return Requests().size() == 2; }, 20000)) << "the second logon reaches the server";
}

}  // namespace
