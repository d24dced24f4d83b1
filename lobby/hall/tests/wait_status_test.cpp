/*
 * Runs CStatusHolder against a fake window that logs its calls by name, so ownership, call order
 * and animation are checked without a real window. Each test makes its own fake and holder, drives
 * the holder, then compares its state or the log.
 */
#include "lobby/hall/wait_status.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CFakeWaitWindow : public IWaitWindow {
 public:
  // The attempt is logged before the result is known, so a failed create still appears in calls.
  bool CreateWaitWindow() override {
    calls.push_back("create");
    return createWorks;
  }
  void PresentWaitWindow() override { calls.push_back("present"); }
  void DestroyWaitWindow() override { calls.push_back("destroy"); }
  void RepaintWaitWindow() override { calls.push_back("repaint"); }
  bool createWorks = true;
  std::vector<std::string> calls;
};

// Three owners with addresses of their own.
char kHall, kRoom, kFaceDialog;

TEST(WaitStatus, OnlyTheOwnerThatShowedItHidesIt) {
  CFakeWaitWindow window;
  CStatusHolder holder(window);
  holder.ShowWaitStatus("正在连接服务器，请稍候...", &kHall);
  EXPECT_FALSE(holder.HideWaitStatus(&kRoom)) << "a room's hide leaves the hall's window";
  EXPECT_TRUE(holder.IsShown());
  EXPECT_EQ(holder.Text(), "正在连接服务器，请稍候...");
  EXPECT_TRUE(holder.HideWaitStatus(&kHall));
  EXPECT_FALSE(holder.IsShown());
  // The exact list also proves that the refused hide by kRoom never reached the window.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"create", "present", "destroy"}));
}

TEST(WaitStatus, NullOwnerHidesWhateverIsShown) {
  CFakeWaitWindow window;
  CStatusHolder holder(window);
  holder.ShowWaitStatus("x", &kFaceDialog);
  EXPECT_TRUE(holder.HideWaitStatus(nullptr));
  EXPECT_FALSE(holder.IsShown());
}

TEST(WaitStatus, SecondShowKeepsOneWindowAndTheNewOwner) {
  CFakeWaitWindow window;
  CStatusHolder holder(window);
  holder.ShowWaitStatus("a", &kHall);
  holder.ShowWaitStatus("b", &kRoom);
  // Two shows give one create: the second only presents again, and the right to hide passes to the
  // later owner.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"create", "present", "present"}));
  EXPECT_EQ(holder.Owner(), &kRoom);
  EXPECT_EQ(holder.Text(), "b");
  EXPECT_FALSE(holder.HideWaitStatus(&kHall));
  EXPECT_TRUE(holder.HideWaitStatus(&kRoom));
  holder.ShowWaitStatus("c", &kHall);
  EXPECT_EQ(window.calls.back(), "present");
  EXPECT_EQ(window.calls[window.calls.size() - 2], "create") << "the next show makes the window again";
}

TEST(WaitStatus, AnimationCyclesThroughThreeFramesWhileShown) {
  CFakeWaitWindow window;
  CStatusHolder holder(window);
  holder.OnAnimationTimer();
  EXPECT_TRUE(window.calls.empty()) << "no window, nothing to paint";
  holder.ShowWaitStatus("a", &kHall);
  std::vector<int> frames;
  for (int i = 0; i < 4; ++i) {
    holder.OnAnimationTimer();
    frames.push_back(holder.Frame());
  }
  // The frame starts at 0 and steps before each reading: 1, 2, then (2 + 1) % 3 = 0, then 1.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(window.calls.back(), "repaint");
}

TEST(WaitStatus, WindowThatCannotBeMadeLeavesNothingShown) {
  CFakeWaitWindow window;
  window.createWorks = false;
  CStatusHolder holder(window);
  holder.ShowWaitStatus("a", &kHall);
  EXPECT_FALSE(holder.IsShown());
  // A present after the failed create would add a second entry here.
  EXPECT_EQ(window.calls, std::vector<std::string>{"create"});
}

}  // namespace
