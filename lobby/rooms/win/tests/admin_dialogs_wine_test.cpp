// The room administration dialogs under Wine: real windows, real button clicks and check boxes,
// what each sends through the room, the message boxes it shows, and that a preview sends nothing.
#include "lobby/rooms/win/admin_dialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/rooms/win/admin_dialogs_res.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"
#include "tools/drive/win/drive.h"

namespace {

using namespace lobby;

// The room as the dialogs see it: records what they send, answers as told.
struct CFakeAdminRoom : IRoomAdminPort {
  DWORD OwnMasterBits() const override { return bits; }
  // Account 2002 is the single user this room knows. Clearing `present` makes that user vanish
  // too, as if they had left between opening the dialog and sending.
  bool FindRoomUser(DWORD id, tagUserData* out) override {
    if (!present || id != 2002) return false;
    *out = tagUserData{};
    out->dwAccountNo = id;
    out->dwRestrictBits = rights;
    return true;
  }
  // Refusals return before the push, so `sent` holds accepted requests alone and its size shows
  // whether a click got through.
  enAdminSend SendWarning(DWORD target, const char* text) override {
    if (!present) return enAdminSend::TargetGone;
    if (text[0] == '\0') return enAdminSend::EmptyText;
    sent.push_back("warning " + std::to_string(target) + " " + text);
    return enAdminSend::Sent;
  }
  // The empty text is refused before the missing type. With neither given the answer is EmptyText,
  // and the system message test relies on that order.
  enAdminSend SendSystemMessage(bool game, bool room, const char* text) override {
    if (text[0] == '\0') return enAdminSend::EmptyText;
    if (!game && !room) return enAdminSend::NoType;
    sent.push_back(std::string("system ") + (game ? "g" : "-") + (room ? "r" : "-") + " " + text);
    return enAdminSend::Sent;
  }
  enAdminSend SendUserRights(DWORD target, const tagRightBoxes& b) override {
    if (!present) return enAdminSend::TargetGone;
    char line[64];
    // One digit per box, in the order of the arguments: "1000010" means noPlay and bindGame are
    // set and the other five are clear.
    std::snprintf(line, sizeof(line), "rights %lu %d%d%d%d%d%d%d", static_cast<unsigned long>(target), b.noPlay,
                  b.noLookOn, b.noWhisper, b.noHallChat, b.noGameChat, b.bindGame, b.bindAccount);
    sent.push_back(line);
    return enAdminSend::Sent;
  }
  enAdminSend SendRoomOption(WORD button) override {
    const tagRoomOptionButton* b = FindRoomOptionButton(button);
    if (b == nullptr) return enAdminSend::NoType;
    sent.push_back("option " + std::to_string(b->cbOption) + " " + std::to_string(b->cbValue));
    return enAdminSend::Sent;
  }
  DWORD bits = 0;
  DWORD rights = 0;
  bool present = true;
  std::vector<std::string> sent;
};

// Takes the messages waiting for this thread's windows and returns once the queue is empty, so it
// never blocks waiting for a new one.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Lets the window paint, then keeps its picture as a test artefact.
void Shoot(HWND window, const wchar_t* name) {
  const DWORD end = GetTickCount() + 200;
  do {
    Pump();
    // The signed difference keeps the wait right when the tick count wraps. Started at 0xFFFFFFF0,
    // `end` becomes 0xB8; ten ticks later the difference is 190, still positive.
    Sleep(10);
  } while (static_cast<LONG>(end - GetTickCount()) > 0);
  EXPECT_TRUE(drive::SaveWindowPng(window, drive::ArtifactFolder() + name));
}

// The length excludes the NUL that GetWindowTextW writes, hence one extra character in the buffer
// and the resize that drops it. The result is GBK, to match the byte strings the tests compare
// with.
std::string Text(HWND window) {
  const int n = GetWindowTextLengthW(window);
  std::wstring wide(std::size_t(n) + 1, L'\0');
  GetWindowTextW(window, wide.data(), n + 1);
  wide.resize(std::size_t(n));
  return winui::WideToGbk(wide);
}

// BM_CLICK is sent, not posted, so the button's handler has finished when the call returns. The
// pump then delivers whatever that handler posted.
void Click(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  SendMessageW(button, BM_CLICK, 0, 0);
  Pump();
}

class AdminDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loading this DLL registers the rich edit window classes, which must exist before a dialog
    // holding such a control is created.
    LoadLibraryW(L"riched20.dll");
  }
  void TearDown() override { Pump(); }
  // Stands in for the message boxes, which would otherwise wait for a user. Each is kept as
  // "caption|text", a null caption becoming empty, and is answered with IDOK at once.
  winui::CMessageBoxOverride boxes_{[this](HWND, const char* text, const char* caption, UINT flags) {
    shown_.push_back(std::string(caption != nullptr ? caption : "") + "|" + text);
    flags_ = flags;
    return IDOK;
  }};
  CFakeAdminRoom room_;
  std::vector<std::string> shown_;
  UINT flags_ = 0;
};

