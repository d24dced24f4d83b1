// Reads a program file's version without running it.
#pragma once

#include <windows.h>

class CWinFileInfo {
 public:
  // False when the file is missing or holds no version block. A bare file name is looked up
  // in the program's folder first, then the current folder.
  bool OpenWinFile(const char* path);
  bool IsOpen() const { return m_open; }
  // major.minor in the high word pair, build.revision in the low one, as the version block keeps them.
  DWORD GetFileVersionMS() const { return (m_parts[0] << 16) | m_parts[1]; }
  DWORD GetFileVersionLS() const { return (m_parts[2] << 16) | m_parts[3]; }
  // The four parts: major, minor, build, revision.
  void GetFileVersion(DWORD parts[4]) const;

 private:
  bool m_open = false;
  DWORD m_parts[4] = {0, 0, 0, 0};
};
