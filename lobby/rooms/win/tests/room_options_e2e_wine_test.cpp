// Tovarin.exe in a room of the native test peer: the seat rules the room sends come from the
// options in the profile, and the boss key hides the game client's window with the frame and
// shows it again.
#include "lobby/tests/tovarin_e2e.h"


namespace {

using namespace e2e;

constexpr int kBossHotKeyId = 256;
// Chair 2 of table 0 in the generated skin.
constexpr POINT kChair2Centre{94 + 25, 143 + 25};

void SetProfileInt(const std::wstring& section, const wchar_t* name, DWORD value) {
  HKEY key = nullptr;
  const std::wstring path = std::wstring(kLobbyKey) + L"\\" + section;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

class RoomOptionsE2e : public TovarinLogon {
 protected:
  void TearDown() override {
    EndTestClient();
    TovarinLogon::TearDown();
  }

  void StartRoomPeer() {
    const std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 1 1 测试游戏\n"
        "kind 1 1 101 6.0.1.2 20 frame_test_client.exe 测试棋\n"
        "server 1 101 1001 0 9101 " + address_ + " 5 测试房1\n"
        "room 9101 101 1001 6 4 1 0 77\n";
    StartPeerWith(conf, {}, 150);
  }

  std::string Record() const { return drive::ReadUnixFile(base_ + ".record"); }

  HWND EnterRoom() {
    if (!DoubleClickServerItem(frame_, "测试棋", "测试房1")) return nullptr;
    HWND grid = nullptr;
    WaitFor([&] {
      grid = drive::FindControlByClass(frame_, L"PelmirantTableGrid", 0);
      return grid != nullptr && IsWindowVisible(grid);
    }, 20000);
    return grid;
  }

  HWND frame_ = nullptr;
};

TEST_F(RoomOptionsE2e, StoredRulesAreSentAndTheBossKeyHidesAndShowsTheClient) {
  StartRoomPeer();
  // Same-IP rule on, and a minimum win rate of 45% for the kind; the flee rate keeps its default.
  SetProfileInt(L"GlobalOption", L"AutoHideServerList", 1);
  SetProfileInt(L"测试棋", L"LimitWin", 1);
  SetProfileInt(L"测试棋", L"WinRate", 4500);
  frame_ = LogOnToFrame();
  ASSERT_NE(frame_, nullptr) << Boxes();
  HWND grid = EnterRoom();
  ASSERT_NE(grid, nullptr) << Boxes() << Record();

  // Password off, win limit on, flee and score off, same IP on; 4500 and 5000 little-endian.
  EXPECT_TRUE(WaitFor([&] { return Record().find(" 2 202 56 000100000100" "9411" "8813") != std::string::npos; },
                      10000))
      << Record();

  RECT client{};
  GetClientRect(grid, &client);
  const int margin = (client.right % 240) / 4;
  drive::PostWindowMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(margin + kChair2Centre.x, kChair2Centre.y));
  drive::PostWindowMessage(grid, WM_LBUTTONUP, 0, MAKELPARAM(margin + kChair2Centre.x, kChair2Centre.y));
  DWORD clientPid = 0;
  HWND clientWnd = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    clientPid = ProcessIdByName(L"frame_test_client.exe");
    return clientPid != 0 && (clientWnd = VisibleWindowOf(clientPid, nullptr, nullptr)) != nullptr;
  }, 30000)) << Record() << Boxes();
  // The client's hello has to have reached the room before it can be told anything.
  Sleep(1500);

  drive::PostWindowMessage(frame_, WM_HOTKEY, kBossHotKeyId, 0);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(frame_) && !IsWindowVisible(clientWnd); }, 10000))
      << "frame " << IsWindowVisible(frame_) << " client " << IsWindowVisible(clientWnd);
  drive::PostWindowMessage(frame_, WM_HOTKEY, kBossHotKeyId, 0);
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(frame_) && IsWindowVisible(clientWnd); }, 10000))
      << "frame " << IsWindowVisible(frame_) << " client " << IsWindowVisible(clientWnd);
}

}  // namespace
