// Tovarin.exe in a room of the native test peer: a real right click on a user's row opens the user
// menu, its whisper entry opens the whisper window, and a whisper sent there goes to the server,
// comes back as the server's echo, is shown in the window and is written to the chat record.
// The page's buttons show their tooltips, which the page makes only after it has come forward.
#include "lobby/tests/tovarin_e2e.h"

#include <commctrl.h>

#include <sstream>

#include "lobby/chat/win/whisper_dialog_res.h"
#include "lobby/rooms/user_menu.h"
#include "lobby/rooms/win/room_page_res.h"
#include "lobby/rooms/win/tests/menu_probe.h"

// What the room's chat output shows.
std::wstring ChatText(HWND page) {
  std::wstring text;
  drive::GetControlText(drive::FindControl(page, IDC_ROOM_CHAT_OUTPUT), text);
  return text;
}

namespace {

using namespace e2e;

// The bounds of a row of a list view in another process.
bool RowRect(HWND list, int row, RECT* out) {
  DWORD pid = 0;
  GetWindowThreadProcessId(list, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process == nullptr) return false;
  void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
  RECT rect{LVIR_BOUNDS, 0, 0, 0};
  bool ok = remote != nullptr && WriteProcessMemory(process, remote, &rect, sizeof(rect), nullptr);
  LRESULT result = 0;
  ok = ok && drive::SendWindowMessage(list, LVM_GETITEMRECT, WPARAM(row), LPARAM(remote), result) && result != 0;
  ok = ok && ReadProcessMemory(process, remote, out, sizeof(*out), nullptr);
  if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return ok;
}

HWND VisibleMenu() {
  for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"#32768", nullptr)) != nullptr;)
    if (IsWindowVisible(w)) return w;
  return nullptr;
}

// The entries of the popup menu shown by another process, read there by the probe DLL hooked
// into the menu's thread. Empty when the menu could not be read.
std::vector<tagMenuProbeEntry> MenuEntries(HWND menuWindow) {
  std::vector<tagMenuProbeEntry> entries;
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(tagMenuProbe),
                                      MENU_PROBE_MAPPING);
  HMODULE dll = LoadLibraryW(MENU_PROBE_DLL);
  auto* probe = mapping != nullptr ? static_cast<tagMenuProbe*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0))
                                   : nullptr;
  HOOKPROC proc = dll != nullptr ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, "MenuProbeHook"))) : nullptr;
  if (probe != nullptr && proc != nullptr) {
    ZeroMemory(probe, sizeof(*probe));
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, proc, dll, GetWindowThreadProcessId(menuWindow, nullptr));
    DWORD_PTR result = 0;
    if (hook != nullptr) {
      SendMessageTimeoutW(menuWindow, RegisterWindowMessageW(MENU_PROBE_MESSAGE), 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
      UnhookWindowsHookEx(hook);
    }
    if (probe->done != 0)
      for (int i = 0; i < probe->count && i < MENU_PROBE_ENTRIES; ++i) entries.push_back(probe->entries[i]);
  }
  if (probe != nullptr) UnmapViewOfFile(probe);
  if (mapping != nullptr) CloseHandle(mapping);
  if (dll != nullptr) FreeLibrary(dll);
  return entries;
}

const tagMenuProbeEntry* EntryOf(const std::vector<tagMenuProbeEntry>& entries, UINT id) {
  for (const tagMenuProbeEntry& e : entries)
    if (e.id == id) return &e;
  return nullptr;
}

// Presses of the up key from a fresh menu that select the entry `id`: the menu wraps to its last
// entry and passes over separators only.
int UpPressesTo(const std::vector<tagMenuProbeEntry>& entries, UINT id) {
  int presses = 0;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->state & MF_SEPARATOR) continue;
    ++presses;
    if (it->id == id) return presses;
  }
  return -1;
}

std::string Listing(const std::vector<tagMenuProbeEntry>& entries) {
  std::string out;
  for (const tagMenuProbeEntry& e : entries)
    out += std::to_string(e.id) + " " + std::to_string(e.state) + " " + winui::WideToUtf8(e.text) + "\n";
  return out;
}

