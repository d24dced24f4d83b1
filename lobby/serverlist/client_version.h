// Whether a room of a kind may be entered with the client program on disk: the first three
// parts of its file version must equal the kind's; a differing fourth part only offers the
// upgrade; anything else needs the download.
#pragma once

#include <cstddef>

#include "lobby/serverlist/client_program.h"
#include "lobby/serverlist/list_entry.h"

enum ClientVerdict {
  CLIENT_READY,            // versions agree
  CLIENT_UPGRADE_OFFERED,  // only the revision differs: the room may still be entered
  CLIENT_MUST_DOWNLOAD,    // major, minor or build differ
  CLIENT_NOT_INSTALLED,    // no program file (or an unusable name)
};

// Compares the low byte of each file version part with the kind's four version bytes
// (major, minor, build, revision), as the kind record carries only bytes.
ClientVerdict CompareClientVersion(const DWORD fileParts[4], const tagListKind& kind);

struct tagClientCheck {
  ClientVerdict verdict;
  char szMessage[256];  // the question to ask (empty for CLIENT_READY)
};

// The checks before entering a room of `kind`: the program's presence, then its version.
tagClientCheck CheckClientProgram(const CListKind& kind, IClientProgramFiles& files);
