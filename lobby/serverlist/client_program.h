// What the lobby learns about an installed game client without running it. The Win32 side
// reads the program file in the lobby's folder (its version block); tests use a table.
#pragma once

#include "wire/types.h"

class IClientProgramFiles {
 public:
  virtual ~IClientProgramFiles() = default;
  // The four parts (major, minor, build, revision) of the file version of `fileName`, a bare
  // name checked by DeriveProgramFileName, looked up in the lobby's folder only. False when the
  // file is missing or has no version block.
  virtual bool ReadProgramVersion(const char* fileName, DWORD parts[4]) = 0;
};
