/*
 * Builds the menu for one user of a room as a flat list of commands, text lines and separators,
 * from the viewer's state and the user's record. Further functions decide which commands a
 * master's rights allow, work out the relation after a click on friend or detest, and fill the
 * record for it. BuildUserMenu greys its items by UserMenuCommandAllowed, so a handler that asks
 * the same function follows the same rule. Text fields pass through Field, which bounds them by
 * their size.
 */
#include "lobby/rooms/user_menu.h"

#include <cstdio>
#include <cstring>

#include "common/gbk_field.h"

namespace {

// A text field of a record, which may lack its NUL.
std::string Field(const char* field, std::size_t size) { return std::string(field, gbk::FieldLength(field, size)); }

// Takes the size from the array itself, so it works for fields of a record but not for a pointer.
template <std::size_t N>
std::string Field(const char (&field)[N]) {
  return Field(field, N);
}

// `format` must hold exactly one %s. The name goes in as an argument, so a percent sign in it
// stays plain text. The result is cut at 255 bytes.
std::string Format(const char* format, const std::string& text) {
  char buffer[256];
  std::snprintf(buffer, sizeof(buffer), format, text.c_str());
  return buffer;
}

// A negative count adds nothing to the total: -3 wins and 5 losses make 5 games.
long long Count(LONG value) { return value > 0 ? value : 0; }

class CMenuList {
 public:
  void Item(WORD command, std::string text, bool enabled = true, bool checked = false) {
    items_.push_back({command, std::move(text), false, enabled, checked, false});
  }
  // A text line is an enabled entry with command 0.
  void Line(std::string text) { items_.push_back({0, std::move(text), false, true, false, false}); }
  void Separator() { items_.push_back({0, {}, true, true, false, false}); }
  // Needs an entry in the list, as back() on an empty vector is undefined.
  void MakeLastDefault() { items_.back().isDefault = true; }
  std::vector<tagUserMenuItem> Take() { return std::move(items_); }

 private:
  std::vector<tagUserMenuItem> items_;
};

}  // namespace

std::vector<tagUserMenuItem> BuildUserMenu(const tagUserMenuViewer& viewer, const tagUserData& user) {
  CMenuList menu;
  const bool other = user.dwAccountNo != viewer.dwOwnUserID;
  // Guards what the viewer can do towards this user, so those items are missing on the own row and
  // in rooms that hide user details.
  const bool open = other && !viewer.hideUserInfo;
  const std::string name = Field(user.szUserName);
  if (open) {
    menu.Item(IDM_USER_WHISPER, "发短私聊信息...");
    menu.MakeLastDefault();
  }
  menu.Item(IDM_USER_COPY_NAME, "拷贝用户名");
  if (open && viewer.dwChatTarget != user.dwAccountNo) menu.Item(IDM_USER_CHAT_WITH, Format("与 [ %s ] 交谈", name));
  // Depends on the current chat partner and not on the user of this menu, so it is offered on the
  // own row too. A missing name leaves the brackets empty.
  if (viewer.dwChatTarget != 0) {
    const char* target = viewer.chatTargetName != nullptr ? viewer.chatTargetName : "";
    menu.Item(IDM_USER_CHAT_ALL, Format("取消与 [ %s ] 交谈", Field(target, std::strlen(target))));
  }
  menu.Separator();
  const bool atTable = user.wTableNo != INVALID_TABLE;
  // Disabled instead of left out when the user sits nowhere.
  menu.Item(IDM_USER_SHOW_PLACE, other ? "查看玩家的位置" : "查看我的位置", atTable);
  // The viewer must sit at a table without playing, and the user's state must be below playing;
  // the user need not be seated.
  if (open && viewer.cbOwnState != PLAYER_PLAYING && viewer.wOwnTable != INVALID_TABLE && user.cbState < PLAYER_PLAYING)
    menu.Item(IDM_USER_INVITE, Format("邀请 [ %s ] 一起游戏", name));
  menu.Separator();
  menu.Item(IDM_USER_SEARCH, "寻找玩家...");
  if (open) {
    menu.Item(IDM_USER_FRIEND, "设为好友", true, user.cbRelation == RELATION_FRIEND);
    menu.Item(IDM_USER_DETEST, "设为厌恶", true, user.cbRelation == RELATION_DETESTED);
  }

  menu.Separator();
  char line[256];
  // Levels other than 1 and 2 have no title here and get the plain name line.
  if (!viewer.hideUserInfo && (user.cbVipLevel == 1 || user.cbVipLevel == 2)) {
    std::snprintf(line, sizeof(line), "用户名：%s [ %s ]", name.c_str(), user.cbVipLevel == 1 ? "中级会员" : "高级会员");
    menu.Line(line);
  } else {
    menu.Line("用户名：" + name);
  }
  std::snprintf(line, sizeof(line), "游戏 ID：%ld", long(user.dwPlayNo));
  menu.Line(line);
  const std::string motto = Field(user.szMotto);
  if (!motto.empty()) menu.Line("个性签名：" + motto);
  menu.Separator();
  std::snprintf(line, sizeof(line), "经验值：%ld", long(user.lExp));
  menu.Line(line);
  if (atTable) {
    // Table numbers start at 0 in the record, so table 0 reads as 1.
    std::snprintf(line, sizeof(line), "桌号：%d", int(user.wTableNo) + 1);
    menu.Line(line);
  }
  const long long plays = Count(user.lWins) + Count(user.lLosses) + Count(user.lDraws) + Count(user.lEscapes);
  std::snprintf(line, sizeof(line), "总局数：%lld  赢局：%ld  输局：%ld  和局：%ld", plays, long(user.lWins),
                long(user.lLosses), long(user.lDraws));
  menu.Line(line);
  // Without games there is no rate, and one below a hundredth of a percent shows as none.
  double flee = 0.0;
  if (user.lEscapes > 0 && plays > 0) flee = double(user.lEscapes) * 100.0 / double(plays);
  // Without this, 1 escape in 15000 games, 0.0067 percent, would be rounded up and shown as 0.01.
  if (flee < 0.01) flee = 0.0;
  // The same points are labelled as coins or as score by the kind of room.
  if (viewer.coinRoom)
    std::snprintf(line, sizeof(line), "游戏币：%ld  逃跑率：%5.2f%%", long(user.lPoints), flee);
  else
    std::snprintf(line, sizeof(line), "积分：%ld  总局数：%lld  逃跑率：%5.2f%%", long(user.lPoints), plays, flee);
  menu.Line(line);
  const std::string club = Field(user.szClubName);
  if (!club.empty()) menu.Line("社团：" + club);
  menu.Separator();

  // Personal details are for viewers of member order 2 only, whatever the order of the user shown.
  // Empty fields keep their line here, unlike the motto and the club.
  if (!viewer.hideUserInfo && viewer.cbMemberOrder == 2) {
    menu.Line("交友目的：" + Field(user.szFriendAim));
    std::snprintf(line, sizeof(line), "性别：%s   年龄：%d", user.cbSex == 1 ? "男" : "女", int(user.dwAge));
    menu.Line(line);
    menu.Line("婚姻状况：" + Field(user.szMarriage));
    menu.Line("省：" + Field(user.szProvince));
    menu.Line("市：" + Field(user.szCity));
    menu.Line("昵称：" + Field(user.szNickname));
    menu.Line("手机：" + Field(user.szMobile));
    menu.Line("喜欢的食物：" + Field(user.szFavFood));
    menu.Line("喜欢的场所：" + Field(user.szFavPlace));
    menu.Line("兴趣爱好：" + Field(user.szHobbies));
    menu.Line("其他方式：" + Field(user.szOtherContact));
  }

  const DWORD bits = viewer.dwMasterBits;
  // Tools against a user are left out on the own row, while the room tools below stay for a
  // master.
  if (bits != 0 && other) {
    menu.Separator();
    menu.Item(IDM_USER_WARNING, "发送警告信息...", UserMenuCommandAllowed(IDM_USER_WARNING, bits));
    menu.Item(IDM_USER_LOOKUP_IP, "查看用户 IP...", UserMenuCommandAllowed(IDM_USER_LOOKUP_IP, bits));
    menu.Item(IDM_USER_KICK, "踢用户下线...", UserMenuCommandAllowed(IDM_USER_KICK, bits));
    menu.Item(IDM_USER_FREEZE, "禁用用户帐号...", UserMenuCommandAllowed(IDM_USER_FREEZE, bits));
    // Needs no test of its own: any master bit allows it, and that is already known here.
    menu.Item(IDM_USER_RIGHTS, "用户权限设置...");
  }
  if (bits != 0) {
    menu.Separator();
    menu.Item(IDM_ROOM_SYSTEM_MESSAGE, "发布系统消息...", UserMenuCommandAllowed(IDM_ROOM_SYSTEM_MESSAGE, bits));
    menu.Item(IDM_ROOM_OPTIONS, "游戏房间配置...", UserMenuCommandAllowed(IDM_ROOM_OPTIONS, bits));
  }
  return menu.Take();
}

