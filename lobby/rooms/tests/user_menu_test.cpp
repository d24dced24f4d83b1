/*
 * Tests the functions that turn a viewer and a user record into a menu, and the small rules for
 * rights and relations beside them. No room or server is needed: Viewer and Person give plain
 * starting values, a test alters a few fields, and BuildUserMenu returns the items. Entries with a
 * command are compared by number, while information lines are searched by their whole text. The
 * last test fixes the byte layout of the stored relation record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "lobby/rooms/user_menu.h"

namespace {

constexpr DWORD kOwn = 1001, kBob = 2002;

// The record starts zeroed, so there are no games, ranks or personal details unless a test sets
// them. The person stands in the room without a table.
tagUserData Person(DWORD id, const char* name) {
  tagUserData u{};
  u.dwAccountNo = id;
  std::strcpy(u.szUserName, name);
  u.wTableNo = INVALID_TABLE;
  u.wSeatNo = 0xFFFF;
  u.cbState = PLAYER_IN_ROOM;
  u.dwPlayNo = 88123;
  return u;
}

// The viewer has no rights, no member order, no table and no chat target.
tagUserMenuViewer Viewer() {
  tagUserMenuViewer v{};
  v.dwOwnUserID = kOwn;
  v.cbOwnState = PLAYER_IN_ROOM;
  v.wOwnTable = INVALID_TABLE;
  v.chatTargetName = "";
  return v;
}

// The pointer leads into the given menu. Where a test passes a menu built on the spot, the result
// may be used just within that same expression.
const tagUserMenuItem* Find(const std::vector<tagUserMenuItem>& menu, WORD command) {
  for (const tagUserMenuItem& item : menu)
    if (item.wCommand == command) return &item;
  return nullptr;
}

bool HasLine(const std::vector<tagUserMenuItem>& menu, const std::string& text) {
  return std::any_of(menu.begin(), menu.end(), [&](const tagUserMenuItem& i) { return i.text == text; });
}

// The commands of a menu in order, a greyed one negated.
std::vector<int> Commands(const std::vector<tagUserMenuItem>& menu) {
  std::vector<int> out;
  // Items with command 0, such as lines of information, are skipped, so this list is not the full
  // length of the menu.
  for (const tagUserMenuItem& item : menu)
    if (item.wCommand != 0) out.push_back(item.enabled ? item.wCommand : -int(item.wCommand));
  return out;
}

struct tagMenuCase {
  const char* what;
  bool own;            // the menu of the own user
  bool hide;           // a room hiding user information
  bool ownSeated;      // the own user at a table, not playing
  BYTE userState;
  WORD userTable;
  DWORD masterBits;
  // The number 0 means no chat target; it also decides whether the viewer gets a target name.
  DWORD chatTarget;
  std::vector<int> commands;
};

TEST(UserMenu, EntriesForEachKindOfUserAndRight) {
  // Entry 1128 is greyed wherever the user has no table, and 1129, the invitation, needs the own
  // user seated and the other not playing. For the chat target itself 1127 takes the place of
  // 1126. A viewer with no rights sees no administration entries, while one with some rights sees
  // the whole block with the forbidden ones greyed. On the own user the block shrinks to 1175 and
  // 1176.
  const tagMenuCase cases[] = {
      {"another user", false, false, false, PLAYER_IN_ROOM, INVALID_TABLE, 0, 0,
       {1124, 1125, 1126, -1128, 1130, 1131, 1132}},
      {"the own user", true, false, false, PLAYER_IN_ROOM, INVALID_TABLE, 0, 0, {1125, -1128, 1130}},
      {"another user in a hiding room", false, true, false, PLAYER_IN_ROOM, INVALID_TABLE, 0, 0, {1125, -1128, 1130}},
      {"a seated user while the own user sits", false, false, true, PLAYER_SEATED, 2, 0, 0,
       {1124, 1125, 1126, 1128, 1129, 1130, 1131, 1132}},
      {"a playing user is not invited", false, false, true, PLAYER_PLAYING, 2, 0, 0,
       {1124, 1125, 1126, 1128, 1130, 1131, 1132}},
      {"the chat target has no chat entry, the cancel entry instead", false, false, false, PLAYER_IN_ROOM,
       INVALID_TABLE, 0, kBob, {1124, 1125, 1127, -1128, 1130, 1131, 1132}},
      {"a chat target set on another user", true, false, false, PLAYER_IN_ROOM, INVALID_TABLE, 0, 3003,
       {1125, 1127, -1128, 1130}},
      {"a master with every right", false, false, false, PLAYER_IN_ROOM, INVALID_TABLE, 0xFFFFFFFF, 0,
       {1124, 1125, 1126, -1128, 1130, 1131, 1132, 1177, 1178, 1179, 1180, 1174, 1175, 1176}},
      {"a master who may only kick", false, false, false, PLAYER_IN_ROOM, INVALID_TABLE, MASTER_KICK, 0,
       {1124, 1125, 1126, -1128, 1130, 1131, 1132, -1177, -1178, 1179, -1180, 1174, -1175, -1176}},
      {"a master with warning, IP, freeze, messages and room", false, false, false, PLAYER_IN_ROOM, INVALID_TABLE,
       MASTER_WARNING | MASTER_LOOKUP_IP | MASTER_FREEZE | MASTER_SYSTEM_MESSAGE | MASTER_ROOM_OPTIONS, 0,
       {1124, 1125, 1126, -1128, 1130, 1131, 1132, 1177, 1178, -1179, 1180, 1174, 1175, 1176}},
      {"a master on the own user gets only the room block", true, false, false, PLAYER_IN_ROOM, INVALID_TABLE,
       0xFFFFFFFF, 0, {1125, -1128, 1130, 1175, 1176}},
  };
  for (const tagMenuCase& c : cases) {
    tagUserMenuViewer viewer = Viewer();
    viewer.hideUserInfo = c.hide;
    viewer.dwMasterBits = c.masterBits;
    viewer.dwChatTarget = c.chatTarget;
    viewer.chatTargetName = c.chatTarget != 0 ? "target" : "";
    // Table 2 is also where the seated and playing users of the cases are.
    if (c.ownSeated) {
      viewer.cbOwnState = PLAYER_SEATED;
      viewer.wOwnTable = 2;
    }
    tagUserData user = Person(c.own ? kOwn : kBob, c.own ? "me" : "bob");
    user.cbState = c.userState;
    user.wTableNo = c.userTable;
    EXPECT_EQ(Commands(BuildUserMenu(viewer, user)), c.commands) << c.what;
  }
}

TEST(UserMenu, NoInviteWhileTheOwnUserPlaysOrStands) {
  tagUserData bob = Person(kBob, "bob");
  tagUserMenuViewer viewer = Viewer();
  // The three checks change one thing at a time: playing at a table forbids the invitation, ready
  // at the same table allows it, and ready without a table forbids it again.
  viewer.wOwnTable = 1;
  viewer.cbOwnState = PLAYER_PLAYING;
  EXPECT_EQ(Find(BuildUserMenu(viewer, bob), IDM_USER_INVITE), nullptr);
  viewer.cbOwnState = PLAYER_READY;
  EXPECT_NE(Find(BuildUserMenu(viewer, bob), IDM_USER_INVITE), nullptr);
  viewer.wOwnTable = INVALID_TABLE;
  EXPECT_EQ(Find(BuildUserMenu(viewer, bob), IDM_USER_INVITE), nullptr);
}

TEST(UserMenu, TextsChecksAndDefault) {
  tagUserData bob = Person(kBob, "bob");
  bob.cbRelation = RELATION_DETESTED;
  bob.wTableNo = 4;
  tagUserMenuViewer viewer = Viewer();
  viewer.dwChatTarget = 3003;
  viewer.chatTargetName = "cat";
  const auto menu = BuildUserMenu(viewer, bob);
  ASSERT_NE(Find(menu, IDM_USER_WHISPER), nullptr);
  EXPECT_TRUE(Find(menu, IDM_USER_WHISPER)->isDefault);
  EXPECT_EQ(Find(menu, IDM_USER_CHAT_WITH)->text, "与 [ bob ] 交谈");
  // The cancel entry names the current chat target and not bob, whose menu this is.
  EXPECT_EQ(Find(menu, IDM_USER_CHAT_ALL)->text, "取消与 [ cat ] 交谈");
  EXPECT_EQ(Find(menu, IDM_USER_SHOW_PLACE)->text, "查看玩家的位置");
  EXPECT_FALSE(Find(menu, IDM_USER_FRIEND)->checked);
  EXPECT_TRUE(Find(menu, IDM_USER_DETEST)->checked);
  // Tables are stored from zero and shown from one, so table 4 reads as 5.
  EXPECT_TRUE(HasLine(menu, "桌号：5"));
  EXPECT_TRUE(HasLine(menu, "游戏 ID：88123"));
  EXPECT_EQ(Find(BuildUserMenu(viewer, Person(kOwn, "me")), IDM_USER_SHOW_PLACE)->text, "查看我的位置");
}

TEST(UserMenu, MemberOrderNameLine) {
  // Just orders 1 and 2 have a label; order 3 falls back to the bare name. A room hiding user
  // information keeps the name and drops the label.
  struct {
    BYTE order;
    bool hide;
    const char* line;
  } cases[] = {
      {0, false, "用户名：bob"},
      {1, false, "用户名：bob [ 中级会员 ]"},
      {2, false, "用户名：bob [ 高级会员 ]"},
      {3, false, "用户名：bob"},
      {2, true, "用户名：bob"},
  };
  for (const auto& c : cases) {
    tagUserData bob = Person(kBob, "bob");
    bob.cbVipLevel = c.order;
    tagUserMenuViewer viewer = Viewer();
    viewer.hideUserInfo = c.hide;
    EXPECT_TRUE(HasLine(BuildUserMenu(viewer, bob), c.line)) << int(c.order) << c.hide;
  }
}

TEST(UserMenu, PersonalLinesOnlyForAViewerOfMemberOrderTwo) {
  tagUserData bob = Person(kBob, "bob");
  bob.cbSex = 1;
  bob.dwAge = 30;
  std::strcpy(bob.szCity, "Hangzhou");
  // The viewer's own member order counts here, not bob's, and it must be exactly 2: order 3 does
  // not see the lines either.
  for (BYTE order : {BYTE(0), BYTE(1), BYTE(2), BYTE(3)}) {
    tagUserMenuViewer viewer = Viewer();
    viewer.cbMemberOrder = order;
    const auto menu = BuildUserMenu(viewer, bob);
    EXPECT_EQ(HasLine(menu, "性别：男   年龄：30"), order == 2) << int(order);
    EXPECT_EQ(HasLine(menu, "市：Hangzhou"), order == 2) << int(order);
  }
  tagUserMenuViewer hiding = Viewer();
  hiding.cbMemberOrder = 2;
  // Hiding wins over the member order that would otherwise show these lines.
  hiding.hideUserInfo = true;
  EXPECT_FALSE(HasLine(BuildUserMenu(hiding, bob), "市：Hangzhou"));
}

TEST(UserMenu, ScoreAndFleeRateLines) {
  tagUserData bob = Person(kBob, "bob");
  bob.lPoints = -40;
  bob.lWins = 24999;
  bob.lEscapes = 1;  // 1 in 25000: 0.004%
  tagUserMenuViewer viewer = Viewer();
  EXPECT_TRUE(HasLine(BuildUserMenu(viewer, bob), "积分：-40  总局数：25000  逃跑率： 0.00%"));
  // Three wins and one escape make four games, so the rate is 25.00%. The smaller rate above has a
  // leading space because the number is padded to five places.
  bob.lWins = 3;
  EXPECT_TRUE(HasLine(BuildUserMenu(viewer, bob), "积分：-40  总局数：4  逃跑率：25.00%"));
  // The total includes the escape, which this line does not list, so wins, losses and draws add up
  // to 3 and not 4.
  EXPECT_TRUE(HasLine(BuildUserMenu(viewer, bob), "总局数：4  赢局：3  输局：0  和局：0"));
  // A coin room words the score differently and leaves the game total out of that line.
  viewer.coinRoom = true;
  EXPECT_TRUE(HasLine(BuildUserMenu(viewer, bob), "游戏币：-40  逃跑率：25.00%"));
  // No games: no rate and no division.
  tagUserData fresh = Person(kBob, "new");
  EXPECT_TRUE(HasLine(BuildUserMenu(viewer, fresh), "游戏币：0  逃跑率： 0.00%"));
}

TEST(UserMenu, UnterminatedFieldsStayInsideTheirRecord) {
  tagUserData bob = Person(kBob, "bob");
  // The whole field is filled, leaving no terminating zero. The text must end after 32 characters
  // instead of running on into whatever follows in the record.
  std::memset(bob.szClubName, 'c', sizeof(bob.szClubName));
  std::memset(bob.szMotto, 'm', sizeof(bob.szMotto));
  const auto menu = BuildUserMenu(Viewer(), bob);
  EXPECT_TRUE(HasLine(menu, "社团：" + std::string(32, 'c')));
  EXPECT_TRUE(HasLine(menu, "个性签名：" + std::string(32, 'm')));
}

TEST(UserMenu, CommandRightsAndRelations) {
  EXPECT_TRUE(UserMenuCommandAllowed(IDM_USER_KICK, MASTER_KICK));
  EXPECT_FALSE(UserMenuCommandAllowed(IDM_USER_KICK, MASTER_FREEZE));
  EXPECT_FALSE(UserMenuCommandAllowed(IDM_USER_FREEZE, MASTER_KICK));
  EXPECT_FALSE(UserMenuCommandAllowed(IDM_USER_LOOKUP_IP, 0));
  EXPECT_FALSE(UserMenuCommandAllowed(IDM_USER_RIGHTS, 0));
  // The rights dialog needs some right but no particular one of its own: the kick right is enough
  // here, and no rights at all are refused.
  EXPECT_TRUE(UserMenuCommandAllowed(IDM_USER_RIGHTS, MASTER_KICK));
  EXPECT_FALSE(UserMenuCommandAllowed(IDM_ROOM_OPTIONS, MASTER_SYSTEM_MESSAGE));
  EXPECT_TRUE(UserMenuCommandAllowed(IDM_USER_WHISPER, 0));
  EXPECT_EQ(ToggledRelation(IDM_USER_FRIEND, RELATION_NONE), RELATION_FRIEND);
  EXPECT_EQ(ToggledRelation(IDM_USER_FRIEND, RELATION_FRIEND), RELATION_NONE);
  // Choosing the other relation replaces the old one in a single step; choosing the current one
  // clears it.
  EXPECT_EQ(ToggledRelation(IDM_USER_FRIEND, RELATION_DETESTED), RELATION_FRIEND);
  EXPECT_EQ(ToggledRelation(IDM_USER_DETEST, RELATION_DETESTED), RELATION_NONE);
  EXPECT_EQ(ToggledRelation(IDM_USER_DETEST, RELATION_FRIEND), RELATION_DETESTED);
}

TEST(UserMenu, FriendRecordIsByteExact) {
  tagUserData bob = Person(kBob, "bob");
  bob.wAvatar = 7;
  const tagRelationRecord record = BuildFriendRecord(bob, RELATION_DETESTED);
  BYTE bytes[176];
  std::memcpy(bytes, &record, sizeof(bytes));
  // Four values lead the record, low byte first: the account number 2002, the game number 88123
  // given by Person, the avatar 7 set above, and the relation.
  const BYTE head[16] = {0xD2, 0x07, 0, 0, 0x3B, 0x58, 0x01, 0, 7, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(bytes, head, 16));
  // The stretch between the relation and the name must be zero throughout, so no leftover memory
  // ends up in the stored record.
  for (int i = 16; i < 144; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(0, std::memcmp(bytes + 144, "bob\0\0", 5));
  // The name starts at byte 144, and the last byte of the record is checked to be zero as well.
  EXPECT_EQ(bytes[175], 0);
}

}  // namespace
