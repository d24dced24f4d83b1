// Tovarin.exe in a room of the native test peer: the room page with its tables and users, a
// chair taken by a click on the grid, the game's client program started with the room's
// rendezvous block, the burst it receives, game messages both ways through the lobby, a foreign
// window refused on the channel, the client closing (the user stands up), the room losing its
// link (the client is told to close) and the limit of three rooms.
#include "lobby/tests/tovarin_e2e.h"


#include "wire/channel.h"

namespace {

using namespace e2e;

constexpr int kTableWidth = 240;
constexpr int kHallTab = 1038;  // the frame's hall tab button
// Chair 2 of the generated skin: its face (a 51-pixel square from (94, 143)).
constexpr POINT kChair2Centre{94 + 25, 143 + 25};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The first line that starts with `prefix`, its index or -1.
int IndexOf(const std::vector<std::string>& lines, const std::string& prefix) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return int(i);
  return -1;
}

class TovarinRooms : public TovarinLogon {
 protected:
  void TearDown() override {
    EndTestClient();
    DeleteFileW(drive::WindowsPathOf(base_ + ".client").c_str());
    SetEnvironmentVariableW(L"KALDRIS_TEST_LOG", nullptr);
    TovarinLogon::TearDown();
  }

  // Three rooms of the test client's game and one more, with users and a scenario.
  void StartRoomPeer() {
    std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 1 1 测试游戏\n"
        "kind 1 1 101 6.0.1.2 20 frame_test_client.exe 测试棋\n";
    for (int i = 0; i < 4; ++i) {
      const std::string port = std::to_string(9101 + i);
      conf += "server " + std::to_string(i + 1) + " 101 " + std::to_string(1001 + i) + " 0 " + port + " " + address_ +
              " 5 测试房" + std::to_string(i + 1) + "\n";
      // The fourth room hides user information: the server assigns seats.
      conf += "room " + port + " 101 " + std::to_string(1001 + i) + " 6 4 1 " + (i == 3 ? "1" : "0") + " 77\n";
    }
    conf +=
        "roomuser 9101 3001 4001 1 1 0 0 0 0 3 120 10 5 1 0 carl\n"
        "roomuser 9101 3002 4002 2 0 0 0 0 1 2 -30 2 6 0 1 dora\n"
        "roomuser 9101 3003 4003 4 0 0 0 0 0 4 5 1 1 0 0 erin\n"
        "roomuser 9101 3004 4004 5 1 0 0 3 0 2 40 3 3 0 0 fred\n"
        "roomlock 9101 3 sesame\n"
        "roomstep 9101 send 100 1 010203\n"
        "roomstep 9101 expect 100 2 030201\n"
        "roomstep 9101 send 100 5 aabb\n";
    StartPeerWith(conf, {}, 150);
  }

  void LogOnWithClientLog() {
    SetEnvironmentVariableW(L"KALDRIS_TEST_LOG", drive::WindowsPathOf(base_ + ".client").c_str());
    frame_ = LogOnToFrame();
    ASSERT_NE(frame_, nullptr) << Boxes();
  }

  // Double-clicks the room's server in the tree and waits for its table grid to show.
  HWND EnterRoom(const char* name, int index) {
    // A room in front folds the server tree away: the hall tab brings it back.
    if (index > 0) {
      drive::ClickControl(drive::FindControl(frame_, kHallTab), false);
      Sleep(300);
    }
    if (!DoubleClickServerItem(frame_, "测试棋", name)) return nullptr;
    // The new room's grid: the visible one among `index` + 1 grids.
    HWND grid = nullptr;
    WaitFor([&] {
      grid = nullptr;
      int count = 0;
      for (HWND g; (g = drive::FindControlByClass(frame_, L"PelmirantTableGrid", count)) != nullptr; ++count)
        if (IsWindowVisible(g)) grid = g;
      return count == index + 1 && grid != nullptr;
    }, 20000);
    if (grid == nullptr) drive::SaveWindowPng(frame_, drive::ArtifactFolder() + L"room_entry_failed.png");
    return grid;
  }

