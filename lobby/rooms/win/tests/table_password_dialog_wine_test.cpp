// Dialog 182 run modally on the test thread while a second thread answers it as a user would.
#include "lobby/rooms/win/table_password_dialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "lobby/rooms/win/room_page_res.h"
#include "platform/winui/message_box.h"
#include "platform/winui/text.h"

namespace {

// Polls every 25 ms for up to 200 tries, about five seconds, and gives null if no visible dialog
// with this title turns up.
HWND WaitForDialog() {
  for (int i = 0; i < 200; ++i) {
    HWND dialog = FindWindowW(L"#32770", winui::GbkToWide("设置密码").c_str());
    if (dialog != nullptr && IsWindowVisible(dialog)) return dialog;
    Sleep(25);
  }
  return nullptr;
}

struct tagPasswordCase {
  const char* what;
  const char* typed;
  // Size told to the dialog, terminating NUL included; it must not exceed the 40 bytes the test
  // really allocates.
  WORD bufferSize;
  bool ok;  // press OK (else Cancel)
  INT_PTR result;
  const char* buffer;
};

class TablePasswordDialog : public ::testing::TestWithParam<tagPasswordCase> {};

TEST_P(TablePasswordDialog, AnswersAsTheUserChose) {
  const tagPasswordCase& c = GetParam();
  std::vector<std::string> boxes;
  // Boxes are recorded and answered with OK at once, so none waits for a user.
  winui::CMessageBoxOverride boxOverride([&](HWND, const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  char buffer[40];
  std::memset(buffer, 0, sizeof(buffer));
  // A cancelled or refused entry must leave this text as it was.
  std::strcpy(buffer, "old");
  // Started before DoModal, which holds the test thread until the dialog ends; its message loop
  // serves what this thread sends.
  std::thread user([&] {
    HWND dialog = WaitForDialog();
    if (dialog == nullptr) return;
    SendMessageW(GetDlgItem(dialog, IDC_TABLE_PASSWORD_EDIT), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(winui::GbkToWide(c.typed).c_str()));
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(c.ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    // An empty password keeps the dialog open; the user gives up. A dialog that ended goes
    // away once its loop has seen the end.
    for (int i = 0; i < 40 && IsWindow(dialog); ++i) Sleep(25);
    // Still open after about a second: without this Cancel, DoModal would not return for the empty
    // password.
    if (IsWindow(dialog)) SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  CTablePasswordDialog dialog(buffer, c.bufferSize);
  const INT_PTR result = dialog.DoModal(nullptr);
  // The thread uses locals of this test by reference, so it has to finish before they go.
  user.join();
  EXPECT_EQ(result, c.result) << c.what;
  EXPECT_STREQ(buffer, c.buffer) << c.what;
  const bool empty = c.ok && c.typed[0] == '\0';
  EXPECT_EQ(boxes, empty ? std::vector<std::string>{kTablePasswordMissing} : std::vector<std::string>{}) << c.what;
}

// Size 4 leaves three bytes for text: 密 takes two in GBK, and the next character would be cut in
// half, so it is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, TablePasswordDialog,
    ::testing::Values(tagPasswordCase{"typed and confirmed", "sesame", 33, true, IDOK, "sesame"},
                      tagPasswordCase{"cut to the caller's buffer", "sesame", 5, true, IDOK, "sesa"},
                      tagPasswordCase{"a Chinese character is never split", "密码", 4, true, IDOK, "密"},
                      tagPasswordCase{"cancel leaves the buffer", "abc", 33, false, IDCANCEL, "old"},
                      tagPasswordCase{"empty is asked for again", "", 33, true, IDCANCEL, "old"}));

}  // namespace
