// Game client programs on disk: looked for by bare name in the lobby's own folder only, and
// read as files (version block, logo bitmap) without running any of their code.
#pragma once

#include <string>

#include "lobby/serverlist/client_program.h"
#include "platform/winui/gdi.h"

class CLobbyProgramFiles final : public IClientProgramFiles {
 public:
  // `folder` ends with a separator (GBK).
  void SetFolder(const char* folder) { folder_ = folder != nullptr ? folder : ""; }
  const std::string& Folder() const { return folder_; }

  bool ReadProgramVersion(const char* fileName, DWORD parts[4]) override;
  // The program's "GAME_LOGO"; empty for a name that is not bare or a file without one.
  CBitmap LoadLogo(const char* fileName) const;

 private:
  // The full path of a bare name; empty when the name is not one.
  std::string PathOf(const char* fileName) const;

  std::string folder_;
};