class UserMenuE2e : public TovarinLogon {
 protected:
  void SetUp() override {
    TovarinLogon::SetUp();
    record_ = ProgramFolder() + L"聊天记录\\10001\\3001.TXT";
    DeleteFileW(record_.c_str());
  }
  void TearDown() override {
    DeleteFileW(record_.c_str());
    TovarinLogon::TearDown();
    EndTestClient();  // a client started from a chair outlives the lobby
  }

  void StartRoomPeer(const std::string& extra = "") {
    const std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 1 1 测试游戏\n"
        "kind 1 1 101 6.0.1.2 20 frame_test_client.exe 测试棋\n"
        "server 1 101 1001 0 9101 " + address_ + " 5 测试房1\n"
        "server 2 101 1002 0 9102 " + address_ + " 5 测试房2\n"
        "room 9101 101 1001 6 4 1 0 77\n"
        "room 9102 101 1002 6 4 1 0 77\n"
        "roomuser 9101 3001 4001 1 1 0 0 0 0 3 120 10 5 1 0 carl\n" + extra;
    StartPeerWith(conf, {}, 150);
  }

  // The room 测试棋一房 of the kind 测试棋 with carl, and `extra` lines for it (port 9109).
  void StartChessRoomPeer(const std::string& extra = "") {
    const std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 1 1 测试游戏\n"
        "kind 1 1 101 6.0.1.2 20 frame_test_client.exe 测试棋\n"
        "server 1 101 1009 0 9109 " + address_ + " 12 测试棋一房\n"
        "room 9109 101 1009 12 4 1 0 0\n"
        "roomuser 9109 3001 4001 1 1 0 0 0 0 3 120 10 5 1 0 carl\n" + extra;
    StartPeerWith(conf, {}, 150);
  }

  std::string Record() const { return drive::ReadUnixFile(base_ + ".record"); }

  HWND EnterRoom(const char* server = "测试房1", int index = 0) {
    if (!DoubleClickServerItem(frame_, "测试棋", server)) return nullptr;
    HWND grid = nullptr;
    WaitFor([&] {
      grid = drive::FindControlByClass(frame_, L"PelmirantTableGrid", index);
      return grid != nullptr && IsWindowVisible(grid);
    }, 20000);
    return grid;
  }

  // The page of the room in front once it serves, with `rows` rows in its user list.
  HWND ServedPage(HWND grid, int rows) {
    if (grid == nullptr) return nullptr;
    HWND page = GetParent(grid);
    HWND list = drive::FindControl(page, IDC_ROOM_USER_LIST);
    const bool ready = WaitFor([&] {
      LRESULT n = 0;
      return drive::SendWindowMessage(list, LVM_GETITEMCOUNT, 0, 0, n) && n == rows;
    }, 10000);
    return ready ? page : nullptr;
  }

  // A real click on a row of the page's user list, left or right.
  bool ClickRow(HWND page, int row, bool right) {
    HWND list = drive::FindControl(page, IDC_ROOM_USER_LIST);
    RECT rect{};
    if (!RowRect(list, row, &rect)) return false;
    const LPARAM at = MAKELPARAM(rect.left + 20, (rect.top + rect.bottom) / 2);
    drive::PostWindowMessage(list, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, at);
    drive::PostWindowMessage(list, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, at);
    return true;
  }

  HWND frame_ = nullptr;
  std::wstring record_;
};

