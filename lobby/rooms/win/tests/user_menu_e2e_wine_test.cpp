// Tovarin.exe in a room of the native test peer: a real right click on a user's row opens the user
// menu, its whisper entry opens the whisper window, and a whisper sent there goes to the server,
// comes back as the server's echo, is shown in the window and is written to the chat record.
#include "lobby/tests/tovarin_e2e.h"

#include <commctrl.h>

#include "lobby/chat/win/whisper_dialog_res.h"
#include "lobby/rooms/win/room_page_res.h"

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
  }

  void StartRoomPeer() {
    const std::string conf =
        "account demo demo123 10001 880001 3 1 0 演示俱乐部\n"
        "type 1 1 测试游戏\n"
        "kind 1 1 101 6.0.1.2 20 frame_test_client.exe 测试棋\n"
        "server 1 101 1001 0 9101 " + address_ + " 5 测试房1\n"
        "room 9101 101 1001 6 4 1 0 77\n"
        "roomuser 9101 3001 4001 1 1 0 0 0 0 3 120 10 5 1 0 carl\n";
    StartPeerWith(conf, {}, 150);
  }

  std::string Record() const { return drive::ReadUnixFile(base_ + ".record"); }

  HWND EnterRoom() {
    POINT centre{};
    if (!ServerItemCentre(frame_, "测试棋", "测试房1", &centre)) return nullptr;
    SetForegroundWindow(frame_);
    Sleep(200);
    DoubleClickAt(centre);
    HWND grid = nullptr;
    WaitFor([&] {
      grid = drive::FindControlByClass(frame_, L"PelmirantTableGrid", 0);
      return grid != nullptr && IsWindowVisible(grid);
    }, 20000);
    return grid;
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

}  // namespace
