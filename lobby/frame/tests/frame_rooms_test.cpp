/*
 * Exercises how a player enters a game room, how open and connecting rooms are tracked in
 * CRoomSlots, and how the closing question is worded, all without real windows or client files.
 * EnterGameRoom reads the installed client from a fake file store and gets its answers from
 * CFakeFrameShell, which records messages, downloads and rooms for the assertions. A room is
 * created, becomes pending, and turns into an open room once Activate is called; the tests make
 * that call themselves, because the fake shell never reports a finished connection. Slots and
 * shell keep their state between the calls of one test, so the order of the Enter calls matters.
 */
#include "lobby/frame/frame_rooms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lobby/serverlist/tests/serverlist_fakes.h"

namespace {

class CFakeRoom : public IFrameRoom {
 public:
  CFakeRoom(WORD kind, WORD server) : kind_(kind), server_(server) {}
  WORD RoomKindId() const override { return kind_; }
  WORD RoomServerId() const override { return server_; }
  const char* RoomKindName() const override { return "斗地主"; }
  bool ConfirmLeaveRoom() override { return true; }
  void CloseRoomPage() override {}

 private:
  WORD kind_;
  WORD server_;
};

class CFakeFrameShell : public IFrameShell {
 public:
  int ShowMessage(const char* text, unsigned) override {
    boxes.push_back(text);
    return answer;
  }
  void FetchGameClient(const char* kindName, WORD kindId) override {
    fetched.push_back(std::string(kindName) + "/" + std::to_string(kindId));
  }
  IFrameRoom* CreateRoom(const CListServer& server) override {
    // Returns before anything is stored, so rooms holds only the rooms that were really handed
    // out.
    if (!createWorks) return nullptr;
    // The shell owns the rooms through unique_ptr, so a pointer handed out stays valid when the
    // vector grows, and also after DestroyRoom, which only counts.
    rooms.push_back(std::make_unique<CFakeRoom>(server.m_ListServer.wKindID, server.m_ListServer.wServerID));
    return rooms.back().get();
  }
  bool ConnectRoom(IFrameRoom*) override { return connectWorks; }
  void DestroyRoom(IFrameRoom*) override { ++destroyed; }
  void ShowRoomWait(IFrameRoom*) override { ++waits; }
  void BringRoomForward(IFrameRoom* room) override { forward.push_back(room); }

  // The default differs from FRAME_ANSWER_YES, so a test that leaves it alone declines every
  // download offer.
  int answer = 7;
  bool createWorks = true;
  bool connectWorks = true;
  int destroyed = 0;
  int waits = 0;
  std::vector<std::string> boxes;
  std::vector<std::string> fetched;
  std::vector<IFrameRoom*> forward;
  std::vector<std::unique_ptr<CFakeRoom>> rooms;
};

// Rooms a and b are activated in that order and come back as b, a, with the pending p last.
// Afterwards the open count, the pending key and the front key must all be zero.
TEST(RoomSlots, RemoveAllGivesOpenRoomsThenThePendingOne) {
  CRoomSlots slots;
  CFakeRoom a(1, 1), b(1, 2), p(1, 3);
  for (CFakeRoom* room : {&a, &b}) {
    // A room has to be pending before it can be activated, so each one goes through both steps
    // before the next is started.
    ASSERT_TRUE(slots.SetPending(RoomKeyOf(room), room->RoomKindId(), room->RoomServerId()));
    ASSERT_TRUE(slots.Activate(RoomKeyOf(room)));
  }
  ASSERT_TRUE(slots.SetPending(RoomKeyOf(&p), 1, 3));
  EXPECT_EQ(RemoveAllRooms(slots), (std::vector<IFrameRoom*>{&b, &a, &p}));
  EXPECT_EQ(slots.GetOpenCount(), 0);
  EXPECT_EQ(slots.GetPending(), 0u);
  EXPECT_EQ(slots.GetFront(), 0u);
}

class EnterRoomTest : public ::testing::Test {
 protected:
  EnterRoomTest() : list(files), tree(view) {
    list.SetListSink(&tree);
    const tagListType type = MakeType(1, "牌类游戏");
    list.InsertTypeEntries(&type, 1);
    const tagListKind kind = MakeKind(1, 10, "斗地主", "Dove.exe", 1, 2, 3, 5);
    list.InsertKindEntries(&kind, 1);
    // Four servers are one more than the number of rooms that may be open together, which lets a
    // test run into the limit.
    const tagListServer servers[] = {MakeServer(10, 1, 0, 1, "一号房"), MakeServer(10, 2, 0, 2, "二号房"),
                                     MakeServer(10, 3, 0, 3, "三号房"), MakeServer(10, 4, 0, 4, "四号房")};
    list.InsertServerEntries(servers, 4);
  }
  // The lookup result is dereferenced unchecked, so id must be one of the inserted servers, 1 to
  // 4.
  const CListServer& Server(WORD id) { return *list.FindServerEntry(10, id); }
  // User 0 means that nobody is logged on; any test that wants to get past that check keeps the
  // nonzero default.
  EnterOutcome Enter(WORD id, DWORD user = 42) { return EnterGameRoom(Server(id), user, slots, files, shell); }

