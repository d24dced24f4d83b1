/*
 * Decides whether entering a room reuses one or needs a new one, and keeps the slot order. A new
 * room goes from Enter (MayOpen) to SetPending to Activate, and Remove ends it at either stage.
 * Open rooms stay packed from slot 0, while front_ is kept apart from that order.
 */
#include "lobby/rooms/room_slots.h"

CRoomSlots::enEnter CRoomSlots::Enter(DWORD ownUserId, WORD kindId, WORD serverId, RoomKey* room) {
  if (room != nullptr) *room = 0;
  if (ownUserId == 0) return enEnter::NotLoggedOn;
  if (pending_.key != 0 && pending_.kindId == kindId && pending_.serverId == serverId) {
    if (room != nullptr) *room = pending_.key;
    return enEnter::Connecting;
  }
  for (const tagEntry& slot : slots_) {
    if (slot.key != 0 && slot.kindId == kindId && slot.serverId == serverId) {
      Activate(slot.key);
      if (room != nullptr) *room = slot.key;
      return enEnter::Activated;
    }
  }
  // With no gaps between the slots, a used last slot means that all are used.
  if (slots_[RS_ROOM_SLOTS - 1].key != 0) return enEnter::TooMany;
  return enEnter::MayOpen;
}

bool CRoomSlots::SetPending(RoomKey room, WORD kindId, WORD serverId) {
  // A second pending room would overwrite the first key, so it is refused.
  if (room == 0 || pending_.key != 0) return false;
  pending_ = {room, kindId, serverId};
  return true;
}

bool CRoomSlots::Activate(RoomKey room) {
  if (room == 0) return false;
  if (room == pending_.key) {
    // Enter refuses a fourth room, so the last slot is free here; a full frame keeps it pending.
    if (slots_[RS_ROOM_SLOTS - 1].key != 0) return false;
    // Runs from the end so that no entry is overwritten before it is copied: [B, A, 0] with C
    // pending becomes [C, B, A].
    for (int i = RS_ROOM_SLOTS - 1; i > 0; --i) slots_[i] = slots_[i - 1];
    slots_[0] = pending_;
    pending_ = {};
    front_ = room;
    return true;
  }
  for (const tagEntry& slot : slots_) {
    if (slot.key == room) {
      // Only the front changes; the slots keep their order of opening.
      front_ = room;
      return true;
    }
  }
  return false;
}

bool CRoomSlots::Remove(RoomKey room) {
  if (room == 0) return false;
  if (room == pending_.key) {
    pending_ = {};
    return true;
  }
  int at = -1;
  for (int i = 0; i < RS_ROOM_SLOTS; ++i)
    if (slots_[i].key == room) at = i;
  if (at < 0) return false;
  // Closes the gap, as Enter and Activate look only at the last slot: [C, B, A] without B becomes
  // [C, A, 0].
  for (int i = at; i + 1 < RS_ROOM_SLOTS; ++i) slots_[i] = slots_[i + 1];
  slots_[RS_ROOM_SLOTS - 1] = {};
  if (front_ == room) {
    front_ = 0;
    for (int i = RS_ROOM_SLOTS - 1; i >= 0 && front_ == 0; --i) front_ = slots_[i].key;
  }
  return true;
}

int CRoomSlots::GetOpenCount() const {
  int n = 0;
  for (const tagEntry& slot : slots_)
    if (slot.key != 0) ++n;
  return n;
}
