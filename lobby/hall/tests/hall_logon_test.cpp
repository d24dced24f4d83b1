/*
 * Runs the hall against the fakes, with real list data, tree model and protocol, and checks what
 * the user, the connection and the profile would see. A test usually links up, feeds server
 * messages as raw bytes through OnRead, and then looks at the posted commands, the log and the
 * sent requests. The link is raised by hand, because the fake's Connect only records the attempt.
 * Tests clear the recorded lists before the step they judge, since earlier steps post and log too.
 */
#include "lobby/hall/hall_logon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "lobby/hall/tests/hall_fakes.h"
#include "lobby/login/xor_encrypt.h"
#include "common/md5.h"
#include "lobby/options/memory_profile.h"
#include "lobby/serverlist/tests/serverlist_fakes.h"

namespace {

constexpr const char* kDefaultHost = "127.0.0.1";

// The main command takes the low word and the sub command the high one: main 1 and sub 2 give
// 0x00020001.
DWORD Command(WORD main, WORD sub) { return DWORD(main) | (DWORD(sub) << 16); }

// Appends a four-byte head, size first and then type, followed by the data. The size counts the
// data alone: "demo" with its terminator has size 5 and takes 9 bytes.
void AddBlock(std::vector<BYTE>& body, WORD type, const void* data, WORD size) {
  const WORD head[2] = {size, type};
  const BYTE* h = reinterpret_cast<const BYTE*>(head);
  body.insert(body.end(), h, h + 4);
  const BYTE* d = static_cast<const BYTE*>(data);
  body.insert(body.end(), d, d + size);
}

class HallLogonTest : public ::testing::Test {
 protected:
  HallLogonTest()
      : list(files),
        tree(view),
        hall(connection, form, shell, profile, list, tree, own, kDefaultHost) {
    // Joined before a test feeds any records, so the tree hears of each insertion.
    list.SetListSink(&tree);
  }

  // Connect and link: the request goes out.
  void LinkUp() {
    hall.ConnectLogonServer();
    // Must come before OnLink: the fake's Send returns this flag, and a false would make the hall
    // close and begin again.
    connection.linked = true;
    hall.OnLink(0);
  }

  // Returns the hall's verdict, so a test can expect a refusal as well as an acceptance.
  bool Feed(WORD main, WORD sub, const void* data, WORD size) {
    return hall.OnRead(Command(main, sub), data, size);
  }
  template <typename T>
  bool FeedRecords(WORD sub, const std::vector<T>& records) {
    return Feed(LS_GROUP_SERVER_LIST, sub, records.data(), WORD(records.size() * sizeof(T)));
  }

  // Builds a grant as the server sends it: the fixed record, then blocks 3 (account), 4 (password
  // digest) and 1001 (portal). A null portal leaves its block out, so the hall gets none.
  void FeedGrant(DWORD userId, DWORD faceVersion, const char* portal) {
    tagLogonGrant grant{};
    grant.dwUserID = userId;
    grant.dwGameID = 5000 + userId;
    grant.dwCustomFaceVer = faceVersion;
    std::vector<BYTE> body(reinterpret_cast<BYTE*>(&grant), reinterpret_cast<BYTE*>(&grant) + sizeof(grant));
    AddBlock(body, 3, "demo", 5);
    char digest[LS_DIGEST_LEN];
    MD5HexText("secret", digest);
    AddBlock(body, 4, digest, LS_DIGEST_LEN);
    if (portal != nullptr) AddBlock(body, 1001, portal, WORD(std::strlen(portal) + 1));
    ASSERT_TRUE(Feed(LS_GROUP_LOGON, LS_LOGON_GRANT, body.data(), WORD(body.size())));
  }