  // Clicks chair 2 of table `table` (left button down and up at the chair's face).
  void ClickChair2(HWND grid, int table) {
    RECT client{};
    GetClientRect(grid, &client);
    const int columns = client.right / kTableWidth > 0 ? client.right / kTableWidth : 1;
    const int margin = (client.right % kTableWidth) / 4;
    const int x = margin + (table % columns) * kTableWidth + kChair2Centre.x;
    const int y = (table / columns) * 200 + kChair2Centre.y;
    drive::PostWindowMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    drive::PostWindowMessage(grid, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }

  std::vector<std::string> ClientLog() const { return Lines(drive::ReadUnixFile(base_ + ".client")); }
  std::vector<std::string> Record() const { return Lines(drive::ReadUnixFile(base_ + ".record")); }
  bool Recorded(const std::string& part) const {
    for (const std::string& line : Record())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  HWND frame_ = nullptr;
};

void SaveShot(HWND hwnd, const wchar_t* name) {
  const std::wstring folder = drive::ArtifactFolder();
  EXPECT_TRUE(drive::SaveWindowPng(hwnd, folder + name)) << "screenshot " << winui::WideToUtf8(name);
}

TEST_F(TovarinRooms, TakingAChairStartsTheClientThatTalksThroughTheRoom) {
  StartRoomPeer();
  LogOnWithClientLog();
  HWND grid = EnterRoom("测试房1", 0);
  ASSERT_NE(grid, nullptr) << Boxes() << drive::ReadUnixFile(base_ + ".record");
  HWND page = GetParent(grid);
  // The room logs on with the account's digest, then the users arrive and the tables fill.
  ASSERT_TRUE(WaitFor([&] { return Recorded(" 1 2 68 "); }, 10000));
  Sleep(800);
  SaveShot(page, L"room_page.png");
  SaveShot(grid, L"room_tables.png");
  HWND list = drive::FindControl(page, 1056);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 5) << "four users and the own user";

  ClickChair2(grid, 0);
  ASSERT_TRUE(WaitFor([&] { return Recorded(" 2 1 6 00000200") ; }, 10000)) << drive::ReadUnixFile(base_ + ".record");
  // The client starts, gets the room, the table's users in order and the held message, answers
  // the peer's ping, and the peer's next message comes back.
  ASSERT_TRUE(WaitFor([&] { return IndexOf(ClientLog(), "game 5 2 aabb") >= 0; }, 30000))
      << drive::ReadUnixFile(base_ + ".client") << Boxes();
  const std::vector<std::string> log = ClientLog();
  // The burst: the room, the table's users (the own user, the players, the watcher), the end of
  // the burst, then the message held while the client started.
  const int setup = IndexOf(log, "ch 2 1 88 1"), done = IndexOf(log, "ch 4 1 0 1"),
            held = IndexOf(log, "ch 1 2 7 1"), ping = IndexOf(log, "game 1 3 010203");
  std::vector<int> adds;
  for (std::size_t i = 0; i < log.size(); ++i)
    if (log[i].rfind("ch 3 1 ", 0) == 0) adds.push_back(int(i));
  ASSERT_GE(setup, 0) << drive::ReadUnixFile(base_ + ".client");
  ASSERT_EQ(adds.size(), 4u) << "own user, two players, one watcher\n" << drive::ReadUnixFile(base_ + ".client");
  EXPECT_LT(setup, adds.front());
  EXPECT_LT(adds.back(), done);
  EXPECT_LT(done, held);
  EXPECT_LT(done, ping);
  for (const char* enter : {"enter 10001 2 0", "enter 3001 0 0", "enter 3002 1 0", "enter 3003 "})
    EXPECT_GE(IndexOf(log, enter), 0) << enter << "\n" << drive::ReadUnixFile(base_ + ".client");
  EXPECT_EQ(IndexOf(log, "enter 3004"), -1) << "a user of another table is not sent";
  // The client's answer reached the room server unchanged.
  EXPECT_TRUE(Recorded(" 100 2 3 030201")) << drive::ReadUnixFile(base_ + ".record");
  SaveShot(page, L"room_seated.png");

  // A window of another process is not the client: its hello and its game message are refused.
  HWND foreign = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(foreign, nullptr);
  for (WORD main : {bridge::BR_MAIN_CONTROL, bridge::BR_MAIN_RELAY}) {
    BYTE packet[bridge::BR_HEAD_SIZE + 6];
    const BYTE relay[6] = {100, 0, 2, 0, 0x77, 0x66};
    const WORD sub = main == bridge::BR_MAIN_CONTROL ? bridge::BR_CLIENT_HELLO : bridge::BR_RELAY_UP;
    const WORD size = bridge::EncodeBridgePacket(main, sub, main == bridge::BR_MAIN_RELAY ? relay : nullptr,
                                                 main == bridge::BR_MAIN_RELAY ? 6 : 0, packet, sizeof(packet));
    COPYDATASTRUCT data{bridge::BR_COPYDATA_TAG, size, packet};
    DWORD_PTR result = 1;
    SendMessageTimeoutW(page, WM_COPYDATA, reinterpret_cast<WPARAM>(foreign), reinterpret_cast<LPARAM>(&data),
                        SMTO_ABORTIFHUNG, 5000, &result);
    EXPECT_EQ(result, 0u) << "refused: " << main;
  }
  DestroyWindow(foreign);
  Sleep(500);
  EXPECT_FALSE(Recorded(" 100 2 2 7766")) << "a foreign game message never reaches the server";

  // The player closes the client: the lobby stands the user up.
  const DWORD clientPid = ProcessIdByName(L"frame_test_client.exe");
  ASSERT_NE(clientPid, 0u);
  HWND clientWnd = VisibleWindowOf(clientPid, nullptr, nullptr);
  ASSERT_NE(clientWnd, nullptr);
  PostMessageW(clientWnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return Recorded(" 2 3 0"); }, 10000)) << drive::ReadUnixFile(base_ + ".record");
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, clientPid);
  if (process != nullptr) {
    EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    CloseHandle(process);
  }
}

