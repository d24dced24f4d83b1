#include "lobby/frame/frame_rooms.h"

#include <cstdio>

#include "lobby/serverlist/client_version.h"

int CRoomSlots::OpenCount() const {
  int n = 0;
  for (IFrameRoom* room : slots_) n += room != nullptr;
  return n;
}

IFrameRoom* CRoomSlots::FindOpen(WORD kindId, WORD serverId) const {
  for (IFrameRoom* room : slots_)
    if (room != nullptr && room->RoomKindId() == kindId && room->RoomServerId() == serverId) return room;
  return nullptr;
}

bool CRoomSlots::PendingIs(WORD kindId, WORD serverId) const {
  return pending_ != nullptr && pending_->RoomKindId() == kindId && pending_->RoomServerId() == serverId;
}

bool CRoomSlots::SetPending(IFrameRoom* room) {
  if (room == nullptr || !CanEnterAnother()) return false;
  pending_ = room;
  return true;
}

bool CRoomSlots::Activate(IFrameRoom* room) {
  if (room == nullptr) return false;
  if (room == pending_) {
    // CanEnterAnother kept a slot free, so nobody is pushed out here.
    for (int i = kRoomSlots - 1; i > 0; --i) slots_[i] = slots_[i - 1];
    slots_[0] = room;
    pending_ = nullptr;
  } else {
    bool open = false;
    for (IFrameRoom* slot : slots_) open = open || slot == room;
    if (!open) return false;
  }
  front_ = room;
  return true;
}

bool CRoomSlots::Remove(IFrameRoom* room) {
  if (room == nullptr) return false;
  if (room == pending_) {
    pending_ = nullptr;
    return true;
  }
  int at = -1;
  for (int i = 0; i < kRoomSlots; ++i)
    if (slots_[i] == room) at = i;
  if (at < 0) return false;
  for (int i = at; i + 1 < kRoomSlots; ++i) slots_[i] = slots_[i + 1];
  slots_[kRoomSlots - 1] = nullptr;
  if (front_ == room) {
    front_ = nullptr;
    for (IFrameRoom* slot : slots_)
      if (slot != nullptr) front_ = slot;  // the last one used is the oldest
  }
  return true;
}

std::vector<IFrameRoom*> CRoomSlots::RemoveAll() {
  std::vector<IFrameRoom*> rooms;
  for (IFrameRoom*& slot : slots_) {
    if (slot != nullptr) rooms.push_back(slot);
    slot = nullptr;
  }
  if (pending_ != nullptr) rooms.push_back(pending_);
  pending_ = nullptr;
  front_ = nullptr;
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
  if (ownUserId == 0) {
    shell.ShowMessage("你还没有登录，请先登录澄舟！", FRAME_BOX_ICON_QUESTION);
    return ENTER_NOT_LOGGED_ON;
  }
  const WORD kindId = server.m_ListServer.wKindID;
  const WORD serverId = server.m_ListServer.wServerID;
  if (slots.PendingIs(kindId, serverId)) return ENTER_STILL_CONNECTING;
  if (IFrameRoom* open = slots.FindOpen(kindId, serverId)) {
    slots.Activate(open);
    shell.BringRoomForward(open);
    return ENTER_ACTIVATED;
  }
  // A connecting room counts against the limit and is never replaced by another.
  if (!slots.CanEnterAnother()) {
    shell.ShowMessage("进入的游戏房间太多了，请关闭部分游戏房间再试！", FRAME_BOX_ICON_QUESTION);
    return ENTER_TOO_MANY;
  }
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
    shell.DestroyRoom(room);
    return ENTER_CONNECT_FAILED;
  }
  slots.SetPending(room);
  shell.ShowRoomWait(room);
  return ENTER_CONNECTING;
}

bool OfferKindDownload(const CListKind& kind, IClientProgramFiles& files, IFrameShell& shell) {
  if (KindVersionWord(kind.m_ListKind) == 0) return false;
  const tagClientCheck check = CheckClientProgram(kind, files);
  if (check.verdict != CLIENT_NOT_INSTALLED) return false;
  return AskDownload(kind, check.szMessage, shell);
}

const char* BuiltInPropName(DWORD index) {
  static const char* const names[kBuiltInPropCount] = {
      "双倍积分卡", "四倍积分卡", "负分清零",   "清逃跑率",   "小喇叭",     "防踢卡",    "护身符",
      "红钻会员卡", "蓝钻会员卡", "黄钻会员卡", "紫钻会员卡", "六倍积分卡", "八倍积分卡"};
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
    const int props = task.wPropCount < LS_TASK_PROP_SLOTS ? int(task.wPropCount) : LS_TASK_PROP_SLOTS;
    for (int p = 0; p < props; ++p) {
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