  // Members are built in declaration order, so files and view must stay above the list and the
  // tree that take them in their constructors.
  CFakeProgramFiles files;
  CFakeTreeView view;
  CServerListData list;
  CServerTreeModel tree;
  CRoomSlots slots;
  CFakeFrameShell shell;
};

struct tagVersionCase {
  DWORD parts[4];
  int answer;
  EnterOutcome outcome;
  const char* question;  // null: none asked
  bool fetched;
};

class EnterVersionTest : public EnterRoomTest, public ::testing::WithParamInterface<tagVersionCase> {};

// The fetch list is compared in full, so a case without a download also proves that none was
// started.
TEST_P(EnterVersionTest, InstalledVersionDecidesTheEntry) {
  const tagVersionCase& c = GetParam();
  files.Add("Dove.exe", c.parts[0], c.parts[1], c.parts[2], c.parts[3]);
  shell.answer = c.answer;
  EXPECT_EQ(Enter(1), c.outcome);
  if (c.question == nullptr) {
    EXPECT_TRUE(shell.boxes.empty());
  } else {
    ASSERT_EQ(shell.boxes.size(), 1u);
    EXPECT_EQ(shell.boxes[0], c.question);
  }
  EXPECT_EQ(shell.fetched, c.fetched ? std::vector<std::string>{"斗地主/10"} : std::vector<std::string>{});
  // Only the connecting outcome may leave a pending room; every refusal has to leave the slot
  // empty.
  EXPECT_EQ(slots.GetPending() != 0, c.outcome == ENTER_CONNECTING);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, EnterVersionTest,
    ::testing::Values(
        tagVersionCase{{1, 2, 3, 5}, 7, ENTER_CONNECTING, nullptr, false},
        tagVersionCase{{257, 2, 3, 5}, 7, ENTER_CONNECTING, nullptr, false},
        tagVersionCase{{1, 2, 3, 4}, 7, ENTER_CONNECTING, "【斗地主】已经更新为 1.2.3.5 版本，现在是否下载升级？", false},
        tagVersionCase{{1, 2, 3, 4}, FRAME_ANSWER_YES, ENTER_UPGRADE_TAKEN,
                       "【斗地主】已经更新为 1.2.3.5 版本，现在是否下载升级？", true},
        tagVersionCase{{1, 2, 4, 5}, 7, ENTER_MUST_DOWNLOAD,
                       "【斗地主】已经更新为 1.2.3.5 版本，你的版本不能继续使用，现在是否下载？", false},
        tagVersionCase{{1, 2, 4, 5}, FRAME_ANSWER_YES, ENTER_MUST_DOWNLOAD,
                       "【斗地主】已经更新为 1.2.3.5 版本，你的版本不能继续使用，现在是否下载？", true}));

// No client file is added here, so the entry stops before a room is created, even though the
// download is accepted.
TEST_F(EnterRoomTest, MissingClientOffersTheDownload) {
  shell.answer = FRAME_ANSWER_YES;
  EXPECT_EQ(Enter(1), ENTER_NOT_INSTALLED);
  EXPECT_EQ(shell.boxes, std::vector<std::string>{"【斗地主】还没有安装，现在是否下载？"});
  EXPECT_EQ(shell.fetched, std::vector<std::string>{"斗地主/10"});
  EXPECT_TRUE(shell.rooms.empty());
}

TEST_F(EnterRoomTest, NobodyLoggedOnIsAskedToLogOn) {
  files.Add("Dove.exe", 1, 2, 3, 5);
  EXPECT_EQ(Enter(1, 0), ENTER_NOT_LOGGED_ON);
  EXPECT_EQ(shell.boxes, std::vector<std::string>{"你还没有登录，请先登录澄舟！"});
}

TEST_F(EnterRoomTest, OpenRoomComesForwardAndPendingServerIsLeftAlone) {
  files.Add("Dove.exe", 1, 2, 3, 5);
  ASSERT_EQ(Enter(1), ENTER_CONNECTING);
  // The same server is asked for again while its room is pending: no second room is made. After
  // activation the same call brings the open room forward instead.
  EXPECT_EQ(Enter(1), ENTER_STILL_CONNECTING);
  EXPECT_EQ(shell.rooms.size(), 1u);
  IFrameRoom* first = RoomOfKey(slots.GetPending());
  ASSERT_TRUE(slots.Activate(RoomKeyOf(first)));
  EXPECT_EQ(Enter(1), ENTER_ACTIVATED);
  EXPECT_EQ(slots.GetFront(), RoomKeyOf(first));
  EXPECT_EQ(shell.forward, std::vector<IFrameRoom*>{first});
}

TEST_F(EnterRoomTest, FourthRoomAndARoomWhileOneConnectsAreRefused) {
  files.Add("Dove.exe", 1, 2, 3, 5);
  ASSERT_EQ(Enter(1), ENTER_CONNECTING);
  // Unlike a repeated request for the pending server, a request for another server during a
  // connection counts as too many rooms.
  EXPECT_EQ(Enter(2), ENTER_TOO_MANY) << "the connecting room is never overwritten";
  for (WORD id = 1; id <= 3; ++id) {
    // Room 1 is still pending from above, so the first pass only activates it; passes 2 and 3
    // enter and then activate.
    if (id > 1) {
      ASSERT_EQ(Enter(id), ENTER_CONNECTING);
    }
    ASSERT_TRUE(slots.Activate(slots.GetPending()));
  }
  // Drops what the earlier attempts recorded, so that the comparison below sees the fourth room's
  // message alone.
  shell.boxes.clear();
  EXPECT_EQ(Enter(4), ENTER_TOO_MANY);
  EXPECT_EQ(shell.boxes, std::vector<std::string>{"进入的游戏房间太多了，请关闭部分游戏房间再试！"});
}

TEST_F(EnterRoomTest, RoomThatCannotBeMadeOrConnectedLeavesNoPending) {
  files.Add("Dove.exe", 1, 2, 3, 5);
  shell.createWorks = false;
  EXPECT_EQ(Enter(1), ENTER_CREATE_FAILED);
  EXPECT_EQ(shell.boxes, std::vector<std::string>{"游戏房间创建失败"});
  shell.createWorks = true;
  shell.connectWorks = false;
  EXPECT_EQ(Enter(1), ENTER_CONNECT_FAILED);
  // Only the room that failed to connect is destroyed; the failed creation produced nothing to
  // give back.
  EXPECT_EQ(shell.destroyed, 1);
  EXPECT_EQ(slots.GetPending(), 0u);
  EXPECT_EQ(shell.waits, 0);
}

TEST_F(EnterRoomTest, KindDownloadIsOfferedOnlyForAMissingClient) {
  shell.answer = FRAME_ANSWER_YES;
  EXPECT_TRUE(OfferKindDownload(*list.FindKindEntry(10), files, shell));
  files.Add("Dove.exe", 1, 2, 3, 5);
  EXPECT_FALSE(OfferKindDownload(*list.FindKindEntry(10), files, shell));
  // The count stays at one: the second offer found the client installed, returned false and
  // fetched nothing.
  EXPECT_EQ(shell.fetched.size(), 1u);
}

TEST(ClosingQuestion, ListsTasksWithTwoDigitMinutesAndKnownProps) {
  tagOfflineTask tasks[2] = {};
  // Three props are counted but only two names appear, because an index without a known name is
  // passed over. Minutes are padded to two digits and hours are not, so 8 and 0 become 8:00.
  tasks[0] = {8, 0, 9, 30, 3, 0, {0, 12, 13}};
  tasks[1] = {20, 5, 21, 0, 1, 0, {4}};
  const std::string text = BuildClosingQuestion(tasks, 2);
  EXPECT_EQ(text,
            "离线任务（在规定时间内登录，将免费获得道具）：\n\n"
            "8:00—9:30 奖励：双倍积分卡、八倍积分卡、\n"
            "20:05—21:00 奖励：小喇叭、\n"
            "\n您确实要关闭澄舟吗？\n");
}

TEST(ClosingQuestion, PropCountBeyondTheRecordReadsOnlyItsSlots) {
  tagOfflineTask task{};
  // The count is far above the slots in the record. The name must appear once per slot, so the
  // count is clamped before the array is read.
  task.wPropCount = 60000;
  for (DWORD& p : task.dwPropIndex) p = 5;
  const std::string text = BuildClosingQuestion(&task, 1);
  std::size_t n = 0;
  for (std::size_t at = text.find("防踢卡"); at != std::string::npos; at = text.find("防踢卡", at + 1)) ++n;
  EXPECT_EQ(n, std::size_t(LS_TASK_PROP_SLOTS));
}

TEST(ClosingQuestion, ListIsCappedForAFloodOfTasks) {
  std::vector<tagOfflineTask> tasks(500, tagOfflineTask{});
  const std::string text = BuildClosingQuestion(tasks.data(), int(tasks.size()));
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  // The heading ends two lines and the closing question adds two more; each listed task takes one,
  // even with no props. Two tasks would give 2 + 2 + 2 = 6, and 500 tasks stop at the cap.
  EXPECT_EQ(lines, std::size_t(2 + kClosingTasksListed + 2));
}

}  // namespace