TEST_F(TovarinRooms, TheRoomLosingItsLinkClosesTheClient) {
  StartRoomPeer();
  LogOnWithClientLog();
  HWND grid = EnterRoom("测试房1", 0);
  ASSERT_NE(grid, nullptr) << Boxes();
  ASSERT_TRUE(WaitFor([&] { return Recorded(" 1 2 68 "); }, 10000));
  Sleep(800);
  ClickChair2(grid, 0);
  ASSERT_TRUE(WaitFor([&] { return IndexOf(ClientLog(), "init") >= 0; }, 30000)) << drive::ReadUnixFile(base_ + ".client");
  const DWORD clientPid = ProcessIdByName(L"frame_test_client.exe");
  ASSERT_NE(clientPid, 0u);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, clientPid);
  ASSERT_NE(process, nullptr);
  peer_.Stop();
  EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  CloseHandle(process);
  // Told by the lobby, not ended by it: the client logs the lobby's close.
  EXPECT_GE(IndexOf(ClientLog(), "close 1"), 0) << drive::ReadUnixFile(base_ + ".client");
  EXPECT_TRUE(WaitFor([&] { return Boxes().find("由于网络问题，您已经与服务器断开连接，请重新连接") != std::string::npos; }, 10000))
      << Boxes();
}

TEST_F(TovarinRooms, ChatIsPlainTextAndLeavingTheRoomClosesItsClient) {
  StartRoomPeer();
  LogOnWithClientLog();
  HWND grid = EnterRoom("测试房1", 0);
  ASSERT_NE(grid, nullptr) << Boxes();
  HWND page = GetParent(grid);
  ASSERT_TRUE(WaitFor([&] { return Recorded(" 2 202 56 "); }, 10000)) << "served";

  // A line that looks like rich text goes out and comes back as the characters typed.
  const std::wstring line = L"{\\rtf1 \\b 粗体}";
  ASSERT_TRUE(drive::SetControlText(drive::FindControl(page, 1043), line));
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(page, 1046), true));
  std::wstring shown;
  EXPECT_TRUE(WaitFor([&] {
    return drive::GetControlText(drive::FindControl(page, 1004), shown) && shown.find(line) != std::wstring::npos;
  }, 10000)) << winui::WideToUtf8(shown);
  EXPECT_NE(shown.find(L"[ demo ] 说："), std::wstring::npos) << winui::WideToUtf8(shown);
  std::wstring input;
  ASSERT_TRUE(drive::GetControlText(drive::FindControl(page, 1043), input));
  EXPECT_TRUE(input.empty()) << "a sent line leaves the input";

  ClickChair2(grid, 0);
  ASSERT_TRUE(WaitFor([&] { return IndexOf(ClientLog(), "ch 4 1 0 1") >= 0; }, 30000)) << drive::ReadUnixFile(base_ + ".client");
  const DWORD clientPid = ProcessIdByName(L"frame_test_client.exe");
  ASSERT_NE(clientPid, 0u);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, clientPid);
  ASSERT_NE(process, nullptr);
  // The room's own leave button: the client is told to close and the room goes.
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(page, 1052), true));
  EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
  CloseHandle(process);
  EXPECT_GE(IndexOf(ClientLog(), "close 1"), 0) << drive::ReadUnixFile(base_ + ".client");
  EXPECT_TRUE(WaitFor([&] { return drive::FindControlByClass(frame_, L"PelmirantTableGrid", 0) == nullptr; }, 10000))
      << "the room page is released";
  EXPECT_TRUE(WaitFor([&] {
    for (const std::string& l : Record())
      if (l.rfind("2 closed", 0) == 0) return true;
    return false;
  }, 10000)) << drive::ReadUnixFile(base_ + ".record");
}

