// Wire records of the logon server connection: logon requests and grant, offline tasks, the
// server list (types, kinds, stations, servers), the lobby version notice and custom face
// transfer. Little-endian, natural alignment, filler sent as zero; the sizes and offsets are
// checked below so the 32-bit lobby, the native tests and the test peer agree.
#pragma once

#include <cstddef>

#include "wire/types.h"

// Version of the lobby sent in every logon request.
constexpr DWORD LS_LOBBY_VERSION = 0x00170001;

// Port of the logon server.
constexpr WORD LS_SERVER_PORT = 9001;

// Main commands.
enum : WORD {
  LS_GROUP_LOGON = 1,
  LS_GROUP_SERVER_LIST = 2,
  LS_GROUP_VERSION = 3,
  LS_GROUP_FACE = 4,
};

// Sub commands of LS_GROUP_LOGON.
enum : WORD {
  LS_LOGON_ACCOUNT = 1,
  LS_LOGON_GAME_ID = 2,
  LS_LOGON_GRANT = 100,
  LS_LOGON_ERROR = 101,
  LS_LOGON_FINISH = 102,
  LS_OFFLINE_TASK = 103,
};

// Sub commands of LS_GROUP_SERVER_LIST.
enum : WORD {
  LS_LIST_TYPE = 100,
  LS_LIST_KIND = 101,
  LS_LIST_STATION = 102,
  LS_LIST_SERVER = 103,
  LS_LIST_FINISH = 104,
  LS_LIST_ONLINE_FLAG = 105,
};

// Sub commands of LS_GROUP_VERSION.
enum : WORD {
  LS_VERSION_NOTICE = 100,
};

// Sub commands of LS_GROUP_FACE. 101 is the request going up and the data coming down.
enum : WORD {
  LS_FACE_UPLOAD = 100,
  LS_FACE_REQUEST = 101,
  LS_FACE_DATA = 101,
  LS_FACE_UPLOAD_RESULT = 102,
  LS_FACE_DELETE_RESULT = 103,
  LS_FACE_DELETE = 104,
  LS_FACE_IGNORED = 106,
};

// Machine serial, typed block 1000 of every logon: the Windows version word
// ((minor << 16) | major), then adapter addresses and volume serial numbers.
struct tagMachineSerial {
  DWORD dwSystemVersion;
  BYTE cbSerial[12];
};
static_assert(sizeof(tagMachineSerial) == 16);
WIRE_OFFSET(tagMachineSerial, cbSerial, 4);

// Length of the password digest text: 32 hexadecimal digits and the NUL.
constexpr std::size_t LS_DIGEST_LEN = 33;

// 1/1, followed by the serial block.
struct tagAccountLogon {
  DWORD dwLobbyVersion;
  char szAccount[32];
  char szPassword[LS_DIGEST_LEN];
  BYTE cbFiller[3];
};
static_assert(sizeof(tagAccountLogon) == 72);
WIRE_OFFSET(tagAccountLogon, szAccount, 4);
WIRE_OFFSET(tagAccountLogon, szPassword, 36);
WIRE_OFFSET(tagAccountLogon, cbFiller, 69);

// 1/2, followed by the serial block.
struct tagGameIdLogon {
  DWORD dwLobbyVersion;
  DWORD dwGameID;
  char szPassword[LS_DIGEST_LEN];
  BYTE cbFiller[3];
};
static_assert(sizeof(tagGameIdLogon) == 44);
WIRE_OFFSET(tagGameIdLogon, dwGameID, 4);
WIRE_OFFSET(tagGameIdLogon, szPassword, 8);
WIRE_OFFSET(tagGameIdLogon, cbFiller, 41);

// Whole sizes of the two logon requests: body, block head, serial.
constexpr WORD LS_SERIAL_BLOCK_SIZE = 4 + sizeof(tagMachineSerial);
constexpr WORD LS_ACCOUNT_LOGON_SIZE = sizeof(tagAccountLogon) + LS_SERIAL_BLOCK_SIZE;
constexpr WORD LS_GAME_ID_LOGON_SIZE = sizeof(tagGameIdLogon) + LS_SERIAL_BLOCK_SIZE;
static_assert(LS_ACCOUNT_LOGON_SIZE == 92 && LS_GAME_ID_LOGON_SIZE == 64);

// 1/100, followed by typed blocks 3, 4, 9, 11, 301 and 1001.
struct tagLogonGrant {
  WORD wFaceID;
  BYTE cbGender;
  BYTE cbMemberOrder;
  DWORD dwUserID;
  DWORD dwGameID;
  DWORD dwExperience;
  DWORD dwCustomFaceVer;
};
static_assert(sizeof(tagLogonGrant) == 20);
WIRE_OFFSET(tagLogonGrant, cbGender, 2);
WIRE_OFFSET(tagLogonGrant, cbMemberOrder, 3);
WIRE_OFFSET(tagLogonGrant, dwUserID, 4);
WIRE_OFFSET(tagLogonGrant, dwGameID, 8);
WIRE_OFFSET(tagLogonGrant, dwExperience, 12);
WIRE_OFFSET(tagLogonGrant, dwCustomFaceVer, 16);

// 1/101 carries a DWORD code (not read) and the text.
constexpr WORD LS_LOGON_ERROR_HEAD = 4;

