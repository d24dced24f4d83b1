/*
 * Checks ShowMessageBox in two ways: with an override that takes the call, so no window opens, and
 * with the real system box, which a hook reads and then closes. An override's return value stands
 * for the button a user would press. The hook callbacks get no context of the test's own, so they
 * leave what they read in globals that the test clears first.
 */
#include "platform/winui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One recorded call. hasCaption keeps a null caption apart from an empty one, which the string
// alone could not do.
struct tagShown {
  HWND owner;
  std::string text;
  std::string caption;
  bool hasCaption;
  UINT flags;
};

TEST(MessageBox, RecorderTakesThePlaceOfTheBox) {
  std::vector<tagShown> shown;
  winui::CMessageBoxOverride recorder([&](HWND owner, const char* text, const char* caption, UINT flags) {
    shown.push_back({owner, text, caption ? caption : "", caption != nullptr, flags});
    return IDYES;
  });
  EXPECT_EQ(winui::ShowMessageBox(nullptr, "确实要强退吗？", "鹭台", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(winui::ShowMessageBox(nullptr, "无标题"), IDYES);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "确实要强退吗？");
  EXPECT_EQ(shown[0].caption, "鹭台");
  EXPECT_EQ(shown[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_FALSE(shown[1].hasCaption);
  EXPECT_EQ(shown[1].flags, static_cast<UINT>(MB_OK));
}

TEST(MessageBox, OverridesNestAndRestore) {
  int outer = 0, inner = 0;
  // The comma counts the call and then yields the button id as the result.
  winui::CMessageBoxOverride first([&](HWND, const char*, const char*, UINT) { return ++outer, IDOK; });
  {
    winui::CMessageBoxOverride second([&](HWND, const char*, const char*, UINT) { return ++inner, IDCANCEL; });
    EXPECT_EQ(winui::ShowMessageBox(nullptr, "a"), IDCANCEL);
  }
  EXPECT_EQ(winui::ShowMessageBox(nullptr, "b"), IDOK);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(outer, 1);
}

// The system box, closed by a hook of this thread as soon as it is active.
std::wstring g_caption;
std::vector<std::wstring> g_texts;

BOOL CALLBACK CollectText(HWND child, LPARAM) {
  wchar_t text[128] = {};
  GetWindowTextW(child, text, 128);
  g_texts.emplace_back(text);
  return TRUE;
}

LRESULT CALLBACK CloseBoxHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND box = reinterpret_cast<HWND>(wParam);
    wchar_t cls[16] = {};
    GetClassNameW(box, cls, 16);
    // This is the window class of system dialogs; other windows activated on the thread are left
    // alone.
    if (std::wstring(cls) == L"#32770") {
      wchar_t caption[64] = {};
      GetWindowTextW(box, caption, 64);
      g_caption = caption;
      EnumChildWindows(box, &CollectText, 0);
      // Posted, not sent, so that the box finishes its activation and handles the command in its
      // own message loop.
      PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(MessageBox, SystemBoxShowsGbkTextAsChinese) {
  g_caption.clear();
  g_texts.clear();
  HHOOK hook = SetWindowsHookExW(WH_CBT, &CloseBoxHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  // Blocks until the box closes, so the hook must be in place before this call.
  const int result = winui::ShowMessageBox(nullptr, "初始化失败", "鹭台", MB_OK);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(g_caption, L"鹭台");
  bool found = false;
  for (const std::wstring& t : g_texts) found = found || t == L"初始化失败";
  EXPECT_TRUE(found) << "the box's text must be the Chinese text, converted from GBK";
}

}  // namespace