TEST_F(AdminDialogs, WarningPreviewSendsNothingAndSendKeepsTheDialogOpen) {
  CSendWarningDlg dialog(room_);
  room_.bits = 0x200;
  dialog.SetTarget(2002, "bob");
  ASSERT_TRUE(dialog.ShowAdmin(nullptr));
  EXPECT_EQ(Text(dialog), "发送警告：");
  EXPECT_EQ(Text(GetDlgItem(dialog, IDC_ADMIN_USER_ID)), "2002");
  EXPECT_EQ(Text(GetDlgItem(dialog, IDC_ADMIN_USER_NAME)), "bob");
  Click(dialog, IDC_ADMIN_PREVIEW);
  ASSERT_EQ(shown_.size(), 1u);
  // Nothing before the bar means that the box had no caption.
  EXPECT_EQ(shown_[0], std::string("|") + RS_TEXT_WARNING_EMPTY);
  EXPECT_EQ(flags_ & MB_ICONMASK, UINT(MB_ICONQUESTION));
  SetDlgItemTextW(dialog, IDC_ADMIN_WARNING_TEXT, winui::GbkToWide("请文明游戏").c_str());
  Click(dialog, IDC_ADMIN_PREVIEW);
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[1], "警告预览：|请文明游戏");
  EXPECT_TRUE(room_.sent.empty()) << "a preview never sends";
  Shoot(dialog, L"admin_warning_dialog.png");
  Click(dialog, IDOK);
  ASSERT_EQ(room_.sent.size(), 1u);
  EXPECT_EQ(room_.sent[0], "warning 2002 请文明游戏");
  EXPECT_TRUE(dialog.IsCreated()) << "the warning dialog stays open";
  // An accepted warning clears the text, so a second click on OK cannot repeat it.
  EXPECT_EQ(Text(GetDlgItem(dialog, IDC_ADMIN_WARNING_TEXT)), "");
  // A target who left hears nothing; the master is told.
  room_.present = false;
  SetDlgItemTextW(dialog, IDC_ADMIN_WARNING_TEXT, L"again");
  Click(dialog, IDOK);
  EXPECT_EQ(shown_.back(), std::string("|") + RS_TEXT_WARNING_GONE);
  EXPECT_EQ(room_.sent.size(), 1u);
  // Cancel destroys the window; the next use makes it again.
  Click(dialog, IDCANCEL);
  EXPECT_FALSE(dialog.IsCreated());
  ASSERT_TRUE(dialog.ShowAdmin(nullptr));
  // SetTarget was not called again, so the name comes from the dialog object, which outlives its
  // window.
  EXPECT_EQ(Text(GetDlgItem(dialog, IDC_ADMIN_USER_NAME)), "bob");
  DestroyWindow(dialog);
}

TEST_F(AdminDialogs, RightsBoxesFollowTheMasterBitsAndShowTheUsersState) {
  CUserRightDlg dialog(room_);
  room_.bits = 0x04 | 0x800;  // whisper and game binding only
  room_.rights = 0x01 | 0x04;  // may not play, may not whisper
  dialog.SetTarget(2002, "bob");
  ASSERT_TRUE(dialog.ShowAdmin(nullptr));
  EXPECT_EQ(Text(dialog), "权限管理：");
  // The two masks act separately: the master's bits decide which boxes are enabled, the user's
  // rights which are checked. The no-play box is therefore checked but disabled.
  const struct {
    int id;
    bool enabled, checked;
  } expected[] = {
      {IDC_RIGHT_NO_PLAY, false, true},       {IDC_RIGHT_NO_WHISPER, true, true},   {IDC_RIGHT_NO_LOOK_ON, false, false},
      {IDC_RIGHT_NO_HALL_CHAT, false, false}, {IDC_RIGHT_NO_GAME_CHAT, false, false}, {IDC_RIGHT_BIND_GAME, true, false},
      {IDC_RIGHT_BIND_ACCOUNT, false, false},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, e.id)) != FALSE, e.enabled) << e.id;
    EXPECT_EQ(SendDlgItemMessageW(dialog, e.id, BM_GETCHECK, 0, 0) == BST_CHECKED, e.checked) << e.id;
  }
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  Shoot(dialog, L"admin_rights_dialog.png");
  Click(dialog, IDC_RIGHT_NO_WHISPER);  // lifts the whisper restriction
  Click(dialog, IDC_RIGHT_BIND_GAME);
  Click(dialog, IDOK);
  ASSERT_EQ(room_.sent.size(), 1u);
  // The first digit stays 1 although its box is disabled, so restrictions this master cannot
  // change are sent back as they were. Whisper goes from 1 to 0 and game binding from 0 to 1.
  EXPECT_EQ(room_.sent[0], "rights 2002 1000010");
  EXPECT_FALSE(dialog.IsCreated()) << "OK closes the rights dialog";
}

