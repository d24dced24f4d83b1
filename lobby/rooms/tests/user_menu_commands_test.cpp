/*
 * Tests a room's user menu from opening it to what a chosen command sends or asks the caller to
 * do. BuildMenuFor sets the target user, and OnUserMenuCommand then acts on that target, so the
 * tests call them in this order. Fakes for server, view and chat collect the results. Rights come
 * from the own user's record, which several tests rewrite between commands.
 */
#include <gtest/gtest.h>

#include "lobby/rooms/tests/room_fakes.h"

namespace {

// The user number 2002 is 0x07D2, written as four bytes with the low byte first.
const std::vector<BYTE> kBobId = {0xD2, 0x07, 0, 0};

class MenuRoom : public ::testing::Test {
 protected:
  // The own user arrives first with the given rights, then bob as the usual target. Both are in
  // the room without the test placing them at a table.
  void Enter(DWORD masterBits) {
    h.Serve();
    tagUserData own = User(kOwnId, "me");
    own.dwAdminBits = masterBits;
    h.Arrive(own);
    h.Arrive(User(2002, "bob"));
  }
  bool Has(const std::vector<tagUserMenuItem>& menu, WORD command) {
    for (const auto& item : menu)
      if (item.wCommand == command) return true;
    return false;
  }
  CRoomHarness h;
};

TEST(UserMenuCommands, NoMenuBeforeTheRoomServes) {
  CRoomHarness h;
  EXPECT_TRUE(h.room.BuildMenuFor(2002).empty());
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_USER_KICK), enUserMenuAction::None);
  EXPECT_TRUE(h.server.sent.empty());
}

TEST_F(MenuRoom, MenuOfAUserWhoLeftShowsTheNotice) {
  Enter(0);
  // No user 4004 ever arrived, so the menu stays empty and the view gets a message instead.
  EXPECT_TRUE(h.room.BuildMenuFor(4004).empty());
  EXPECT_EQ(h.view.messages.back(), RS_TEXT_MENU_USER_GONE);
}

TEST_F(MenuRoom, MenuReflectsTheOwnRightsAndSetsTheTarget) {
  Enter(MASTER_KICK);
  const auto menu = h.room.BuildMenuFor(2002);
  EXPECT_EQ(h.room.GetMenuTarget(), 2002u);
  EXPECT_TRUE(Has(menu, IDM_USER_WHISPER));
  EXPECT_TRUE(Has(menu, IDM_USER_KICK));
  // The right to kick does not put the entry in one's own menu.
  EXPECT_FALSE(Has(h.room.BuildMenuFor(kOwnId), IDM_USER_KICK));
  // A second room whose own user has no rights shows that the entries depend on them.
  CRoomHarness plain;
  plain.Serve();
  plain.Arrive(User(kOwnId, "me"));
  plain.Arrive(User(2002, "bob"));
  EXPECT_FALSE(Has(plain.room.BuildMenuFor(2002), IDM_USER_KICK));
  EXPECT_FALSE(Has(plain.room.BuildMenuFor(2002), IDM_ROOM_OPTIONS));
}

struct tagAdminCase {
  const char* what;
  DWORD bits;
  WORD command;
  WORD sub;  // RS_GROUP_MANAGE sub sent, 0 none
};

TEST_F(MenuRoom, AdministrationSendsOnlyWithTheRight) {
  Enter(0);
  const tagAdminCase cases[] = {
      {"kick with the right", MASTER_KICK, IDM_USER_KICK, RS_KICK_USER},
      {"kick without", MASTER_LOOKUP_IP, IDM_USER_KICK, 0},
      {"IP with the right", MASTER_LOOKUP_IP, IDM_USER_LOOKUP_IP, RS_LOOKUP_IP},
      {"IP without", MASTER_KICK, IDM_USER_LOOKUP_IP, 0},
      {"freeze with the right", MASTER_FREEZE, IDM_USER_FREEZE, RS_FREEZE_USER},
      {"freeze without", MASTER_KICK | MASTER_LOOKUP_IP, IDM_USER_FREEZE, 0},
      {"no rights at all", 0, IDM_USER_KICK, 0},
  };
  for (const tagAdminCase& c : cases) {
    // Rights are swapped in the live record instead of entering again, so each case starts from
    // the same room and users.
    h.Find(kOwnId)->GetUserRecord()->dwAdminBits = c.bits;
    h.server.sent.clear();
    h.room.BuildMenuFor(2002);
    EXPECT_EQ(h.room.OnUserMenuCommand(c.command), enUserMenuAction::None) << c.what;
    // For a case with sub 0 this result is not looked at; the check there is stricter, as nothing
    // at all may be sent.
    const auto sent = h.server.Of(RS_GROUP_MANAGE, c.sub);
    if (c.sub == 0) {
      EXPECT_TRUE(h.server.sent.empty()) << c.what;
    } else {
      ASSERT_EQ(sent.size(), 1u) << c.what;
      EXPECT_EQ(sent[0].body, kBobId) << c.what;
    }
  }
  // Never on the own user.
  h.Find(kOwnId)->GetUserRecord()->dwAdminBits = 0xFFFFFFFF;
  h.server.sent.clear();
  h.room.BuildMenuFor(kOwnId);
  // Even with all right bits set, a kick aimed at oneself sends nothing.
  h.room.OnUserMenuCommand(IDM_USER_KICK);
  EXPECT_TRUE(h.server.sent.empty());
}