  // Parents come before their children: type 1, then kinds 10 and 11 in it, then one server in
  // each kind. Only Dove.exe is installed, which lets a test tell a playable kind from one still
  // to be downloaded. The online flag comes last on purpose, after the entries are already in the
  // tree.
  void FeedList() {
    files.Add("Dove.exe", 1, 0, 0, 0);
    ASSERT_TRUE(FeedRecords(LS_LIST_TYPE, std::vector<tagListType>{MakeType(1, "牌类游戏")}));
    tagListKind dove = MakeKind(1, 10, "斗地主", "Dove.exe");
    dove.dwOnLineCount = 30;
    tagListKind ferrundo = MakeKind(1, 11, "五十K", "Ferrundo.exe");
    ferrundo.dwOnLineCount = 12;
    ASSERT_TRUE(FeedRecords(LS_LIST_KIND, std::vector<tagListKind>{dove, ferrundo}));
    ASSERT_TRUE(FeedRecords(LS_LIST_SERVER,
                            std::vector<tagListServer>{MakeServer(10, 1, 0, 1, "新手房", 30),
                                                       MakeServer(11, 2, 0, 1, "高手房", 12)}));
    ASSERT_TRUE(Feed(LS_GROUP_SERVER_LIST, LS_LIST_FINISH, nullptr, 0));
    const BYTE online = 1;
    ASSERT_TRUE(Feed(LS_GROUP_SERVER_LIST, LS_LIST_ONLINE_FLAG, &online, 1));
  }

  // Finds the command anywhere in the list, so `posted` has to be cleared first when only the last
  // step counts.
  bool PostedShowLogon() const {
    return std::find(shell.posted.begin(), shell.posted.end(), HALL_CMD_SHOW_LOGON) != shell.posted.end();
  }

  CFakeConnection connection;
  CFakeForm form;
  CFakeShell shell;
  CMemoryProfile profile;
  CFakeProgramFiles files;
  CFakeTreeView view;
  CServerListData list;
  CServerTreeModel tree;
  // Zeroed at the start and declared before `hall`, which keeps a reference to it.
  tagOwnUserBlock own{};
  // Declared last, so it is built after the ports it refers to and destroyed before them.
  CHallLogon hall;
};

TEST_F(HallLogonTest, WholeLogonFillsUserListAndShowsFrame) {
  hall.BeginLogon();
  ASSERT_TRUE(PostedShowLogon());
  hall.OnCommand(HALL_CMD_SHOW_LOGON);
  EXPECT_EQ(form.shown, 1);

  LinkUp();
  // The profile is empty here, so the dialog's server name leads to the default host.
  ASSERT_EQ(connection.hosts, std::vector<std::string>{kDefaultHost});
  EXPECT_EQ(connection.ports[0], 9001);
  EXPECT_TRUE(shell.Saw("wait 正在连接服务器，请稍候..."));
  ASSERT_EQ(connection.sent.size(), 1u);
  const CFakeConnection::tagSent& request = connection.sent[0];
  EXPECT_EQ(request.main, LS_GROUP_LOGON);
  EXPECT_EQ(request.sub, LS_LOGON_ACCOUNT);
  // The account text starts at byte 4 and the digest at byte 36 of the 92-byte request.
  ASSERT_EQ(request.body.size(), 92u);
  char digest[LS_DIGEST_LEN];
  MD5HexText("secret", digest);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&request.body[4])), "demo");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&request.body[36])), digest);
  EXPECT_EQ(shell.log.back(), "wait 正在验证用户登录信息...");

  FeedGrant(42, 0, "http://portal.example/");
  EXPECT_EQ(own.dwUserID, 42u);
  EXPECT_STREQ(own.szAccount, "demo");
  EXPECT_EQ(shell.portal, "http://portal.example/");
  EXPECT_TRUE(shell.Saw("navigate http://portal.example/"));
  EXPECT_EQ(shell.log.back(), "wait 正在读取服务器列表信息...");

  FeedList();
  tagOfflineTask task{};
  task.wStartHour = 8;
  ASSERT_TRUE(Feed(LS_GROUP_LOGON, LS_OFFLINE_TASK, &task, sizeof(task)));
  EXPECT_EQ(hall.OfflineTasks().GetCount(), 1);

  // Taken just before the finish, because connecting already closed the link once.
  const int closesBefore = connection.closes;
  ASSERT_TRUE(Feed(LS_GROUP_LOGON, LS_LOGON_FINISH, nullptr, 0));
  EXPECT_TRUE(hall.LoggedOn());
  EXPECT_EQ(form.storedUser, 42u);
  EXPECT_EQ(form.storedToken, digest);
  EXPECT_EQ(connection.closes, closesBefore + 1) << "no face to fetch: the link is closed";
  // The last five log lines fix the order of the finish: the wait window goes first and the frame
  // appears last, after cookies and panel are set.
  const std::vector<std::string> tail(shell.log.end() - 5, shell.log.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"hide-wait", "web-enabled", "cookies", "panel-on", "frame"}));

  // The tree shows the list with counts, even though the flag came after the records.
  ASSERT_EQ(view.Top().size(), 1u);
  // 42 is the sum of the two kinds, 30 and 12, set as the total when the list finished.
  EXPECT_EQ(view.Top()[0]->text, "青禾居 [ 42 人]");
  EXPECT_TRUE(view.Top()[0]->expanded);
  const CListKind* dove = list.FindKindEntry(10);
  ASSERT_NE(dove, nullptr);
  EXPECT_EQ(CFakeTreeView::Item(dove)->text, "斗地主 [ 30 ]");
  EXPECT_EQ(CFakeTreeView::Item(list.FindKindEntry(11))->text, "五十K [ 12 ] （双击下载）");
  EXPECT_EQ(CFakeTreeView::ChildTexts(dove), std::vector<std::string>{"新手房 [ 30 ]"});
  EXPECT_TRUE(CFakeTreeView::Item(list.GetTypeEntry(0))->expanded);
}