TEST_F(UserMenuE2e, RightClickWhisperReachesTheServerAndTheRecord) {
  StartRoomPeer();
  frame_ = LogOnToFrame();
  ASSERT_NE(frame_, nullptr) << Boxes();
  HWND grid = EnterRoom();
  ASSERT_NE(grid, nullptr) << Boxes() << Record();
  HWND page = GetParent(grid);
  ASSERT_TRUE(WaitFor([&] { return Record().find(" 2 202 56 ") != std::string::npos; }, 10000)) << "served";
  HWND list = drive::FindControl(page, IDC_ROOM_USER_LIST);
  ASSERT_NE(list, nullptr);
  // The own user is the first row; carl the second.
  ASSERT_TRUE(WaitFor([&] {
    LRESULT n = 0;
    return drive::SendWindowMessage(list, LVM_GETITEMCOUNT, 0, 0, n) && n == 2;
  }, 10000));
  RECT row{};
  ASSERT_TRUE(RowRect(list, 1, &row));
  const LPARAM at = MAKELPARAM(row.left + 20, (row.top + row.bottom) / 2);
  drive::PostWindowMessage(list, WM_RBUTTONDOWN, MK_RBUTTON, at);
  drive::PostWindowMessage(list, WM_RBUTTONUP, 0, at);
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = VisibleMenu()) != nullptr; }, 10000)) << "the user menu opens";
  drive::SaveWindowPng(frame_, drive::ArtifactFolder() + L"user_menu.png");
  // The first entry is the whisper: down once, then enter.
  drive::PostWindowMessage(menu, WM_KEYDOWN, VK_DOWN, 0);
  drive::PostWindowMessage(menu, WM_KEYDOWN, VK_RETURN, 0);
  const std::wstring title = winui::GbkToWide("[ carl ] － [ 测试房1 ]");
  HWND whisper = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (whisper = FindWindowW(nullptr, title.c_str())) != nullptr && IsWindowVisible(whisper); },
                      10000))
      << "the whisper window opens";
  ASSERT_TRUE(drive::SetControlText(drive::FindControl(whisper, IDC_WHISPER_INPUT), L"悄悄话 {\\rtf1}"));
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(whisper, IDC_WHISPER_SEND), true));
  // Refused for its rich-text opening: nothing goes to the server.
  Sleep(500);
  EXPECT_EQ(Record().find(" 2 201 "), std::string::npos) << Record();
  ASSERT_TRUE(drive::SetControlText(drive::FindControl(whisper, IDC_WHISPER_INPUT), L"悄悄话"));
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(whisper, IDC_WHISPER_SEND), true));
  // Sender 10001, target 3001, 6 GBK bytes and the NUL.
  EXPECT_TRUE(WaitFor([&] { return Record().find(" 2 201 23 0700") != std::string::npos; }, 10000)) << Record();
  std::wstring shown;
  EXPECT_TRUE(WaitFor([&] {
    return drive::GetControlText(drive::FindControl(whisper, IDC_WHISPER_OUTPUT), shown) &&
           shown.find(L"悄悄话") != std::wstring::npos;
  }, 10000)) << winui::WideToUtf8(shown);
  EXPECT_NE(shown.find(L"不能发送非法字符"), std::wstring::npos) << winui::WideToUtf8(shown);
  drive::SaveWindowPng(whisper, drive::ArtifactFolder() + L"whisper_dialog.png");
  EXPECT_TRUE(WaitFor([&] { return GetFileAttributesW(record_.c_str()) != INVALID_FILE_ATTRIBUTES; }, 5000))
      << "the chat record is written";
  const std::string file = drive::ReadUnixFile(drive::UnixPathOf(record_));
  EXPECT_EQ(file.rfind("[demo] ", 0), 0u) << file;
}

TEST_F(UserMenuE2e, WhisperToAConfiguredUserIsAnsweredInTheSameWindow) {
  StartRoomPeer();
  frame_ = LogOnToFrame();
  ASSERT_NE(frame_, nullptr) << Boxes();
  HWND page = ServedPage(EnterRoom(), 2);
  ASSERT_NE(page, nullptr) << Boxes() << Record();
  ASSERT_TRUE(ClickRow(page, 1, true));
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = VisibleMenu()) != nullptr; }, 10000)) << "the user menu opens";
  drive::PostWindowMessage(menu, WM_KEYDOWN, VK_DOWN, 0);
  drive::PostWindowMessage(menu, WM_KEYDOWN, VK_RETURN, 0);
  const std::wstring title = winui::GbkToWide("[ carl ] － [ 测试房1 ]");
  HWND whisper = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (whisper = FindWindowW(nullptr, title.c_str())) != nullptr && IsWindowVisible(whisper); },
                      10000));
  ASSERT_TRUE(drive::SetControlText(drive::FindControl(whisper, IDC_WHISPER_INPUT), L"你好"));
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(whisper, IDC_WHISPER_SEND), true));
  // The configured user answers: the answer lands in the same window, under carl's name.
  std::wstring shown;
  EXPECT_TRUE(WaitFor([&] {
    return drive::GetControlText(drive::FindControl(whisper, IDC_WHISPER_OUTPUT), shown) &&
           shown.find(L"收到：你好") != std::wstring::npos;
  }, 10000)) << winui::WideToUtf8(shown);
  EXPECT_NE(shown.find(L"carl "), std::wstring::npos) << winui::WideToUtf8(shown);
  const std::string file = drive::ReadUnixFile(drive::UnixPathOf(record_));
  EXPECT_NE(file.find("[carl] "), std::string::npos) << "the answer is in the chat record too";
}

