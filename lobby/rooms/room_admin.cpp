/*
 * Prepares what a room administrator's dialogs show and send. Master bits decide which right boxes
 * may be used, the target's current rights decide which start checked, and both meet again when
 * the rights message is built. The warning and system message builders share one text copy and
 * return the number of bytes to send, with 0 meaning there is no text. Nothing is sent here and no
 * state is kept.
 */
#include "lobby/rooms/room_admin.h"

#include <cstring>

#include "common/gbk_field.h"

const char* const RS_TEXT_WARNING_EMPTY = "警告消息不能为空，请写入警告消息内容！";
const char* const RS_TEXT_WARNING_GONE = "目标用户已经离开了游戏房间，无法向此用户发送警告通知！";
const char* const RS_TEXT_RIGHTS_GONE = "目标用户已经离开了游戏房间，用户权限设置失败！";
const char* const RS_TEXT_SYSTEM_EMPTY = "系统消息不能为空，请写入系统消息内容！";
const char* const RS_TEXT_SYSTEM_NO_TYPE = "发送失败，请选择系统消息的类型！";
const char* const RS_TEXT_ADMIN_NO_RIGHT = "你没有此项管理权限！";

namespace {

// The last number is the value to set. For most options 0 forbids and 1 allows, but for option 6 a
// 1 announces the closing and 0 restores normal service.
const tagRoomOptionButton kButtons[RS_ROOM_OPTION_BUTTONS] = {
    {1082, "设置“即将关闭”", 6, 1}, {1094, "恢复“正常服务”", 6, 0}, {1084, "禁止“大厅公聊”", 1, 0},
    {1096, "允许“大厅公聊”", 1, 1}, {1086, "禁止“房间聊天”", 2, 0}, {1098, "允许“房间聊天”", 2, 1},
    {1083, "禁止“大厅私聊”", 3, 0}, {1095, "允许“大厅私聊”", 3, 1}, {1085, "禁止“进入游戏”", 4, 0},
    {1097, "允许“进入游戏”", 4, 1}, {1087, "禁止“进入房间”", 5, 0}, {1099, "允许“进入房间”", 5, 1},
    {1100, "禁止“定时赠送”", 7, 0}, {1101, "允许“定时赠送”", 7, 1},
};

// The text as sent: cut to 127 bytes on a character, with its NUL; 0 when nothing is left.
WORD CopyText(char (&field)[RS_CHAT_TEXT_MAX], const char* text) {
  if (text == nullptr) return 0;
  const std::size_t n = gbk::CopyToField(field, text);
  // The length counts the NUL, so "abc" gives 4.
  return n == 0 ? 0 : WORD(n + 1);
}

}  // namespace

tagRightBoxes RightBoxesEnabled(DWORD bits) {
  return {(bits & MASTER_NO_PLAY) != 0,      (bits & MASTER_NO_LOOK_ON) != 0,  (bits & MASTER_NO_WHISPER) != 0,
          (bits & MASTER_NO_HALL_CHAT) != 0, (bits & MASTER_NO_GAME_CHAT) != 0, (bits & MASTER_BIND_GAME) != 0,
          (bits & MASTER_BIND_ACCOUNT) != 0};
}

// The two bind boxes always start clear, since nothing in `rights` is read for them.
tagRightBoxes RightBoxesChecked(DWORD rights) {
  return {(rights & RIGHT_NO_PLAY) != 0,      (rights & RIGHT_NO_LOOK_ON) != 0,  (rights & RIGHT_NO_WHISPER) != 0,
          (rights & RIGHT_NO_HALL_CHAT) != 0, (rights & RIGHT_NO_GAME_CHAT) != 0, false,
          false};
}

bool MayChangeRights(DWORD bits) {
  return (bits & (MASTER_NO_PLAY | MASTER_NO_LOOK_ON | MASTER_NO_WHISPER | MASTER_NO_HALL_CHAT | MASTER_NO_GAME_CHAT |
                  MASTER_BIND_GAME | MASTER_BIND_ACCOUNT)) != 0;
}

tagUserRightSet BuildUserRightSet(DWORD target, const tagRightBoxes& checked, DWORD masterBits, DWORD rights) {
  const tagRightBoxes may = RightBoxesEnabled(masterBits);
  const tagRightBoxes now = RightBoxesChecked(rights);
  // A box counts only where the master may change that right; otherwise the current value is sent
  // back unchanged. With no permission, a checked box and a current value of 0 still give 0. The
  // bind fields pass false as current, so without permission they are 0.
  auto pick = [](bool allowed, bool box, bool current) -> BYTE { return (allowed ? box : current) ? 1 : 0; };
  tagUserRightSet set{};
  set.dwTargetID = target;
  set.cbBindGame = pick(may.bindGame, checked.bindGame, false);
  set.cbBindAccount = pick(may.bindAccount, checked.bindAccount, false);
  set.cbNoHallChat = pick(may.noHallChat, checked.noHallChat, now.noHallChat);
  set.cbNoGameChat = pick(may.noGameChat, checked.noGameChat, now.noGameChat);
  set.cbNoPlay = pick(may.noPlay, checked.noPlay, now.noPlay);
  set.cbNoWhisper = pick(may.noWhisper, checked.noWhisper, now.noWhisper);
  set.cbNoLookOn = pick(may.noLookOn, checked.noLookOn, now.noLookOn);
  return set;
}

WORD BuildWarningSend(DWORD target, const char* text, tagWarningSend* out) {
  *out = tagWarningSend{};
  out->dwTargetID = target;
  out->wTextLen = CopyText(out->szText, text);
  // Only the used part of the text is counted: "abc" gives 8 + 4 = 12 bytes. On 0 the struct still
  // holds the target but must not be sent.
  return out->wTextLen == 0 ? 0 : WORD(8 + out->wTextLen);
}

// `out` must not be null. Two false flags aren't refused here: with a text, the size is still
// above 0.
WORD BuildSystemMessageSend(bool toGame, bool toRoom, const char* text, tagSystemMessageSend* out) {
  *out = tagSystemMessageSend{};
  out->cbToGame = toGame ? 1 : 0;
  out->cbToRoom = toRoom ? 1 : 0;
  out->wTextLen = CopyText(out->szText, text);
  return out->wTextLen == 0 ? 0 : WORD(4 + out->wTextLen);
}

// The bare pointer carries no length; the table has RS_ROOM_OPTION_BUTTONS entries.
const tagRoomOptionButton* RoomOptionButtons() { return kButtons; }

// Returns null for an id that isn't in the table, so the result must be checked before use.
const tagRoomOptionButton* FindRoomOptionButton(WORD button) {
  for (const tagRoomOptionButton& b : kButtons)
    if (b.wButton == button) return &b;
  return nullptr;
}