struct tagHostCase {
  const char* name;
  const char* keyName;       // LogonServer subkey made, or null
  const char* serverAddr;    // its ServerAddr, encoded, or null
  const char* expectedHost;
};

class HallHostTest : public HallLogonTest, public ::testing::WithParamInterface<tagHostCase> {};

// Without a matching key the default host is used. A key without ServerAddr makes its own name the
// host, and a ServerAddr is decoded and wins over the name. A name with a backslash falls back to
// the default even though the key "a" exists.
TEST_P(HallHostTest, HostComesFromTheServersKey) {
  const tagHostCase& c = GetParam();
  form.server = c.name;
  if (c.keyName != nullptr) {
    const std::string section = std::string("LogonServer\\") + c.keyName;
    if (c.serverAddr != nullptr) {
      char encoded[256];
      // Stored in encoded form, as the host lookup expects to decode it.
      ASSERT_GT(CXOREncrypt::EncryptData(c.serverAddr, encoded, sizeof(encoded)), 0u);
      profile.WriteString(section.c_str(), "ServerAddr", encoded);
    } else {
      // Only makes the key exist; its value plays no part in the lookup.
      profile.WriteInt(section.c_str(), "Unrelated", 1);
    }
  }
  hall.ConnectLogonServer();
  ASSERT_EQ(connection.hosts.size(), 1u);
  EXPECT_EQ(connection.hosts[0], c.expectedHost);
}

INSTANTIATE_TEST_SUITE_P(Hosts, HallHostTest,
                         ::testing::Values(tagHostCase{"无此服务器", nullptr, nullptr, kDefaultHost},
                                           tagHostCase{"127.0.0.7", "127.0.0.7", nullptr, "127.0.0.7"},
                                           tagHostCase{"电信一区", "电信一区", "127.0.0.8", "127.0.0.8"},
                                           tagHostCase{"a\\b", "a", nullptr, kDefaultHost}));

// The road stops before the host is tried, so no attempt is recorded and the dialog is all that
// follows the box.
TEST_F(HallLogonTest, ConnectionComponentMissingStopsWithTheDialogBack) {
  connection.createWorks = false;
  hall.ConnectLogonServer();
  ASSERT_EQ(shell.boxes, std::vector<std::string>{"网络组件创建失败，请重新下载鹭台！"});
  EXPECT_EQ(shell.styles[0], unsigned(HALL_BOX_ICON_STOP));
  EXPECT_TRUE(connection.hosts.empty());
  EXPECT_TRUE(PostedShowLogon());
}