TEST_F(MenuRoom, DialogsOpenOnlyWithTheirRights) {
  Enter(MASTER_WARNING);
  h.room.BuildMenuFor(2002);
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_USER_WARNING), enUserMenuAction::OpenWarningDialog);
  // The rights dialog opens although the own user holds just the warning right.
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_USER_RIGHTS), enUserMenuAction::OpenRightsDialog);
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_ROOM_SYSTEM_MESSAGE), enUserMenuAction::None);
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_ROOM_OPTIONS), enUserMenuAction::None);
  // The menu is not built again, so the commands that follow show that rights are checked when a
  // command runs. The warning allowed a moment ago is now refused.
  h.Find(kOwnId)->GetUserRecord()->dwAdminBits = MASTER_SYSTEM_MESSAGE | MASTER_ROOM_OPTIONS;
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_ROOM_SYSTEM_MESSAGE), enUserMenuAction::OpenSystemMessageDialog);
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_ROOM_OPTIONS), enUserMenuAction::OpenRoomOptionsDialog);
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_USER_WARNING), enUserMenuAction::None);
}

TEST_F(MenuRoom, FreezeAsksAndChecksTheTargetAfterTheQuestion) {
  Enter(MASTER_FREEZE);
  h.room.BuildMenuFor(2002);
  // Answering no must stop the request before anything is sent.
  h.view.answer = false;
  h.room.OnUserMenuCommand(IDM_USER_FREEZE);
  EXPECT_EQ(h.view.questions.back(), "确实要冻结 [ bob ] 的帐号吗？");
  EXPECT_TRUE(h.server.Of(RS_GROUP_MANAGE, RS_FREEZE_USER).empty());
  // The user leaves while the question is open.
  h.view.answer = true;
  // The fake runs this hook while the question is open, so bob is there when the command starts
  // and gone when the answer yes arrives. A target checked only before the question would still be
  // frozen.
  h.view.whileAsking = [this] { h.Move(2002, INVALID_TABLE, INVALID_CHAIR, PLAYER_GONE); };
  h.room.OnUserMenuCommand(IDM_USER_FREEZE);
  EXPECT_TRUE(h.server.Of(RS_GROUP_MANAGE, RS_FREEZE_USER).empty());
  // The notice still names bob although he has left by then.
  EXPECT_EQ(h.chat.lines.back(), "system:用户 [ bob ] 已经离开了游戏房间，帐号冻结失败");
}

TEST_F(MenuRoom, CommandOnAUserWhoLeftDoesNothing) {
  Enter(0xFFFFFFFF);
  h.room.BuildMenuFor(2002);
  h.Move(2002, INVALID_TABLE, INVALID_CHAIR, PLAYER_GONE);
  h.server.sent.clear();
  // The menu was built while bob was present, so the target is still 2002. Full rights rule out a
  // refusal for lack of them, leaving his absence as the reason.
  for (WORD command : {IDM_USER_WHISPER, IDM_USER_COPY_NAME, IDM_USER_KICK, IDM_USER_FREEZE, IDM_USER_WARNING})
    EXPECT_EQ(h.room.OnUserMenuCommand(command), enUserMenuAction::None) << command;
  EXPECT_TRUE(h.server.sent.empty());
  EXPECT_TRUE(h.view.questions.empty());
}

TEST_F(MenuRoom, InviteIsByteExactAndOnlyFromAFreeSeat) {
  Enter(0);
  h.room.BuildMenuFor(2002);
  h.room.OnUserMenuCommand(IDM_USER_INVITE);
  EXPECT_TRUE(h.server.Of(RS_GROUP_USER, RS_INVITE_USER).empty());  // not at a table
  // The first attempt failed because the own user had no table; sitting down at table 1 is enough,
  // without building the menu again.
  h.Move(kOwnId, 1, 0, PLAYER_SEATED);
  h.room.OnUserMenuCommand(IDM_USER_INVITE);
  const auto sent = h.server.Of(RS_GROUP_USER, RS_INVITE_USER);
  ASSERT_EQ(sent.size(), 1u);
  // The own user's table comes first, and bob's number fills the last four bytes.
  EXPECT_EQ(sent[0].body, (std::vector<BYTE>{1, 0, 0, 0, 0xD2, 0x07, 0, 0}));
  EXPECT_EQ(h.chat.lines.back(), std::string("system:") + RS_TEXT_INVITE_SENT);
  h.Move(kOwnId, 1, 0, PLAYER_PLAYING);
  h.room.OnUserMenuCommand(IDM_USER_INVITE);
  // The count stays at one: a player in a running game still has a table but may not invite.
  EXPECT_EQ(h.server.Of(RS_GROUP_USER, RS_INVITE_USER).size(), 1u);
}

