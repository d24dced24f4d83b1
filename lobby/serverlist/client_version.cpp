/*
 * Decides whether the game client on disk is good enough for a room and words the question put to
 * the player when it is not. CheckClientProgram derives the program name from the kind record,
 * reads the file version through IClientProgramFiles and leaves the verdict to
 * CompareClientVersion, which then picks the message.
 */
#include "lobby/serverlist/client_version.h"

#include <cstdio>

#include "lobby/serverlist/program_name.h"

ClientVerdict CompareClientVersion(const DWORD fileParts[4], const tagListKind& kind) {
  const BYTE want[4] = {kind.cbVersionMajor, kind.cbVersionMinor, kind.cbVersionBuild, kind.cbVersionRevision};
  // File parts are cut to one byte first, so a build of 259 matches a kind's 3 (259 & 0xFF). The
  // revision stays out of the loop because it alone does not block entry.
  for (int i = 0; i < 3; ++i)
    if (BYTE(fileParts[i] & 0xFF) != want[i]) return CLIENT_MUST_DOWNLOAD;
  return BYTE(fileParts[3] & 0xFF) != want[3] ? CLIENT_UPGRADE_OFFERED : CLIENT_READY;
}

tagClientCheck CheckClientProgram(const CListKind& kind, IClientProgramFiles& files) {
  tagClientCheck check{CLIENT_NOT_INSTALLED, {}};
  const tagListKind& record = kind.m_ListKind;
  char name[kProgramNameSize];
  DWORD parts[4] = {0, 0, 0, 0};
  // The name must pass before any file is looked up; either failure keeps the CLIENT_NOT_INSTALLED
  // set above.
  if (!DeriveProgramFileName(record.szProcessName, sizeof(record.szProcessName), name) ||
      !files.ReadProgramVersion(name, parts)) {
    std::snprintf(check.szMessage, sizeof(check.szMessage), "【%s】还没有安装，现在是否下载？", record.szKindName);
    return check;
  }
  check.verdict = CompareClientVersion(parts, record);
  const char* format = nullptr;
  if (check.verdict == CLIENT_MUST_DOWNLOAD)
    format = "【%s】已经更新为 %ld.%ld.%ld.%ld 版本，你的版本不能继续使用，现在是否下载？";
  else if (check.verdict == CLIENT_UPGRADE_OFFERED)
    format = "【%s】已经更新为 %ld.%ld.%ld.%ld 版本，现在是否下载升级？";
  if (format != nullptr)
    std::snprintf(check.szMessage, sizeof(check.szMessage), format, record.szKindName, long(record.cbVersionMajor),
                  long(record.cbVersionMinor), long(record.cbVersionBuild), long(record.cbVersionRevision));
  return check;
}