TEST_F(HallLogonTest, ConnectRefusedAtOnceReportsAndBeginsAgain) {
  // Any result but 0 counts as an attempt that did not start, and the waiting text must then not
  // appear.
  connection.connectResult = 10049;
  hall.ConnectLogonServer();
  ASSERT_EQ(shell.boxes, std::vector<std::string>{"服务器连接错误，可能是你的系统还没有成功连接上网络！"});
  EXPECT_FALSE(shell.Saw("wait 正在连接服务器，请稍候..."));
  EXPECT_TRUE(PostedShowLogon());
}

TEST_F(HallLogonTest, ProxyIsUsedOnlyWhileItsPanelIsOpen) {
  form.proxyOpen = true;
  hall.ConnectLogonServer();
  EXPECT_EQ(connection.proxyKind, PROXY_SOCKS5);
  EXPECT_EQ(connection.proxyServer, "127.0.0.9");
  form.proxyOpen = false;
  // The second attempt is the real check: the fake connection still holds the first proxy, so the
  // hall has to overwrite it with none.
  hall.ConnectLogonServer();
  EXPECT_EQ(connection.proxyKind, PROXY_NONE);
  EXPECT_EQ(connection.proxyServer, "");
}

TEST_F(HallLogonTest, LinkFailureShowsTheNoticeAndTheDialog) {
  hall.ConnectLogonServer();
  // The failure has to post the dialog itself, so commands from before it must not count.
  shell.posted.clear();
  hall.OnLink(10061);
  EXPECT_TRUE(shell.Saw("hide-wait"));
  EXPECT_TRUE(shell.Saw("account-notice"));
  EXPECT_TRUE(PostedShowLogon());
  EXPECT_TRUE(connection.sent.empty());
}

struct tagShutCase {
  bool loggedOn;
  BYTE reason;
  bool reported;
};

class HallShutTest : public HallLogonTest, public ::testing::WithParamInterface<tagShutCase> {};

// Reason 1 and a finished logon are both silent; other reasons during a logon bring the box and
// the dialog. The flag must come out as it went in, since a lost link does not log the user off.
TEST_P(HallShutTest, OnlyALostLogonIsReported) {
  const tagShutCase& c = GetParam();
  LinkUp();
  if (c.loggedOn) {
    // Face version 0 keeps the finish from starting a fetch, so the shut meets an idle, logged-on
    // hall.
    FeedGrant(42, 0, nullptr);
    ASSERT_TRUE(Feed(LS_GROUP_LOGON, LS_LOGON_FINISH, nullptr, 0));
  }
  shell.posted.clear();
  shell.boxes.clear();
  hall.OnShut(c.reason);
  if (c.reported) {
    EXPECT_EQ(shell.boxes, std::vector<std::string>{"登录服务器连接失败，请稍后再试或留意网站公告！"});
    EXPECT_EQ(shell.captions[0], "鹭台");
    EXPECT_TRUE(PostedShowLogon());
  } else {
    EXPECT_TRUE(shell.boxes.empty());
    EXPECT_FALSE(PostedShowLogon());
  }
  EXPECT_EQ(hall.LoggedOn(), c.loggedOn);
}

INSTANTIATE_TEST_SUITE_P(Shuts, HallShutTest,
                         ::testing::Values(tagShutCase{false, 2, true}, tagShutCase{false, 3, true},
                                           tagShutCase{false, 1, false}, tagShutCase{true, 2, false}));

TEST_F(HallLogonTest, RefusedLogonShowsTheServersTextAndTheDialogAgain) {
  LinkUp();
  // Four bytes of code come before the text.
  BYTE body[64] = {3, 0, 0, 0};
  std::strcpy(reinterpret_cast<char*>(body + 4), "帐号不存在或者密码输入有误");
  shell.posted.clear();
  const int closes = connection.closes;
  // The size covers the code, the text and its terminator: 4 + length + 1.
  ASSERT_TRUE(Feed(LS_GROUP_LOGON, LS_LOGON_ERROR, body, WORD(4 + std::strlen("帐号不存在或者密码输入有误") + 1)));
  ASSERT_EQ(shell.boxes, std::vector<std::string>{"帐号不存在或者密码输入有误"});
  EXPECT_EQ(shell.captions[0], "鹭台");
  EXPECT_EQ(shell.styles[0], unsigned(HALL_BOX_ICON_INFORMATION));
  EXPECT_GT(connection.closes, closes);
  EXPECT_TRUE(PostedShowLogon());
  EXPECT_FALSE(hall.LoggedOn());
}