TEST_F(MenuRoom, ChatTargetWhisperAndCopy) {
  Enter(0);
  h.room.BuildMenuFor(2002);
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_USER_CHAT_WITH), enUserMenuAction::FocusChatInput);
  EXPECT_EQ(h.room.GetChatTarget(), 2002u);
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_USER_CHAT_ALL), enUserMenuAction::FocusChatInput);
  // Target 0 stands for talking to everybody.
  EXPECT_EQ(h.room.GetChatTarget(), 0u);
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_USER_WHISPER), enUserMenuAction::OpenWhisper);
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_USER_COPY_NAME), enUserMenuAction::CopyName);
  h.room.BuildMenuFor(kOwnId);
  EXPECT_EQ(h.room.OnUserMenuCommand(IDM_USER_WHISPER), enUserMenuAction::None);
  // The menu now belongs to the own user, who cannot become the chat target, so the value stays 0.
  h.room.OnUserMenuCommand(IDM_USER_CHAT_WITH);
  EXPECT_EQ(h.room.GetChatTarget(), 0u);
}

TEST_F(MenuRoom, ShowPlaceFlashesTheChairOrTheTable) {
  Enter(0);
  h.Move(2002, 2, 3, PLAYER_SEATED);
  h.room.BuildMenuFor(2002);
  h.room.OnUserMenuCommand(IDM_USER_SHOW_PLACE);
  ASSERT_FALSE(h.view.flashes.empty());
  EXPECT_EQ(h.view.flashes.back(), (std::pair<WORD, WORD>{2, 3}));
  // A watching user has a chair number as well, yet the table flashes as a whole, with TG_NONE in
  // place of the chair.
  h.Move(2002, 1, 0, PLAYER_WATCHING);
  h.room.OnUserMenuCommand(IDM_USER_SHOW_PLACE);
  EXPECT_EQ(h.view.flashes.back(), (std::pair<WORD, WORD>{1, TG_NONE}));
}

TEST_F(MenuRoom, RightClickOnASeatedChairOpensTheMenuOfItsUser) {
  Enter(0);
  h.Move(2002, 2, 3, PLAYER_SEATED);
  h.room.OnTableRightHit(2, 3);
  h.room.OnTableRightHit(2, 2);  // an empty chair
  h.room.OnTableRightHit(9, 0);  // beyond the tables
  // Three clicks open one menu: the empty chair and the table out of range are ignored.
  EXPECT_EQ(h.view.menus, std::vector<DWORD>{2002});
}

TEST_F(MenuRoom, FriendAndDetestToggleAndReachTheDirectory) {
  Enter(0);
  h.room.BuildMenuFor(2002);
  h.room.OnUserMenuCommand(IDM_USER_DETEST);
  EXPECT_EQ(h.Find(2002)->GetUserRecord()->cbRelation, RELATION_DETESTED);
  // Each change of relation hands the view one record to store, with the new relation already in
  // it.
  ASSERT_EQ(h.view.stored.size(), 1u);
  EXPECT_EQ(h.view.stored[0].dwUserID, 2002u);
  EXPECT_EQ(h.view.stored[0].dwRelation, DWORD(RELATION_DETESTED));
  EXPECT_STREQ(h.view.stored[0].szUserName, "bob");
  ASSERT_FALSE(h.chat.lines.empty());
  EXPECT_EQ(h.chat.lines.back(), "system:[ bob ] 设置为厌恶玩家，系统将屏蔽他的一切聊天消息");
  // Detested: bob's chat is dropped from now on.
  const std::size_t lines = h.chat.lines.size();
  // The message counts as handled although no chat line appears.
  EXPECT_TRUE(h.Feed(RS_GROUP_USER, RS_CHAT, Chat(2002, 0, "noise")));
  EXPECT_EQ(h.chat.lines.size(), lines);
  h.room.OnUserMenuCommand(IDM_USER_DETEST);
  EXPECT_EQ(h.Find(2002)->GetUserRecord()->cbRelation, RELATION_NONE);
  h.room.OnUserMenuCommand(IDM_USER_FRIEND);
  EXPECT_EQ(h.Find(2002)->GetUserRecord()->cbRelation, RELATION_FRIEND);
  // Three records for three changes: detested, back to none, then friend. Clearing a relation is
  // stored like setting one.
  EXPECT_EQ(h.view.stored.size(), 3u);
  // Not on the own user.
  h.room.BuildMenuFor(kOwnId);
  h.room.OnUserMenuCommand(IDM_USER_FRIEND);
  EXPECT_EQ(h.view.stored.size(), 3u);
}

}  // namespace
