// The main frame's rooms without windows: the checks before a room of a server is entered (the
// slots of CRoomSlots hold the open and the connecting rooms) and the question asked when the
// lobby closes. The room page itself plugs in behind
// IFrameRoom and the frame's room factory.
#pragma once

#include <string>
#include <vector>

#include "lobby/logon/logon_records.h"
#include "lobby/rooms/room_slots.h"
#include "lobby/serverlist/client_program.h"
#include "lobby/serverlist/list_entry.h"
#include "platform/components/component_interfaces.h"

// What the frame needs of a room page.
class IFrameRoom {
 public:
  virtual ~IFrameRoom() = default;
  virtual WORD RoomKindId() const = 0;
  virtual WORD RoomServerId() const = 0;
  virtual const char* RoomKindName() const = 0;
  // Asked before an open room is closed; false keeps it.
  virtual bool ConfirmLeaveRoom() = 0;
  virtual void CloseRoomPage() = 0;
  // The skin has switched: the room takes its pictures again (a room without any need not).
  virtual void UpdateRoomSkin() {}
  // The options were changed: the room takes them again and re-sends its seat rules.
  virtual void ReloadRoomOptions() {}
  // The boss key: the room's game client hides (true) or shows its window.
  virtual void HideGameClient(bool) {}
};

// Slots keep rooms by key: the room page's address.
inline CRoomSlots::RoomKey RoomKeyOf(IFrameRoom* room) { return reinterpret_cast<CRoomSlots::RoomKey>(room); }
inline IFrameRoom* RoomOfKey(CRoomSlots::RoomKey key) { return reinterpret_cast<IFrameRoom*>(key); }

// Every room, open ones in slot order then the pending one; all are taken out of the slots.
std::vector<IFrameRoom*> RemoveAllRooms(CRoomSlots& slots);

// Message box styles and answers, with the values the system gives them.
enum : unsigned {
  FRAME_BOX_YESNO = 0x04,
  FRAME_BOX_ICON_QUESTION = 0x20,
  FRAME_BOX_DEFAULT_SECOND = 0x100,
};
enum : int { FRAME_ANSWER_YES = 6 };

// The lobby around the frame's room entry.
class IFrameShell {
 public:
  virtual ~IFrameShell() = default;
  virtual int ShowMessage(const char* text, unsigned style) = 0;
  virtual void FetchGameClient(const char* kindName, WORD kindId) = 0;
  // A room page made and initialised for the server; null when it cannot be.
  virtual IFrameRoom* CreateRoom(const CListServer& server) = 0;
  // The room starts connecting to its server; false when it cannot.
  virtual bool ConnectRoom(IFrameRoom* room) = 0;
  virtual void DestroyRoom(IFrameRoom* room) = 0;
  virtual void ShowRoomWait(IFrameRoom* room) = 0;
  // The room's window comes to the front (the slots already say so).
  virtual void BringRoomForward(IFrameRoom* room) = 0;
  // Custom faces of the users a room shows: whether the face file is kept, and its fetch (one
  // queue for the whole lobby, on the logon server's link).
  virtual bool HasCustomFace(DWORD /*userId*/, DWORD /*version*/) { return true; }
  virtual void RequestCustomFace(DWORD /*userId*/, DWORD /*version*/) {}
  // A room stored a friend record (a relation changed): the friends tree shows it.
  virtual void OnFriendChanged(const tagFriendRecord& /*record*/) {}
};

enum EnterOutcome {
  ENTER_NOT_LOGGED_ON,
  ENTER_STILL_CONNECTING,  // the pending room is that server's
  ENTER_ACTIVATED,         // its room was open and comes to the front
  ENTER_TOO_MANY,
  ENTER_NOT_INSTALLED,
  ENTER_MUST_DOWNLOAD,
  ENTER_UPGRADE_TAKEN,     // the upgrade was chosen instead of entering
  ENTER_CREATE_FAILED,
  ENTER_CONNECT_FAILED,
  ENTER_CONNECTING,        // a new pending room
};

inline constexpr const char* kRoomWaitText = "正在连接房间，请稍候...";

// A double click on a server: the checks in order, then a new pending room.
EnterOutcome EnterGameRoom(const CListServer& server, DWORD ownUserId, CRoomSlots& slots,
                           IClientProgramFiles& files, IFrameShell& shell);
// A double click on a kind whose client is missing offers the download.
bool OfferKindDownload(const CListKind& kind, IClientProgramFiles& files, IFrameShell& shell);

// Names of the built-in props, by the index an offline task holds.
inline constexpr int kBuiltInPropCount = 13;
const char* BuiltInPropName(DWORD index);

// Offline tasks listed in the closing question; more are left out.
inline constexpr int kClosingTasksListed = 20;

// "离线任务（…）：\n\n", a line per task ("8:00—9:30 奖励：双倍积分卡、"), then the question.
std::string BuildClosingQuestion(const tagOfflineTask* tasks, int count);

// The account switch question, with or without open rooms.
const char* SwitchAccountQuestion(bool roomsOpen);