// 1/103.
constexpr int LS_TASK_PROP_SLOTS = 39;
struct tagOfflineTask {
  WORD wStartHour;
  WORD wStartMinute;
  WORD wEndHour;
  WORD wEndMinute;
  WORD wPropCount;
  WORD wFiller;
  DWORD dwPropIndex[LS_TASK_PROP_SLOTS];
};
static_assert(sizeof(tagOfflineTask) == 168);
WIRE_OFFSET(tagOfflineTask, wPropCount, 8);
WIRE_OFFSET(tagOfflineTask, dwPropIndex, 12);

// 2/100.
struct tagListType {
  WORD wSortID;
  WORD wTypeID;
  char szTypeName[32];
};
static_assert(sizeof(tagListType) == 36);
WIRE_OFFSET(tagListType, szTypeName, 4);

// 2/101. The four version bytes read as one DWORD are 0 for a kind without a client program.
struct tagListKind {
  WORD wSortID;
  WORD wTypeID;
  WORD wKindID;
  WORD wReserved;
  BYTE cbVersionMajor;
  BYTE cbVersionMinor;
  BYTE cbVersionBuild;
  BYTE cbVersionRevision;
  DWORD dwOnLineCount;
  char szKindName[32];
  char szProcessName[32];
};
static_assert(sizeof(tagListKind) == 80);
WIRE_OFFSET(tagListKind, wKindID, 4);
WIRE_OFFSET(tagListKind, cbVersionMajor, 8);
WIRE_OFFSET(tagListKind, cbVersionRevision, 11);
WIRE_OFFSET(tagListKind, dwOnLineCount, 12);
WIRE_OFFSET(tagListKind, szKindName, 16);
WIRE_OFFSET(tagListKind, szProcessName, 48);

// The version bytes as the DWORD the wire holds (major in the low byte).
constexpr DWORD KindVersionWord(const tagListKind& kind) {
  return DWORD(kind.cbVersionMajor) | (DWORD(kind.cbVersionMinor) << 8) |
         (DWORD(kind.cbVersionBuild) << 16) | (DWORD(kind.cbVersionRevision) << 24);
}

// 2/102. A parent station id of 0 puts the station directly under its kind.
struct tagListStation {
  WORD wSortID;
  WORD wKindID;
  WORD wParentID;
  WORD wStationID;
  char szStationName[32];
};
static_assert(sizeof(tagListStation) == 40);
WIRE_OFFSET(tagListStation, wParentID, 4);
WIRE_OFFSET(tagListStation, wStationID, 6);
WIRE_OFFSET(tagListStation, szStationName, 8);

// 2/103. A station id of 0 puts the server directly under its kind. The address is the
// DWORD handed to the connection's address form of Connect.
struct tagListServer {
  WORD wSortID;
  WORD wKindID;
  WORD wServerID;
  WORD wStationID;
  WORD wServerPort;
  WORD wFiller;
  DWORD dwServerAddr;
  DWORD dwOnLineCount;
  char szServerName[32];
};
static_assert(sizeof(tagListServer) == 52);
WIRE_OFFSET(tagListServer, wStationID, 6);
WIRE_OFFSET(tagListServer, wServerPort, 8);
WIRE_OFFSET(tagListServer, dwServerAddr, 12);
WIRE_OFFSET(tagListServer, dwOnLineCount, 16);
WIRE_OFFSET(tagListServer, szServerName, 20);

// 3/100.
struct tagVersionNotice {
  BYTE cbReserved;
  BYTE cbAllowUse;  // 1: the current lobby may still be used
};
static_assert(sizeof(tagVersionNotice) == 2);

// 4/100, followed by n bytes of the face file.
constexpr WORD LS_FACE_CHUNK = 2048;
struct tagFaceChunkHead {
  DWORD dwUserID;
  WORD wChunkSize;
  BYTE cbLastChunk;
  BYTE cbFirstChunk;
};
static_assert(sizeof(tagFaceChunkHead) == 8);
WIRE_OFFSET(tagFaceChunkHead, wChunkSize, 4);
WIRE_OFFSET(tagFaceChunkHead, cbLastChunk, 6);
WIRE_OFFSET(tagFaceChunkHead, cbFirstChunk, 7);

// 4/101 going down, followed by n bytes.
struct tagFaceDataHead {
  DWORD dwTotalSize;
  DWORD dwChunkSize;
  DWORD dwUserID;
};
static_assert(sizeof(tagFaceDataHead) == 12);
WIRE_OFFSET(tagFaceDataHead, dwChunkSize, 4);
WIRE_OFFSET(tagFaceDataHead, dwUserID, 8);

// 4/102 and 4/103.
struct tagFaceResult {
  char szText[128];
  DWORD dwFaceVer;
  DWORD dwSuccess;
};
static_assert(sizeof(tagFaceResult) == 136);
WIRE_OFFSET(tagFaceResult, dwFaceVer, 128);
WIRE_OFFSET(tagFaceResult, dwSuccess, 132);

// 4/104.
struct tagFaceDelete {
  DWORD dwUserID;
  DWORD dwFaceVer;
};
static_assert(sizeof(tagFaceDelete) == 8);
WIRE_OFFSET(tagFaceDelete, dwFaceVer, 4);