TEST_F(HallLogonTest, RefusalWithoutTextStillBringsTheDialogBack) {
  LinkUp();
  // The message ends right after the code, so there is no text to show.
  const BYTE body[4] = {1, 0, 0, 0};
  shell.posted.clear();
  ASSERT_TRUE(Feed(LS_GROUP_LOGON, LS_LOGON_ERROR, body, 4));
  EXPECT_TRUE(shell.boxes.empty());
  EXPECT_TRUE(PostedShowLogon());
}

TEST_F(HallLogonTest, MalformedListIsRefusedAndAddsNothing) {
  LinkUp();
  FeedGrant(42, 0, nullptr);
  ASSERT_TRUE(FeedRecords(LS_LIST_TYPE, std::vector<tagListType>{MakeType(1, "牌类游戏")}));
  const BYTE kinds[100] = {};
  EXPECT_FALSE(Feed(LS_GROUP_SERVER_LIST, LS_LIST_KIND, kinds, sizeof(kinds)));
  // Refusing the message is not enough: none of its bytes may have become a kind entry.
  EXPECT_EQ(list.GetKindCount(), 0);
}

TEST_F(HallLogonTest, RequestThatCannotBeBuiltClosesAndBeginsAgain) {
  form.canBuild = false;
  hall.ConnectLogonServer();
  connection.linked = true;
  // Connecting did not post the dialog, but clearing leaves no doubt that the command seen below
  // comes from OnLink.
  shell.posted.clear();
  hall.OnLink(0);
  // The hall must not call Send with an empty request; the fake would have recorded even a failed
  // try.
  EXPECT_TRUE(connection.sent.empty());
  EXPECT_FALSE(connection.linked);
  EXPECT_TRUE(PostedShowLogon());
}

TEST_F(HallLogonTest, CancelClosesAndBeginsAgain) {
  hall.ConnectLogonServer();
  shell.posted.clear();
  const int closes = connection.closes;
  hall.OnCommand(HALL_CMD_CANCEL);
  EXPECT_GT(connection.closes, closes);
  // BeginLogon logs this line last; the dialog command it posts afterwards goes into the separate
  // list.
  EXPECT_EQ(shell.log.back(), "panel-off");
  EXPECT_TRUE(PostedShowLogon());
}

struct tagNoticeCase {
  BYTE allowUse;
  int answer;
  bool fetch;
  bool closeLobby;
  bool dialogBack;
  bool linkKept;
};

class HallNoticeTest : public HallLogonTest, public ::testing::WithParamInterface<tagNoticeCase> {};

// A grant comes first, so the own user holds id 42 and its clearing can be seen. The link is kept
// in one case only, when the old version may stay and the user declines the download.
TEST_P(HallNoticeTest, VersionNoticeDecidesTheLobbysFate) {
  const tagNoticeCase& c = GetParam();
  LinkUp();
  FeedGrant(42, 0, nullptr);
  shell.posted.clear();
  shell.answers.push_back(c.answer);
  const tagVersionNotice notice{0, c.allowUse};
  ASSERT_TRUE(Feed(LS_GROUP_VERSION, LS_VERSION_NOTICE, &notice, sizeof(notice)));
  ASSERT_EQ(shell.boxes.size(), 1u);
  EXPECT_EQ(shell.captions[0], "澄舟");
  EXPECT_EQ(shell.Saw("fetch-lobby"), c.fetch);
  EXPECT_EQ(shell.Saw("close-lobby"), c.closeLobby);
  EXPECT_EQ(PostedShowLogon(), c.dialogBack);
  EXPECT_EQ(connection.linked, c.linkKept);
  if (!c.linkKept) {
    EXPECT_EQ(own.dwUserID, 0u) << "the own user is cleared";
  }
}

