// The main frame's rule for its rooms: at most three open rooms, newest first, plus one pending
// room that is still connecting. Rooms are named by an opaque key of the frame's own.
#pragma once

#include <cstdint>

#include "wire/types.h"

constexpr int RS_ROOM_SLOTS = 3;

class CRoomSlots {
 public:
  using RoomKey = std::uintptr_t;  // 0 is no room

  enum class enEnter {
    NotLoggedOn,  // no own user yet
    Connecting,   // the pending room is for this server
    Activated,    // an open room is for this server: it came to the front
    TooMany,      // three rooms are open
    MayOpen,      // the caller creates and connects a room, then SetPending
  };

  // What entering the room of (kind, server) does; `room` gets the room that answered, if any.
  enEnter Enter(DWORD ownUserId, WORD kindId, WORD serverId, RoomKey* room);
  // The room connects: it waits as the pending room. False when a room is pending already.
  bool SetPending(RoomKey room, WORD kindId, WORD serverId);
  // A pending room takes slot 0 (the others move down); any open room comes to the front.
  bool Activate(RoomKey room);
  // The room leaves: a pending room only stops pending; an open one leaves its slot, and when it
  // was in front the oldest remaining room comes to the front (0 when none: the hall page).
  bool Remove(RoomKey room);

  RoomKey GetPending() const { return pending_.key; }
  RoomKey GetSlot(int index) const { return index >= 0 && index < RS_ROOM_SLOTS ? slots_[index].key : 0; }
  RoomKey GetFront() const { return front_; }
  int GetOpenCount() const;

 private:
  struct tagEntry {
    RoomKey key;
    WORD kindId;
    WORD serverId;
  };
  tagEntry slots_[RS_ROOM_SLOTS] = {};
  tagEntry pending_ = {};
  RoomKey front_ = 0;
};