// The text of the lobby's tooltip on show, or empty.
std::wstring ShownTooltip(DWORD lobbyProcess) {
  for (const drive::tagWindowInfo& w : drive::ListVisibleWindows()) {
    if (w.processId != lobbyProcess || _wcsicmp(w.className.c_str(), TOOLTIPS_CLASSW) != 0) continue;
    std::wstring text;
    if (drive::GetControlText(w.hwnd, text) && !text.empty()) return text;
  }
  return {};
}

TEST_F(UserMenuE2e, TheRoomButtonsShowTheirTooltipsUnderTheMouse) {
  StartRoomPeer();
  frame_ = LogOnToFrame();
  ASSERT_NE(frame_, nullptr) << Boxes();
  HWND page = ServedPage(EnterRoom(), 2);
  ASSERT_NE(page, nullptr) << Boxes() << Record();
  const struct {
    int id;
    const char* tip;
  } kCases[] = {{IDC_ROOM_LEAVE, "退出房间"}, {IDC_ROOM_AUTO_SEAT, "自动寻找游戏位置"}, {IDC_ROOM_BUGLE, "小喇叭"},
                {IDC_ROOM_SEND, "发送"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.tip);
    HWND button = drive::FindControl(page, c.id);
    ASSERT_NE(button, nullptr);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(button, &rect));
    const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    // The mouse rests on the button: the tooltip, watching the button's mouse messages, shows.
    const std::wstring expected = winui::GbkToWide(c.tip);
    std::wstring shown;
    // Real moves: off the buttons onto the grid, then onto the button, resting there a second;
    // again if the tooltip has not shown (under Wine a first rest is sometimes not taken).
    auto moveTo = [](POINT at) {
      INPUT move{};
      move.type = INPUT_MOUSE;
      move.mi.dx = (at.x * 65535) / (GetSystemMetrics(SM_CXSCREEN) - 1);
      move.mi.dy = (at.y * 65535) / (GetSystemMetrics(SM_CYSCREEN) - 1);
      move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
      SendInput(1, &move, sizeof(move));
    };
    RECT grid{};
    GetWindowRect(drive::FindControlByClass(page, L"PelmirantTableGrid", 0), &grid);
    EXPECT_TRUE(WaitFor([&] {
      moveTo({(grid.left + grid.right) / 2, (grid.top + grid.bottom) / 2});
      Sleep(200);
      moveTo(centre);
      for (int i = 0; i < 12; ++i, Sleep(100))
        if ((shown = ShownTooltip(lobby_.dwProcessId)) == expected) return true;
      return false;
    }, 10000)) << winui::WideToUtf8(shown);
  }
  SetCursorPos(0, 0);
}

TEST_F(UserMenuE2e, GiftToTheSelectedUserIsShownInTheRoom) {
  StartRoomPeer("roomgifts 9101 1\n");
  frame_ = LogOnToFrame();
  ASSERT_NE(frame_, nullptr) << Boxes();
  HWND page = ServedPage(EnterRoom(), 2);
  ASSERT_NE(page, nullptr) << Boxes() << Record();
  // The gift table names every gift: the bar shows its buttons.
  HWND flowers = drive::FindControl(page, IDC_ROOM_GIFT_FIRST + 2);
  ASSERT_NE(flowers, nullptr);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(flowers) != FALSE; }, 10000)) << "the prop bar shows the gifts";
  std::wstring label;
  drive::GetControlText(flowers, label);
  EXPECT_EQ(label, L"鲜花");
  ASSERT_TRUE(ClickRow(page, 1, false));
  Sleep(300);
  ASSERT_TRUE(drive::ClickControl(flowers, true));
  // kind 2, sender 10001, receiver 3001, gift 2, one.
  EXPECT_TRUE(WaitFor([&] { return Record().find(" 102 501 16 02000000112700") != std::string::npos; }, 10000)) << Record();
  std::wstring chat;
  EXPECT_TRUE(WaitFor([&] { return (chat = ChatText(page)).find(L"魅力值增加 3 点！") != std::wstring::npos; }, 10000))
      << winui::WideToUtf8(chat);
  EXPECT_NE(chat.find(L"[demo] 深情地赠送 [carl] 鲜花1朵，共1朵 ，恭喜 [ carl ]"), std::wstring::npos)
      << winui::WideToUtf8(chat);
  drive::SaveWindowPng(frame_, drive::ArtifactFolder() + L"room_gift.png");
}

