/*
 * Both readers take their path from one check that joins the folder to a bare file name; an empty
 * path means refusal, so a rejected name ends in false or an empty bitmap before winui is called.
 */
#include "lobby/serverlist/win/program_files.h"

#include "lobby/serverlist/program_name.h"
#include "platform/winui/program_info.h"

std::string CLobbyProgramFiles::PathOf(const char* fileName) const {
  if (folder_.empty() || fileName == nullptr || !IsBareFileName(fileName)) return {};
  return folder_ + fileName;
}

bool CLobbyProgramFiles::ReadProgramVersion(const char* fileName, DWORD parts[4]) {
  const std::string path = PathOf(fileName);
  return !path.empty() && winui::ReadProgramVersion(path.c_str(), parts);
}

CBitmap CLobbyProgramFiles::LoadLogo(const char* fileName) const {
  const std::string path = PathOf(fileName);
  if (path.empty()) return CBitmap();
  return winui::LoadGameLogo(path.c_str());
}