bool UserMenuCommandAllowed(WORD command, DWORD masterBits) {
  switch (command) {
    case IDM_USER_WARNING: return (masterBits & MASTER_WARNING) != 0;
    case IDM_USER_LOOKUP_IP: return (masterBits & MASTER_LOOKUP_IP) != 0;
    case IDM_USER_KICK: return (masterBits & MASTER_KICK) != 0;
    case IDM_USER_FREEZE: return (masterBits & MASTER_FREEZE) != 0;
    case IDM_ROOM_SYSTEM_MESSAGE: return (masterBits & MASTER_SYSTEM_MESSAGE) != 0;
    case IDM_ROOM_OPTIONS: return (masterBits & MASTER_ROOM_OPTIONS) != 0;
    case IDM_USER_RIGHTS: return masterBits != 0;
    // Commands not listed are allowed to everyone, so a new master command must get its own case
    // above.
    default: return true;
  }
}

// A user has one relation at a time. Choosing friend for a detested user replaces the old
// relation, and choosing it again gives RELATION_NONE. Other commands change nothing.
BYTE ToggledRelation(WORD command, BYTE relation) {
  if (command == IDM_USER_FRIEND) return relation == RELATION_FRIEND ? RELATION_NONE : RELATION_FRIEND;
  if (command == IDM_USER_DETEST) return relation == RELATION_DETESTED ? RELATION_NONE : RELATION_DETESTED;
  return relation;
}

tagRelationRecord BuildFriendRecord(const tagUserData& user, BYTE relation) {
  tagRelationRecord record{};
  record.dwUserID = user.dwAccountNo;
  record.dwPlayNo = user.dwPlayNo;
  record.wAvatar = user.wAvatar;
  // Taken from the argument and not from the user's record, so the caller can pass a relation that
  // is not stored there yet.
  record.dwRelation = relation;
  // Goes through a std::string because the copy below takes a NUL-terminated text, which the field
  // itself may not be.
  const std::string name = Field(user.szUserName);
  gbk::CopyToField(record.szUserName, name.c_str());
  return record;
}