TEST_F(AdminDialogs, RightsDialogOfAMasterWithoutRightBitsCannotSend) {
  CUserRightDlg dialog(room_);
  room_.bits = 0x20;  // kicking only
  dialog.SetTarget(2002, "bob");
  ASSERT_TRUE(dialog.ShowAdmin(nullptr));
  // With no right bit there is no box to change, so OK itself is disabled.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
  for (int id : {IDC_RIGHT_NO_PLAY, IDC_RIGHT_NO_WHISPER, IDC_RIGHT_BIND_GAME, IDC_RIGHT_BIND_ACCOUNT})
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
  DestroyWindow(dialog);
}

TEST_F(AdminDialogs, SystemMessageNeedsATextAndATypeAndSendsBothFlags) {
  CSystemMessageDlg dialog(room_);
  ASSERT_TRUE(dialog.ShowAdmin(nullptr));
  EXPECT_EQ(Text(dialog), "系统消息：");
  // No text and no type yet: the complaint is about the text. Once a text is set, the next click
  // reaches the missing type.
  Click(dialog, IDOK);
  EXPECT_EQ(shown_.back(), std::string("|") + RS_TEXT_SYSTEM_EMPTY);
  SetDlgItemTextW(dialog, IDC_SYSTEM_TEXT, winui::GbkToWide("服务器维护").c_str());
  Click(dialog, IDOK);
  EXPECT_EQ(shown_.back(), std::string("|") + RS_TEXT_SYSTEM_NO_TYPE);
  Click(dialog, IDC_ADMIN_PREVIEW);
  EXPECT_EQ(shown_.back(), "消息预览：|服务器维护");
  // Two refusals and a preview have passed by now, and none may have reached the room.
  EXPECT_TRUE(room_.sent.empty());
  Click(dialog, IDC_SYSTEM_TO_ROOM);
  Click(dialog, IDC_SYSTEM_TO_GAME);
  Click(dialog, IDOK);
  ASSERT_EQ(room_.sent.size(), 1u);
  EXPECT_EQ(room_.sent[0], "system gr 服务器维护");
  EXPECT_EQ(Text(GetDlgItem(dialog, IDC_SYSTEM_TEXT)), "");
  DestroyWindow(dialog);
}

TEST_F(AdminDialogs, EveryRoomManagementButtonSendsItsOption) {
  CRoomManageDlg dialog(room_);
  ASSERT_TRUE(dialog.ShowAdmin(nullptr));
  EXPECT_EQ(Text(dialog), "房间管理：");
  Shoot(dialog, L"admin_room_manage_dialog.png");
  const tagRoomOptionButton* buttons = RoomOptionButtons();
  for (int i = 0; i < RS_ROOM_OPTION_BUTTONS; ++i) {
    HWND button = GetDlgItem(dialog, buttons[i].wButton);
    ASSERT_NE(button, nullptr) << buttons[i].wButton;
    EXPECT_EQ(Text(button), buttons[i].text);
    Click(dialog, buttons[i].wButton);
    // Checks that each click sends exactly one option. As an ASSERT it also stops the test before
    // back() could read an empty list or an earlier button's entry.
    ASSERT_EQ(room_.sent.size(), std::size_t(i + 1));
    EXPECT_EQ(room_.sent.back(),
              "option " + std::to_string(buttons[i].cbOption) + " " + std::to_string(buttons[i].cbValue));
  }
  // Neither a question nor a confirmation appears for any of these buttons.
  EXPECT_TRUE(shown_.empty());
  DestroyWindow(dialog);
}

}  // namespace
