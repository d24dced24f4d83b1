/*
 * Checks the bookkeeping of open rooms: at most three, with one more step for a room still
 * connecting. Enter decides what a click on a server leads to, SetPending registers the new room,
 * Activate turns it into an open one in front, and Remove drops it in either state. Key 0 means no
 * room.
 */
#include <gtest/gtest.h>

#include "lobby/rooms/room_slots.h"

namespace {

using enEnter = CRoomSlots::enEnter;

TEST(RoomSlots, AtMostThreeRoomsNewestFirst) {
  CRoomSlots slots;
  CRoomSlots::RoomKey room = 99;
  // User id 0 counts as not logged on, which is decided before any slot is looked at.
  EXPECT_EQ(slots.Enter(0, 1, 1, &room), enEnter::NotLoggedOn);
  for (CRoomSlots::RoomKey key = 1; key <= 3; ++key) {
    ASSERT_EQ(slots.Enter(7, 1, WORD(key), &room), enEnter::MayOpen);
    ASSERT_TRUE(slots.SetPending(key, 1, WORD(key)));
    // While the room is pending, entering the same server again yields its key and no second room.
    EXPECT_EQ(slots.Enter(7, 1, WORD(key), &room), enEnter::Connecting);
    EXPECT_EQ(room, key);
    ASSERT_TRUE(slots.Activate(key));
    EXPECT_EQ(slots.GetFront(), key);
  }
  EXPECT_EQ(slots.GetSlot(0), 3u);
  EXPECT_EQ(slots.GetSlot(2), 1u);
  EXPECT_EQ(slots.Enter(7, 1, 4, &room), enEnter::TooMany);
  // An open room for the server comes to the front instead.
  EXPECT_EQ(slots.Enter(7, 1, 1, &room), enEnter::Activated);
  EXPECT_EQ(room, 1u);
  EXPECT_EQ(slots.GetFront(), 1u);
}

TEST(RoomSlots, OnlyOnePendingRoom) {
  CRoomSlots slots;
  ASSERT_TRUE(slots.SetPending(1, 1, 1));
  // The refused call leaves the first pending room in place, as the Remove below shows.
  EXPECT_FALSE(slots.SetPending(2, 1, 2));
  EXPECT_TRUE(slots.Remove(1));
  EXPECT_EQ(slots.GetPending(), 0u);
  EXPECT_EQ(slots.GetOpenCount(), 0);
  EXPECT_FALSE(slots.Remove(1));
}

TEST(RoomSlots, ClosingTheFrontRoomShowsTheOldest) {
  CRoomSlots slots;
  for (CRoomSlots::RoomKey key = 1; key <= 3; ++key) {
    slots.SetPending(key, 1, WORD(key));
    slots.Activate(key);
  }
  // The slots hold 3, 2, 1. Removing 3 moves the others up, and the front goes to room 1 in the
  // last used slot, not to its neighbour 2.
  ASSERT_TRUE(slots.Remove(3));  // in front
  EXPECT_EQ(slots.GetFront(), 1u);
  EXPECT_EQ(slots.GetSlot(0), 2u);
  EXPECT_EQ(slots.GetSlot(1), 1u);
  EXPECT_EQ(slots.GetSlot(2), 0u);
  ASSERT_TRUE(slots.Remove(2));  // not in front
  EXPECT_EQ(slots.GetFront(), 1u);
  ASSERT_TRUE(slots.Remove(1));
  EXPECT_EQ(slots.GetFront(), 0u);
  EXPECT_FALSE(slots.Activate(1));
}

}  // namespace
