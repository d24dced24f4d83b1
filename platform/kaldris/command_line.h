// The command line the lobby starts a game client with.
#pragma once

#include "wire/channel.h"

struct tagClientCommandLine {
  char szRoomToken[bridge::BR_TOKEN_MAX + 1];  // name of the rendezvous block
  WORD wServerType;                            // 2 = coin room
  BYTE cbHideUserInfo;                         // 0 or 1
};

// Reads "<program> /RoomToken:<name> /ServerType:<n> /HideUserInfo:<0|1>". The program (argv[0],
// quoted or not) is skipped; other switches are ignored. False, with `out` untouched, when a key
// is missing or given twice, or a value does not fit: a token must be "0x8" followed by digits
// and minus signs, at most 63 characters; a server type at most 65535; the flag 0 or 1.
bool ParseClientCommandLine(const char* commandLine, tagClientCommandLine* out);
