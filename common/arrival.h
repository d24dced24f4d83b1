// A user's arrival: the 292-byte head and its typed blocks, read into a tagUserData and written
// from one. The room server's form carries the age and the personal blocks; the channel form
// (to a game client) carries the prop holdings and the relation instead.
#pragma once

#include "wire/user_records.h"

enum class enArrivalForm { Server, Channel };

// Name shown for other users in a room that hides user information.
extern const char* const kHiddenUserName;

struct tagArrivalContext {
  DWORD dwOwnUserID;    // the logged-on user
  bool bHideUserInfo;   // the room hides other users' information; a master of order 2 or more
                        // arriving as the own user clears it
};

// Reads an arrival into `user`. False (user and context untouched) when the body is shorter than
// the head or the status byte is not a known status. Blocks larger than their field, of unknown
// type, or running past the end are skipped.
bool DecodeArrival(const void* body, WORD size, enArrivalForm form, tagArrivalContext* context, tagUserData* user);

// Writes an arrival of `user` into `out` (capacity bytes) and returns its size, 0 when not even
// the head fits. Text blocks are written in the form's order, each only while it still fits.
WORD EncodeArrival(const tagUserData& user, enArrivalForm form, BYTE* out, WORD capacity);
