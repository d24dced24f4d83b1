/*
 * Decides whether a double click on a server opens a room, and builds the texts of the frame's
 * questions. EnterGameRoom asks the slots first, then checks the game client, and only then has
 * the shell create and connect a room. CRoomSlots holds the state between calls; messages,
 * downloads and room windows go through IFrameShell. A room enters the slots as pending only after
 * ConnectRoom has succeeded.
 */
#include "lobby/frame/frame_rooms.h"

#include <cstdio>

#include "lobby/serverlist/client_version.h"

std::vector<IFrameRoom*> RemoveAllRooms(CRoomSlots& slots) {
  std::vector<IFrameRoom*> rooms;
  for (int i = 0; i < RS_ROOM_SLOTS; ++i)
    if (CRoomSlots::RoomKey key = slots.GetSlot(i)) rooms.push_back(RoomOfKey(key));
  if (CRoomSlots::RoomKey key = slots.GetPending()) rooms.push_back(RoomOfKey(key));
  // Only the slots are emptied here; the rooms are neither closed nor destroyed, so the caller
  // needs the returned pointers to do that.
  for (IFrameRoom* room : rooms) slots.Remove(RoomKeyOf(room));
  return rooms;
}

namespace {

// The kind's download question; true when it was answered yes (and the download ordered).
bool AskDownload(const CListKind& kind, const char* question, IFrameShell& shell) {
  if (shell.ShowMessage(question, FRAME_BOX_YESNO | FRAME_BOX_ICON_QUESTION) != FRAME_ANSWER_YES) return false;
  shell.FetchGameClient(kind.m_ListKind.szKindName, kind.m_ListKind.wKindID);
  return true;
}

}  // namespace

EnterOutcome EnterGameRoom(const CListServer& server, DWORD ownUserId, CRoomSlots& slots, IClientProgramFiles& files,
                           IFrameShell& shell) {
  const WORD kindId = server.m_ListServer.wKindID;
  const WORD serverId = server.m_ListServer.wServerID;
  CRoomSlots::RoomKey key = 0;
  switch (slots.Enter(ownUserId, kindId, serverId, &key)) {
    case CRoomSlots::enEnter::NotLoggedOn:
      shell.ShowMessage("你还没有登录，请先登录澄舟！", FRAME_BOX_ICON_QUESTION);
      return ENTER_NOT_LOGGED_ON;
    case CRoomSlots::enEnter::Connecting:
      return ENTER_STILL_CONNECTING;
    case CRoomSlots::enEnter::Activated:
      shell.BringRoomForward(RoomOfKey(key));
      return ENTER_ACTIVATED;
    case CRoomSlots::enEnter::TooMany:
      shell.ShowMessage("进入的游戏房间太多了，请关闭部分游戏房间再试！", FRAME_BOX_ICON_QUESTION);
      return ENTER_TOO_MANY;
    case CRoomSlots::enEnter::MayOpen:
      break;
  }
  // A connecting room counts against the limit and is never replaced by another.
  if (slots.GetPending() != 0 || slots.GetOpenCount() >= RS_ROOM_SLOTS) {
    shell.ShowMessage("进入的游戏房间太多了，请关闭部分游戏房间再试！", FRAME_BOX_ICON_QUESTION);
    return ENTER_TOO_MANY;
  }
  // Without a kind there is no client to check or to name in a question, so this ends without a
  // message.
  if (server.m_pListKind == nullptr) return ENTER_NOT_INSTALLED;
  const CListKind& kind = *server.m_pListKind;
  const tagClientCheck check = CheckClientProgram(kind, files);
  switch (check.verdict) {
    case CLIENT_NOT_INSTALLED:
      AskDownload(kind, check.szMessage, shell);
      return ENTER_NOT_INSTALLED;
    case CLIENT_MUST_DOWNLOAD:
      AskDownload(kind, check.szMessage, shell);
      return ENTER_MUST_DOWNLOAD;
    case CLIENT_UPGRADE_OFFERED:
      // Unlike in the two cases above, a refused question does not end the entry: answering no
      // goes on to open the room.
      if (AskDownload(kind, check.szMessage, shell)) return ENTER_UPGRADE_TAKEN;
      break;
    case CLIENT_READY:
      break;
  }
  IFrameRoom* room = shell.CreateRoom(server);
  if (room == nullptr) {
    shell.ShowMessage("游戏房间创建失败", FRAME_BOX_ICON_QUESTION);
    return ENTER_CREATE_FAILED;
  }
  if (!shell.ConnectRoom(room)) {
    // The room is not in the slots yet, so destroying it leaves no key behind that points to it.
    shell.DestroyRoom(room);
    return ENTER_CONNECT_FAILED;
  }
  slots.SetPending(RoomKeyOf(room), kindId, serverId);
  shell.ShowRoomWait(room);
  return ENTER_CONNECTING;
}

bool OfferKindDownload(const CListKind& kind, IClientProgramFiles& files, IFrameShell& shell) {
  // A kind with version word 0 gets no offer, and its files are not checked.
  if (KindVersionWord(kind.m_ListKind) == 0) return false;
  const tagClientCheck check = CheckClientProgram(kind, files);
  if (check.verdict != CLIENT_NOT_INSTALLED) return false;
  return AskDownload(kind, check.szMessage, shell);
}

const char* BuiltInPropName(DWORD index) {
  static const char* const names[kBuiltInPropCount] = {
      "双倍积分卡", "四倍积分卡", "负分清零",   "清逃跑率",   "小喇叭",     "防踢卡",    "护身符",
      "红钻会员卡", "蓝钻会员卡", "黄钻会员卡", "紫钻会员卡", "六倍积分卡", "八倍积分卡"};
  // The index is unsigned, so one bound is enough: 0 to 12 give a name, 13 and up null.
  return index < DWORD(kBuiltInPropCount) ? names[index] : nullptr;
}

std::string BuildClosingQuestion(const tagOfflineTask* tasks, int count) {
  std::string text = "离线任务（在规定时间内登录，将免费获得道具）：\n\n";
  for (int i = 0; tasks != nullptr && i < count && i < kClosingTasksListed; ++i) {
    const tagOfflineTask& task = tasks[i];
    // Minutes always take two digits: 8:05, not 8:5.
    char line[64];
    std::snprintf(line, sizeof(line), "%d:%02d—%d:%02d 奖励：", int(task.wStartHour), int(task.wStartMinute),
                  int(task.wEndHour), int(task.wEndMinute));
    text += line;
    // Caps the count at LS_TASK_PROP_SLOTS, so a larger wPropCount cannot carry the loop further
    // into dwPropIndex.
    const int props = task.wPropCount < LS_TASK_PROP_SLOTS ? int(task.wPropCount) : LS_TASK_PROP_SLOTS;
    for (int p = 0; p < props; ++p) {
      // An index without a name is skipped along with its separator; a listed name is followed by
      // one, the last included.
      if (const char* name = BuiltInPropName(task.dwPropIndex[p])) {
        text += name;
        text += "、";
      }
    }
    text += "\n";
  }
  text += "\n您确实要关闭澄舟吗？\n";
  return text;
}

const char* SwitchAccountQuestion(bool roomsOpen) {
  return roomsOpen ? "切换用户帐号，将会关闭所有游戏房间，确实要切换用户帐号吗？ "
                   : "确实要注销当前用户，切换用户帐号吗？ ";
}
