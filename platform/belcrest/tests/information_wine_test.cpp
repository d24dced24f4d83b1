// The lobby's message boxes reach the replaceable box with their text, caption, flags and owner.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/belcrest/information.h"
#include "platform/winui/message_box.h"

namespace {

// One call to the box. The text is copied into strings, so the checks don't depend on the caller's
// pointers; hadCaption tells a null caption from an empty one, as both leave caption empty.
struct tagShown {
  HWND owner;
  std::string text;
  std::string caption;
  bool hadCaption;
  UINT flags;
};

class InformationTest : public ::testing::Test {
 protected:
  // The lambda reads answer_ through this when a box is shown, so a test can still change the
  // reply after the fixture is built.
  winui::CMessageBoxOverride recorder_{[this](HWND owner, const char* text, const char* caption, UINT flags) {
    shown_.push_back({owner, text, caption ? caption : "", caption != nullptr, flags});
    return answer_;
  }};
  std::vector<tagShown> shown_;
  int answer_ = IDOK;
};

TEST_F(InformationTest, ShowsTextAndFlagsWithoutOwnerOrCaption) {
  // Differs from the default IDOK, so the check below shows that the box's own answer comes back.
  answer_ = IDYES;
  EXPECT_EQ(IDYES, ShowInformation("加载资源失败!", MB_ICONERROR | MB_YESNO));
  ASSERT_EQ(1u, shown_.size());
  EXPECT_EQ(nullptr, shown_[0].owner);
  EXPECT_EQ("加载资源失败!", shown_[0].text);
  // No caption means an empty one, not the system's "Error".
  EXPECT_TRUE(shown_[0].hadCaption);
  EXPECT_EQ("", shown_[0].caption);
  EXPECT_EQ(UINT(MB_ICONERROR | MB_YESNO), shown_[0].flags);
}

TEST_F(InformationTest, OwnedBoxKeepsOwnerAndCaption) {
  // The owner has to be a real window, because ShowInformationEx replaces one that fails IsWindow
  // with null.
  HWND window = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  ShowInformationEx(window, "请先登录澄舟", MB_ICONQUESTION, "鹭台");
  ASSERT_EQ(1u, shown_.size());
  EXPECT_EQ(window, shown_[0].owner);
  EXPECT_EQ("鹭台", shown_[0].caption);
  EXPECT_EQ(UINT(MB_ICONQUESTION), shown_[0].flags);
  DestroyWindow(window);
}

TEST_F(InformationTest, OwnerThatIsNoWindowIsDropped) {
  HWND window = CreateWindowExW(0, L"STATIC", L"gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, window);
  // The handle stays non-null but names no window now, so the IsWindow check is what drops it.
  DestroyWindow(window);
  ShowInformationEx(window, "x");
  ASSERT_EQ(1u, shown_.size());
  EXPECT_EQ(nullptr, shown_[0].owner);
  EXPECT_EQ(UINT(MB_ICONINFORMATION), shown_[0].flags);
}

}  // namespace