TEST_F(UserMenuE2e, BugleFromOneRoomIsHeardInAnother) {
  StartRoomPeer();
  frame_ = LogOnToFrame();
  ASSERT_NE(frame_, nullptr) << Boxes();
  HWND first = ServedPage(EnterRoom("测试房1", 0), 2);
  ASSERT_NE(first, nullptr) << Boxes() << Record();
  // Back to the hall for its server tree, and into the second room.
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(frame_, 1038), true));
  Sleep(300);
  HWND second = ServedPage(EnterRoom("测试房2", 1), 1);
  if (second == nullptr) drive::SaveWindowPng(frame_, drive::ArtifactFolder() + L"bugle_second_room.png");
  ASSERT_NE(second, nullptr) << Boxes() << Record();
  ASSERT_NE(second, first);
  ASSERT_TRUE(WaitFor([&] { return Record().find(" 2 202 56 ") != Record().rfind(" 2 202 56 "); }, 10000))
      << "both rooms serve";
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(second, IDC_ROOM_BUGLE), true));
  HWND bugle = nullptr;
  const std::wstring title = winui::GbkToWide("小喇叭");
  ASSERT_TRUE(WaitFor([&] { return (bugle = FindWindowW(nullptr, title.c_str())) != nullptr && IsWindowVisible(bugle); },
                      10000))
      << "the bugle dialog opens";
  ASSERT_TRUE(drive::SetControlText(drive::FindControl(bugle, IDC_BUGLE_TEXT), L"有人一起玩吗"));
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(bugle, IDOK), true));
  EXPECT_TRUE(WaitFor([&] { return Record().find(" 102 554 160 ") != std::string::npos; }, 10000)) << Record();
  std::wstring chat;
  EXPECT_TRUE(WaitFor([&] { return (chat = ChatText(first)).find(L"有人一起玩吗") != std::wstring::npos; }, 10000))
      << "heard in the other room: " << winui::WideToUtf8(chat);
  EXPECT_NE(chat.find(L"[ demo ] 说："), std::wstring::npos) << winui::WideToUtf8(chat);
}

TEST_F(UserMenuE2e, MasterKicksAUserFromTheMenuAndTheRoomShowsIt) {
  // Every master bit: nothing in the menu is greyed.
  StartRoomPeer("roommaster 9101 10001 16383\n");
  frame_ = LogOnToFrame();
  ASSERT_NE(frame_, nullptr) << Boxes();
  HWND page = ServedPage(EnterRoom(), 2);
  ASSERT_NE(page, nullptr) << Boxes() << Record();
  ASSERT_TRUE(ClickRow(page, 1, true));
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = VisibleMenu()) != nullptr; }, 10000)) << "the user menu opens";
  drive::SaveWindowPng(frame_, drive::ArtifactFolder() + L"user_menu_master.png");
  // From the end: the room configuration, the system message, the rights, freezing, kicking.
  for (int i = 0; i < 5; ++i) drive::PostWindowMessage(menu, WM_KEYDOWN, VK_UP, 0);
  drive::PostWindowMessage(menu, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(WaitFor([&] { return Record().find(" 5 4 4 b90b0000") != std::string::npos; }, 10000)) << Record();
  HWND list = drive::FindControl(page, IDC_ROOM_USER_LIST);
  EXPECT_TRUE(WaitFor([&] {
    LRESULT n = 0;
    return drive::SendWindowMessage(list, LVM_GETITEMCOUNT, 0, 0, n) && n == 1;
  }, 10000)) << "the kicked user leaves the list";
  std::wstring chat;
  EXPECT_TRUE(WaitFor([&] { return (chat = ChatText(page)).find(L"已踢出 [ carl ]") != std::wstring::npos; }, 10000))
      << winui::WideToUtf8(chat);
}

