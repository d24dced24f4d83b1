// The option dialog, the listen choice and the picture placeholder under Wine: real dialogs from
// their templates, their boxes read and clicked while they run modally.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "mahjong/shared/win/table_dialogs.h"
#include "platform/winui/text.h"
#include "platform/winui/wnd.h"

namespace {

// What the running dialog showed, and what to do to it.
struct tagScript {
  std::vector<int> boxes;   // ids to read
  std::vector<int> clicks;  // ids to click, in order, before the last one ends the dialog
  // The button clicked last, after everything in clicks. It has to be one that ends the dialog, or
  // DoModal would not return.
  int end = IDOK;
  // Filled by Drive in the order of boxes, before the clicks change any of them.
  std::vector<bool> shown;
  std::wstring title;
  bool ran = false;
};
// A timer callback gets no pointer from its caller, so RunModal hands the script to Drive through
// this global and sets it back to null once the dialog has ended.
tagScript* g_script = nullptr;

// #32770 is the window class Windows gives its dialog boxes. Returning FALSE stops the enumeration
// at the first visible one.
BOOL CALLBACK FindDialog(HWND hwnd, LPARAM out) {
  wchar_t name[16];
  if (IsWindowVisible(hwnd) && GetClassNameW(hwnd, name, 16) && std::wstring(name) == L"#32770") {
    *reinterpret_cast<HWND*>(out) = hwnd;
    return FALSE;
  }
  return TRUE;
}

// Runs inside the message loop of DoModal. A tick that comes before the dialog is visible returns
// early and leaves the timer going, so the next tick tries again.
void CALLBACK Drive(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr || g_script == nullptr || g_script->ran) return;
  // The timer is stopped and ran is set before the clicks, so a tick handled while they run cannot
  // play the script a second time.
  KillTimer(nullptr, id);
  g_script->ran = true;
  wchar_t title[64] = {};
  GetWindowTextW(dialog, title, 64);
  g_script->title = title;
  for (int box : g_script->boxes) g_script->shown.push_back(IsDlgButtonChecked(dialog, box) == BST_CHECKED);
  for (int box : g_script->clicks) SendMessageW(GetDlgItem(dialog, box), BM_CLICK, 0, 0);
  SendMessageW(GetDlgItem(dialog, g_script->end), BM_CLICK, 0, 0);
}

// DoModal blocks until the dialog ends, so the timer has to be set before it. With a null window
// SetTimer picks a new timer id, which Drive receives and kills.
template <typename Dialog>
INT_PTR RunModal(Dialog& dialog, tagScript& script) {
  g_script = &script;
  SetTimer(nullptr, 0, 50, Drive);
  const INT_PTR result = dialog.DoModal(nullptr);
  g_script = nullptr;
  return result;
}

}  // namespace

// OK brings the options back as 0 or 1: "twos" goes in as {1, 2, 2} and comes out as {1, 0, 1}.
// Cancel leaves the caller's values as they were, so {2, 2, 0} stays {2, 2, 0} although three
// boxes were clicked.
TEST(SettingsDialog, ShowsTheCallersValuesAndReturnsTheBoxes) {
  struct Case {
    const char* name;
    mahjong::tagGameOptions given;
    std::vector<int> clicks;
    int end;
    std::vector<bool> shown;  // sound, look-on, animation
    mahjong::tagGameOptions after;
    INT_PTR result;
  } cases[] = {
      {"defaults", {}, {}, IDOK, {true, false, true}, {1, 0, 1}, IDOK},
      {"twos", {1, 2, 2}, {}, IDOK, {true, false, true}, {1, 0, 1}, IDOK},
      {"all switched", {}, {1002, 1000, 1001}, IDOK, {true, false, true}, {0, 1, 0}, IDOK},
      {"cancelled", {2, 2, 0}, {1002, 1000, 1001}, IDCANCEL, {false, false, false}, {2, 2, 0}, IDCANCEL},
  };
  for (const Case& c : cases) {
    CSettingsDlg dialog(GetModuleHandleW(nullptr));
    dialog.options = c.given;
    tagScript script;
    script.boxes = {IDC_MJ_SOUND, IDC_MJ_ALLOW_LOOKON, IDC_MJ_ANIMATION};
    script.clicks = c.clicks;
    script.end = c.end;
    EXPECT_EQ(RunModal(dialog, script), c.result) << c.name;
    ASSERT_TRUE(script.ran) << c.name;
    EXPECT_EQ(script.title, winui::GbkToWide("游戏配置")) << c.name;
    EXPECT_EQ(script.shown, c.shown) << c.name;
    EXPECT_EQ(dialog.options.sound, c.after.sound) << c.name;
    EXPECT_EQ(dialog.options.allowLookon, c.after.allowLookon) << c.name;
    EXPECT_EQ(dialog.options.animation, c.after.animation) << c.name;
  }
}

TEST(ListenChoiceDialog, BothWinsAreOfferedAndClearedBoxesGiveNone) {
  CListenChoiceDlg dialog(GetModuleHandleW(nullptr));
  tagScript script;
  script.boxes = {IDC_MJ_SELF_DRAWN, IDC_MJ_WIN_ON_DISCARD};
  script.clicks = {IDC_MJ_SELF_DRAWN, IDC_MJ_WIN_ON_DISCARD};
  EXPECT_EQ(RunModal(dialog, script), IDOK);
  EXPECT_EQ(script.title, winui::GbkToWide("玩家听牌"));
  EXPECT_EQ(script.shown, (std::vector<bool>{true, true}));
  EXPECT_EQ(dialog.selfDrawn, 0);
  EXPECT_EQ(dialog.winOnDiscard, 0);
  EXPECT_EQ(dialog.ListenMode(), 0);

  // Cancel drops the click: the mode stays 3, the value for both wins, although the self-drawn box
  // was cleared on screen.
  CListenChoiceDlg kept(GetModuleHandleW(nullptr));
  tagScript cancel;
  cancel.clicks = {IDC_MJ_SELF_DRAWN};
  cancel.end = IDCANCEL;
  EXPECT_EQ(RunModal(kept, cancel), IDCANCEL);
  EXPECT_EQ(kept.ListenMode(), 3);

  // Clearing self-drawn and pressing OK leaves the win on a discard alone, which is mode 1.
  CListenChoiceDlg discardOnly(GetModuleHandleW(nullptr));
  tagScript one;
  one.clicks = {IDC_MJ_SELF_DRAWN};
  EXPECT_EQ(RunModal(discardOnly, one), IDOK);
  EXPECT_EQ(discardOnly.ListenMode(), 1);
}

TEST(AnimatedPicture, IsAHiddenChildThatChangesNothing) {
  CWnd parent;
  CWnd::tagCreateArgs args;
  args.style = WS_OVERLAPPEDWINDOW;
  args.width = 200;
  args.height = 100;
  ASSERT_TRUE(parent.Create(args));
  HWND picture = CreateAnimatedPicture(parent, WS_CHILD | WS_VISIBLE | SS_NOTIFY);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(GetDlgItem(parent, IDC_MJ_ANIMATED_PICTURE), picture);
  EXPECT_FALSE(IsWindowVisible(picture));
  EXPECT_EQ(GetWindowTextLengthW(picture), 0);
  parent.DestroyWindow();
}
