// The room's options taken from the lobby's options store: the chat colour, the in/out
// messages, the invite mode and the seat rules of the room's kind and server.
#pragma once

#include "lobby/options/global_settings.h"
#include "lobby/rooms/room_model.h"

// `kind` and `server` may be null (their rules then stay at the defaults). An invite mode the
// store does not know counts as "from everybody".
tagRoomOptions RoomOptionsFrom(const CGlobalSettings& settings, const CKindRuleSettings* kind,
                               const CServerSettings* server);