TEST_F(UserMenuE2e, WithoutMasterBitsTheSameKeysReachNoAdministration) {
  StartRoomPeer();
  frame_ = LogOnToFrame();
  ASSERT_NE(frame_, nullptr) << Boxes();
  HWND page = ServedPage(EnterRoom(), 2);
  ASSERT_NE(page, nullptr) << Boxes() << Record();
  ASSERT_TRUE(ClickRow(page, 1, true));
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = VisibleMenu()) != nullptr; }, 10000)) << "the user menu opens";
  // The keys that kick for a master land on the information lines: the menu ends there.
  for (int i = 0; i < 5; ++i) drive::PostWindowMessage(menu, WM_KEYDOWN, VK_UP, 0);
  drive::PostWindowMessage(menu, WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(WaitFor([&] { return VisibleMenu() == nullptr; }, 10000));
  Sleep(1000);
  // No message of the administration group (main 5) reached the server.
  std::istringstream lines(Record());
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string connection, main;
    fields >> connection >> main;
    EXPECT_NE(main, "5") << line;
  }
  LRESULT n = 0;
  HWND list = drive::FindControl(page, IDC_ROOM_USER_LIST);
  EXPECT_TRUE(drive::SendWindowMessage(list, LVM_GETITEMCOUNT, 0, 0, n));
  EXPECT_EQ(n, 2);
}