TEST_F(TovarinRooms, ALockedTableAsksForItsPassword) {
  StartRoomPeer();
  LogOnWithClientLog();
  HWND grid = EnterRoom("测试房1", 0);
  ASSERT_NE(grid, nullptr) << Boxes();
  ASSERT_TRUE(WaitFor([&] { return Recorded(" 2 202 56 "); }, 10000)) << "served";
  Sleep(500);
  ClickChair2(grid, 3);
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = VisibleWindowOf(lobby_.dwProcessId, L"#32770", L"设置密码")) != nullptr; }, 10000))
      << Boxes() << drive::ReadUnixFile(base_ + ".record");
  SaveShot(dialog, L"room_table_password.png");
  ASSERT_TRUE(drive::SetControlText(drive::FindControl(dialog, 1087), L"sesame"));
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(dialog, IDOK), true));
  // The request carries the password; the locked table then seats the user.
  EXPECT_TRUE(WaitFor([&] { return Recorded(" 2 1 12 03000200077365736" "16d6500"); }, 10000))
      << drive::ReadUnixFile(base_ + ".record");
  EXPECT_TRUE(WaitFor([&] { return IndexOf(ClientLog(), "ch 4 1 0 1") >= 0; }, 30000)) << drive::ReadUnixFile(base_ + ".client");
}

TEST_F(TovarinRooms, InARoomThatHidesUsersTheServerChoosesTheSeat) {
  StartRoomPeer();
  LogOnWithClientLog();
  HWND grid = EnterRoom("测试房4", 0);
  ASSERT_NE(grid, nullptr) << Boxes();
  ASSERT_TRUE(WaitFor([&] { return Recorded(" 2 202 56 "); }, 10000)) << "served";
  Sleep(500);
  SaveShot(grid, L"room_hidden_tables.png");
  // Only table 0 takes clicks here.
  ClickChair2(grid, 1);
  Sleep(700);
  EXPECT_FALSE(Recorded(" 2 1 ")) << drive::ReadUnixFile(base_ + ".record");
  ClickChair2(grid, 0);
  // No seat is named; the server's choice starts the client at table 0.
  EXPECT_TRUE(WaitFor([&] { return Recorded(" 2 1 6 ffffffff0100"); }, 10000)) << drive::ReadUnixFile(base_ + ".record");
  EXPECT_TRUE(WaitFor([&] { return IndexOf(ClientLog(), "ch 4 1 0 1") >= 0; }, 30000)) << drive::ReadUnixFile(base_ + ".client");
  EXPECT_GE(IndexOf(ClientLog(), "enter 10001 0 0"), 0) << drive::ReadUnixFile(base_ + ".client");
}

TEST_F(TovarinRooms, AFourthRoomIsRefused) {
  StartRoomPeer();
  LogOnWithClientLog();
  for (int i = 0; i < 3; ++i) {
    const std::string name = "测试房" + std::to_string(i + 1);
    ASSERT_NE(EnterRoom(name.c_str(), i), nullptr) << name << Boxes();
    ASSERT_TRUE(WaitFor([&] {
      int logons = 0;
      for (const std::string& line : Record()) logons += line.find(" 1 2 68 ") != std::string::npos;
      return logons == i + 1;
    }, 10000)) << i << drive::ReadUnixFile(base_ + ".record");
    Sleep(500);
    SaveShot(frame_, (L"rooms_" + std::to_wstring(i + 1) + L".png").c_str());
  }
  EnterRoom("测试房4", 3);
  EXPECT_TRUE(WaitFor([&] { return Boxes().find("进入的游戏房间太多了，请关闭部分游戏房间再试！") != std::string::npos; }, 10000))
      << Boxes();
  Sleep(500);
  int logons = 0;
  for (const std::string& line : Record()) logons += line.find(" 1 2 68 ") != std::string::npos;
  EXPECT_EQ(logons, 3) << "no fourth room logs on";
}

}  // namespace