// Answer 7 stands for a declined question. With the old version allowed, a yes brings the dialog
// back; with it forbidden, both answers close the lobby and they differ only in the download.
INSTANTIATE_TEST_SUITE_P(Notices, HallNoticeTest,
                         ::testing::Values(tagNoticeCase{1, 7, false, false, false, true},
                                           tagNoticeCase{1, HALL_ANSWER_YES, true, false, true, false},
                                           tagNoticeCase{0, HALL_ANSWER_YES, true, true, false, false},
                                           tagNoticeCase{0, 7, false, true, false, false}));

TEST_F(HallLogonTest, MissingOwnFaceIsFetchedOverTheOpenLink) {
  shell.faceOnDisk = false;
  LinkUp();
  // Version 3 with no file on disk is what makes the finish ask for the face and leave the link
  // open.
  FeedGrant(42, 3, nullptr);
  const int closes = connection.closes;
  ASSERT_TRUE(Feed(LS_GROUP_LOGON, LS_LOGON_FINISH, nullptr, 0));
  EXPECT_EQ(connection.closes, closes) << "the link stays for the face";
  // The first entry is the logon request, the second the face request.
  ASSERT_EQ(connection.sent.size(), 2u);
  EXPECT_EQ(connection.sent[1].main, LS_GROUP_FACE);
  EXPECT_EQ(connection.sent[1].sub, LS_FACE_REQUEST);
  DWORD asked = 0;
  std::memcpy(&asked, connection.sent[1].body.data(), 4);
  EXPECT_EQ(asked, 42u);
  EXPECT_TRUE(shell.Saw("frame"));

  BYTE chunk[12 + 3] = {};
  // Three DWORDs lead the picture bytes. The last one is the user; the first two both equal the 3
  // bytes that follow, so this single message completes the picture.
  const DWORD head[3] = {3, 3, 42};
  std::memcpy(chunk, head, 12);
  ASSERT_TRUE(Feed(LS_GROUP_FACE, LS_FACE_DATA, chunk, sizeof(chunk)));
  // The data message carries no version, so the 3 in the file's name has to come from the request
  // that was queued.
  EXPECT_TRUE(shell.Saw("face 42_3 3")) << "stored under the whole version";
  EXPECT_TRUE(shell.Saw("face-stored 42_3"));
  EXPECT_EQ(hall.QueuedFaces(), 0);
  EXPECT_FALSE(hall.FetchInProgress());
}

TEST_F(HallLogonTest, FetchResumesFromTheQueueHeadAfterALostLink) {
  LinkUp();
  FeedGrant(42, 0, nullptr);
  ASSERT_TRUE(Feed(LS_GROUP_LOGON, LS_LOGON_FINISH, nullptr, 0));
  // The finish closed the link because there was no face to fetch; it is raised again so the next
  // request goes out directly.
  connection.linked = true;
  hall.RequestCustomFace(1, 100);
  ASSERT_TRUE(hall.FetchInProgress());
  hall.OnShut(3);
  EXPECT_FALSE(hall.FetchInProgress()) << "a lost link must not stall every later fetch";

  connection.sent.clear();
  // With the link down a request can only reopen it, and the fake leaves that attempt pending
  // until OnLink below.
  connection.linked = false;
  hall.RequestCustomFace(1, 200);
  EXPECT_TRUE(connection.sent.empty()) << "the link is reopened first";
  connection.linked = true;
  hall.OnLink(0);
  // Exactly one message: the hall is logged on, so the new link must not bring another logon
  // request before the face request.
  ASSERT_EQ(connection.sent.size(), 1u);
  DWORD asked = 0;
  std::memcpy(&asked, connection.sent[0].body.data(), 4);
  // User 100 was queued before the link was lost and is still waiting, so it goes ahead of 200.
  EXPECT_EQ(asked, 100u) << "the head of the queue is asked for first";

  // Data of another user than the head is refused.
  BYTE chunk[12 + 2] = {};
  const DWORD head[3] = {2, 2, 200};
  std::memcpy(chunk, head, 12);
  EXPECT_FALSE(Feed(LS_GROUP_FACE, LS_FACE_DATA, chunk, sizeof(chunk)));
  // The refused data takes nothing out of the queue; 100 and 200 both remain.
  EXPECT_EQ(hall.QueuedFaces(), 2);
}