TEST_F(UserMenuE2e, MasterSeesTheAdministrationEntriesAndOpensTheRightsDialog) {
  StartChessRoomPeer("roommaster 9109 10001 16383\n");
  frame_ = LogOnToFrame();
  ASSERT_NE(frame_, nullptr) << Boxes();
  HWND page = ServedPage(EnterRoom("测试棋一房"), 2);
  ASSERT_NE(page, nullptr) << Boxes() << Record();
  ASSERT_TRUE(ClickRow(page, 1, true));
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = VisibleMenu()) != nullptr; }, 10000)) << "the user menu opens";
  const std::vector<tagMenuProbeEntry> entries = MenuEntries(menu);
  ASSERT_FALSE(entries.empty()) << "the menu's entries are read in its own process";
  EXPECT_EQ(entries[0].id, UINT(IDM_USER_WHISPER));
  EXPECT_EQ(std::wstring(entries[0].text), winui::GbkToWide("发短私聊信息..."));
  const struct {
    UINT id;
    const char* text;
  } admin[] = {
      {IDM_USER_WARNING, "发送警告信息..."}, {IDM_USER_LOOKUP_IP, "查看用户 IP..."},
      {IDM_USER_KICK, "踢用户下线..."},      {IDM_USER_FREEZE, "禁用用户帐号..."},
      {IDM_USER_RIGHTS, "用户权限设置..."},  {IDM_ROOM_SYSTEM_MESSAGE, "发布系统消息..."},
      {IDM_ROOM_OPTIONS, "游戏房间配置..."},
  };
  for (const auto& a : admin) {
    const tagMenuProbeEntry* e = EntryOf(entries, a.id);
    ASSERT_NE(e, nullptr) << a.text << "\n" << Listing(entries);
    EXPECT_EQ(std::wstring(e->text), winui::GbkToWide(a.text));
    EXPECT_EQ(e->state & MF_GRAYED, 0u) << a.text << ": every bit is held";
  }
  EXPECT_NE(EntryOf(entries, IDM_USER_FRIEND), nullptr);
  drive::SaveWindowPng(frame_, drive::ArtifactFolder() + L"user_menu_master_chess.png");
  // The rights entry opens the rights dialog.
  const int presses = UpPressesTo(entries, IDM_USER_RIGHTS);
  ASSERT_GT(presses, 0);
  for (int i = 0; i < presses; ++i) drive::PostWindowMessage(menu, WM_KEYDOWN, VK_UP, 0);
  drive::PostWindowMessage(menu, WM_KEYDOWN, VK_RETURN, 0);
  const std::wstring title = winui::GbkToWide("权限管理：");
  HWND rights = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (rights = FindWindowW(nullptr, title.c_str())) != nullptr && IsWindowVisible(rights); },
                      10000))
      << "the rights dialog opens";
  Sleep(300);
  drive::SaveWindowPng(rights, drive::ArtifactFolder() + L"admin_rights_dialog.png");
  drive::PostWindowMessage(rights, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(UserMenuE2e, UserWithoutRightsHasNoAdministrationEntries) {
  StartChessRoomPeer();
  frame_ = LogOnToFrame();
  ASSERT_NE(frame_, nullptr) << Boxes();
  HWND page = ServedPage(EnterRoom("测试棋一房"), 2);
  ASSERT_NE(page, nullptr) << Boxes() << Record();
  ASSERT_TRUE(ClickRow(page, 1, true));
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = VisibleMenu()) != nullptr; }, 10000)) << "the user menu opens";
  const std::vector<tagMenuProbeEntry> entries = MenuEntries(menu);
  ASSERT_FALSE(entries.empty());
  EXPECT_EQ(entries[0].id, UINT(IDM_USER_WHISPER));
  EXPECT_NE(EntryOf(entries, IDM_USER_COPY_NAME), nullptr) << Listing(entries);
  for (UINT id : {IDM_USER_RIGHTS, IDM_ROOM_SYSTEM_MESSAGE, IDM_ROOM_OPTIONS, IDM_USER_WARNING, IDM_USER_LOOKUP_IP,
                  IDM_USER_KICK, IDM_USER_FREEZE})
    EXPECT_EQ(EntryOf(entries, id), nullptr) << id << "\n" << Listing(entries);
  // The information lines are there: carl's name line.
  bool named = false;
  for (const tagMenuProbeEntry& e : entries) named = named || std::wstring(e.text) == winui::GbkToWide("用户名：carl");
  EXPECT_TRUE(named) << Listing(entries);
  drive::PostWindowMessage(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

// The room keeps the gift and prop tables for its game client: a client started after they came
// gets both whole after the burst (the relay's size is the body's and 4).
TEST_F(UserMenuE2e, GiftAndPropTablesReachTheClientStartedLater) {
  const std::string clientLog = base_ + ".client";
  SetEnvironmentVariableW(L"KALDRIS_TEST_LOG", drive::WindowsPathOf(clientLog).c_str());
  DeleteFileW(drive::WindowsPathOf(clientLog).c_str());
  StartChessRoomPeer("roomgifts 9109 1\n");
  frame_ = LogOnToFrame();
  ASSERT_NE(frame_, nullptr) << Boxes();
  HWND grid = EnterRoom("测试棋一房");
  HWND page = ServedPage(grid, 2);
  ASSERT_NE(page, nullptr) << Boxes() << Record();
  ASSERT_TRUE(WaitFor([&] { return Record().find(" 2 202 56 ") != std::string::npos; }, 10000)) << "served";
  // Chair 2 of table 1 (carl sits at table 0): the table grid's geometry of the test skin.
  RECT client{};
  GetClientRect(grid, &client);
  constexpr int kTableWidth = 240;
  const int columns = client.right / kTableWidth > 0 ? client.right / kTableWidth : 1;
  const int margin = (client.right % kTableWidth) / 4;
  const int x = margin + (1 % columns) * kTableWidth + 94 + 25, y = (1 / columns) * 200 + 143 + 25;
  drive::PostWindowMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  drive::PostWindowMessage(grid, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  auto lines = [&] {
    std::vector<std::string> out;
    std::istringstream in(drive::ReadUnixFile(clientLog));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  auto at = [](const std::vector<std::string>& log, const std::string& line) {
    for (std::size_t i = 0; i < log.size(); ++i)
      if (log[i] == line) return int(i);
    return -1;
  };
  ASSERT_TRUE(WaitFor([&] { return at(lines(), "ch 1 2 224 1") >= 0; }, 30000))
      << drive::ReadUnixFile(clientLog) << Record();
  const std::vector<std::string> log = lines();
  const int done = at(log, "ch 4 1 0 1"), props = at(log, "ch 1 2 268 1"), gifts = at(log, "ch 1 2 224 1");
  ASSERT_GE(done, 0) << drive::ReadUnixFile(clientLog);
  EXPECT_LT(done, props) << "three props of 88 bytes after the burst\n" << drive::ReadUnixFile(clientLog);
  EXPECT_LT(props, gifts) << "then eleven gifts of 20 bytes\n" << drive::ReadUnixFile(clientLog);
  // Each table once: the holdings that came at the logon were the lobby's own, not the client's.
  int tables = 0;
  for (const std::string& line : log) tables += line == "ch 1 2 268 1" || line == "ch 1 2 224 1" ? 1 : 0;
  EXPECT_EQ(tables, 2) << drive::ReadUnixFile(clientLog);
  EXPECT_EQ(at(log, "ch 1 2 56 1"), -1) << drive::ReadUnixFile(clientLog);
  SetEnvironmentVariableW(L"KALDRIS_TEST_LOG", nullptr);
  DeleteFileW(drive::WindowsPathOf(clientLog).c_str());
}

// A whisper window stays open after its peer has left the room: the next send says so in the window
// and nothing goes to the server.
TEST_F(UserMenuE2e, WhisperToAUserWhoWasKickedSaysTheUserHasLeft) {
  StartChessRoomPeer("roommaster 9109 10001 16383\n");
  frame_ = LogOnToFrame();
  ASSERT_NE(frame_, nullptr) << Boxes();
  HWND page = ServedPage(EnterRoom("测试棋一房"), 2);
  ASSERT_NE(page, nullptr) << Boxes() << Record();
  ASSERT_TRUE(ClickRow(page, 1, true));
  HWND menu = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (menu = VisibleMenu()) != nullptr; }, 10000));
  const std::vector<tagMenuProbeEntry> entries = MenuEntries(menu);
  drive::PostWindowMessage(menu, WM_KEYDOWN, VK_DOWN, 0);
  drive::PostWindowMessage(menu, WM_KEYDOWN, VK_RETURN, 0);
  const std::wstring title = winui::GbkToWide("[ carl ] － [ 测试棋一房 ]");
  HWND whisper = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (whisper = FindWindowW(nullptr, title.c_str())) != nullptr && IsWindowVisible(whisper); },
                      10000));
  // Kicked from the same menu.
  const int presses = UpPressesTo(entries, IDM_USER_KICK);
  ASSERT_GT(presses, 0) << Listing(entries);
  SetForegroundWindow(frame_);
  ASSERT_TRUE(ClickRow(page, 1, true));
  ASSERT_TRUE(WaitFor([&] { return (menu = VisibleMenu()) != nullptr; }, 10000));
  for (int i = 0; i < presses; ++i) drive::PostWindowMessage(menu, WM_KEYDOWN, VK_UP, 0);
  drive::PostWindowMessage(menu, WM_KEYDOWN, VK_RETURN, 0);
  HWND list = drive::FindControl(page, IDC_ROOM_USER_LIST);
  ASSERT_TRUE(WaitFor([&] {
    LRESULT n = 0;
    return drive::SendWindowMessage(list, LVM_GETITEMCOUNT, 0, 0, n) && n == 1;
  }, 10000)) << Record();
  ASSERT_TRUE(drive::SetControlText(drive::FindControl(whisper, IDC_WHISPER_INPUT), L"还在吗"));
  ASSERT_TRUE(drive::ClickControl(drive::FindControl(whisper, IDC_WHISPER_SEND), true));
  std::wstring shown;
  EXPECT_TRUE(WaitFor([&] {
    return drive::GetControlText(drive::FindControl(whisper, IDC_WHISPER_OUTPUT), shown) &&
           shown.find(winui::GbkToWide("目标玩家已经离开，信息发送失败！")) != std::wstring::npos;
  }, 10000)) << winui::WideToUtf8(shown);
  Sleep(300);
  EXPECT_EQ(Record().find(" 2 201 "), std::string::npos) << Record();
}

}  // namespace