TEST_F(HallLogonTest, FailedFaceReconnectKeepsTheLogon) {
  LinkUp();
  FeedGrant(42, 0, nullptr);
  ASSERT_TRUE(Feed(LS_GROUP_LOGON, LS_LOGON_FINISH, nullptr, 0));
  // The finish left the link closed, so this starts a reconnect, whose failure is played below.
  hall.RequestCustomFace(1, 100);
  shell.posted.clear();
  hall.OnLink(10061);
  // The same error before the finish would have begun a new logon; here it only gives up the
  // fetch.
  EXPECT_TRUE(hall.LoggedOn());
  EXPECT_FALSE(PostedShowLogon());
  EXPECT_FALSE(hall.FetchInProgress());
}

TEST_F(HallLogonTest, NewLogonStartsWithoutTheOldTasks) {
  LinkUp();
  FeedGrant(42, 0, nullptr);
  const tagOfflineTask task{};
  ASSERT_TRUE(Feed(LS_GROUP_LOGON, LS_OFFLINE_TASK, &task, sizeof(task)));
  ASSERT_EQ(hall.OfflineTasks().GetCount(), 1);
  // Begins again halfway, before any finish, so the clearing cannot depend on a completed logon.
  hall.BeginLogon();
  EXPECT_EQ(hall.OfflineTasks().GetCount(), 0);
  EXPECT_FALSE(hall.LoggedOn());
}

}  // namespace

TEST_F(HallLogonTest, FaceTransfersShareTheLogonLink) {
  shell.faceOnDisk = false;
  LinkUp();
  // Version 300 does not fit into one byte (it would become 44), so the file name checked below
  // also shows that it is kept whole.
  FeedGrant(42, 300, nullptr);
  ASSERT_TRUE(Feed(LS_GROUP_LOGON, LS_LOGON_FINISH, nullptr, 0));
  ASSERT_EQ(connection.sent.size(), 2u);

  // An upload while the own face is still being fetched goes at once on the same link.
  shell.upload.assign(100, 7);
  // The link is already up, so the upload needs no reconnect and becomes the third message, after
  // the logon and the face request.
  ASSERT_TRUE(hall.Faces().ConnectForFace(FACE_OP_UPLOAD));
  ASSERT_EQ(connection.sent.size(), 3u);
  EXPECT_EQ(connection.sent[2].sub, LS_FACE_UPLOAD);

  tagFaceResult result{};
  // The server's answer names the new version, and the uploaded file is moved to that number, not
  // to the 300 of the grant.
  result.dwFaceVer = 301;
  result.dwSuccess = 1;
  ASSERT_TRUE(Feed(LS_GROUP_FACE, LS_FACE_UPLOAD_RESULT, &result, sizeof(result)));
  EXPECT_TRUE(shell.Saw("move-upload 42_301"));
  EXPECT_TRUE(shell.Saw("own-face 301 42"));
  // The finished upload may not close a link that the running fetch still uses.
  EXPECT_TRUE(connection.linked) << "the fetch still needs the link";

  BYTE chunk[12 + 3] = {};
  const DWORD head[3] = {3, 3, 42};
  std::memcpy(chunk, head, 12);
  ASSERT_TRUE(Feed(LS_GROUP_FACE, LS_FACE_DATA, chunk, sizeof(chunk)));
  // Still stored under 300, the version the fetch was started with, although the upload has since
  // made 301 the own face.
  EXPECT_TRUE(shell.Saw("face 42_300 3"));
  // With the upload done and the fetch complete nothing needs the link any more, and it is closed.
  EXPECT_FALSE(connection.linked);
  EXPECT_FALSE(Feed(LS_GROUP_FACE, 105, nullptr, 0)) << "an unknown face message is malformed";
}
