// The run-time components the lobby loads by factory name, as the lobby calls them. Operation
// order matters: each interface begins with Release and QueryInterface.
#pragma once

#include "common/component.h"
#include "wire/types.h"

#ifdef _WIN32
#include <windows.h>
#else
typedef void* HDC;
typedef void* HINSTANCE;
#endif

// ---- face images ----------------------------------------------------------------------------
// {3AD623D0-3599-408E-870B-8789F1759CE0}
constexpr GUID IID_IFaceResource = {0x3AD623D0, 0x3599, 0x408E, {0x87, 0x0B, 0x87, 0x89, 0xF1, 0x75, 0x9C, 0xE0}};
constexpr int FACE_SIZE = 32;

struct IFaceResource : IUnknownEx {
  virtual int COMPONENT_CALL GetFaceCount(int, int, int) = 0;
  virtual int COMPONENT_CALL GetFaceWidth() = 0;
  virtual int COMPONENT_CALL GetFaceHeight() = 0;
  virtual BOOL COMPONENT_CALL DrawUserFace(HDC dc, int x, int y, WORD faceId, DWORD userId, DWORD customVersion,
                                           int reserved) = 0;
  virtual BOOL COMPONENT_CALL DrawCustomFace(HDC dc, int x, int y, DWORD userId, DWORD version, int width,
                                             int height) = 0;
};

// ---- transfer service -----------------------------------------------------------------------
// {C1AFCCF8-C588-4EDD-8FAB-A0E9C67E294B}
constexpr GUID IID_ITransferService = {0xC1AFCCF8, 0xC588, 0x4EDD, {0x8F, 0xAB, 0xA0, 0xE9, 0xC6, 0x7E, 0x29, 0x4B}};

// A download order: what to fetch (a game client or the lobby itself), from where, into which folder.
#pragma pack(push, 1)
struct tagFetchOrder {
  BYTE cbFlag;
  char szName[128];
  char szFile[260];
  char szFolder[260];
  char szAddress[260];
};
#pragma pack(pop)
static_assert(sizeof(tagFetchOrder) == 909);
WIRE_OFFSET(tagFetchOrder, szName, 1);
WIRE_OFFSET(tagFetchOrder, szFile, 129);
WIRE_OFFSET(tagFetchOrder, szFolder, 389);
WIRE_OFFSET(tagFetchOrder, szAddress, 649);

struct ITransferService : IUnknownEx {
  virtual int COMPONENT_CALL GetQueuedCount() = 0;
  virtual BOOL COMPONENT_CALL CancelAll() = 0;
  // Queues a download; the service only offers it and never runs what it fetched.
  virtual BOOL COMPONENT_CALL QueueDownload(int kind, const tagFetchOrder* order) = 0;
};

// ---- friends directory ----------------------------------------------------------------------
// {AF5E4DD8-910C-40A7-8C13-EE665BEA8CAE}
constexpr GUID IID_IFriendDirectory = {0xAF5E4DD8, 0x910C, 0x40A7, {0x8C, 0x13, 0xEE, 0x66, 0x5B, 0xEA, 0x8C, 0xAE}};

struct tagFriendRecord {
  DWORD dwUserID;
  DWORD dwGameID;
  WORD wFaceID;
  WORD wReserved;
  DWORD dwRelation;  // 1 friend, 2 detested, other values stranger
  BYTE cbReserved[128];
  char szName[32];
};
static_assert(sizeof(tagFriendRecord) == 176);
WIRE_OFFSET(tagFriendRecord, dwRelation, 12);
WIRE_OFFSET(tagFriendRecord, szName, 144);

struct IFriendDirectory : IUnknownEx {
  virtual BOOL COMPONENT_CALL LoadRecords() = 0;
  virtual BOOL COMPONENT_CALL SaveRecords() = 0;
  virtual int COMPONENT_CALL GetRecordCount() = 0;
  virtual BOOL COMPONENT_CALL DeleteRecord(DWORD userId) = 0;
  virtual BOOL COMPONENT_CALL StoreRecord(const tagFriendRecord* record) = 0;
  virtual BOOL COMPONENT_CALL SetStorageName(const char* name) = 0;
  virtual void COMPONENT_CALL ClearRecords() = 0;
  virtual BOOL COMPONENT_CALL IsModified() = 0;
  virtual DWORD COMPONENT_CALL GetOwnerID() = 0;
  virtual tagFriendRecord* COMPONENT_CALL EnumRecord(int index) = 0;
  virtual tagFriendRecord* COMPONENT_CALL FindRecord(DWORD userId) = 0;
};

// ---- skin library ---------------------------------------------------------------------------
// {3CCA5A29-52E2-46AA-A669-039D4D333DE8}
constexpr GUID IID_ISkinLibrary = {0x3CCA5A29, 0x52E2, 0x46AA, {0xA6, 0x69, 0x03, 0x9D, 0x4D, 0x33, 0x3D, 0xE8}};
// {D17E5941-AD59-4E03-B1BB-8BC02C658153}
constexpr GUID IID_ISkinProvider = {0xD17E5941, 0xAD59, 0x4E03, {0xB1, 0xBB, 0x8B, 0xC0, 0x2C, 0x65, 0x81, 0x53}};

// Skin records: resource ids of the skin module's pictures, by entry.
template <int Entries>
struct tagSkinRecord {
  DWORD dwResource[Entries];
};
typedef tagSkinRecord<13> tagHallSkin;     // 52 bytes
typedef tagSkinRecord<35> tagRoomSkin;     // 140 bytes
typedef tagSkinRecord<39> tagFrameSkin;    // 156 bytes
typedef tagSkinRecord<33> tagListSkin;     // 132 bytes
typedef tagSkinRecord<8> tagPanelSkin;     // 32 bytes
typedef tagSkinRecord<45> tagChatSkin;     // 180 bytes
typedef tagSkinRecord<12> tagControlSkin;  // 48 bytes
typedef tagSkinRecord<32> tagBoardSkin;    // 128 bytes
static_assert(sizeof(tagHallSkin) == 52 && sizeof(tagRoomSkin) == 140 && sizeof(tagFrameSkin) == 156);
static_assert(sizeof(tagListSkin) == 132 && sizeof(tagPanelSkin) == 32 && sizeof(tagChatSkin) == 180);
static_assert(sizeof(tagControlSkin) == 48 && sizeof(tagBoardSkin) == 128);

// What the skinned controls ask of a skin: its picture module and its colours.
struct ISkinProvider : IUnknownEx {
  virtual HINSTANCE COMPONENT_CALL GetResourceModule() = 0;
  virtual COLORREF COMPONENT_CALL GetColour(int index) = 0;
  virtual int COMPONENT_CALL GetSkinIndex() = 0;
};

struct ISkinLibrary : IUnknownEx {
  virtual HINSTANCE COMPONENT_CALL GetResourceModule() = 0;
  virtual int COMPONENT_CALL GetSkinCount() = 0;
  virtual BOOL COMPONENT_CALL SwitchSkin(int index) = 0;
  virtual void* COMPONENT_CALL GetSkinProvider(const GUID& iid, DWORD version) = 0;
  virtual BOOL COMPONENT_CALL FillHallSkin(tagHallSkin* record) = 0;
  virtual BOOL COMPONENT_CALL FillRoomSkin(tagRoomSkin* record) = 0;
  virtual BOOL COMPONENT_CALL FillFrameSkin(tagFrameSkin* record) = 0;
  virtual BOOL COMPONENT_CALL FillListSkin(tagListSkin* record) = 0;
  virtual BOOL COMPONENT_CALL FillPanelSkin(tagPanelSkin* record) = 0;
  virtual BOOL COMPONENT_CALL FillChatSkin(tagChatSkin* record) = 0;
  virtual BOOL COMPONENT_CALL FillControlSkin(tagControlSkin* record) = 0;
  virtual BOOL COMPONENT_CALL FillBoardSkin(tagBoardSkin* record) = 0;
};

// Factory export names and module names.
#define ULLAVEN_MODULE "Ullaven"
#define ULLAVEN_FACTORY "CreateUllavenRes"
#define DAZOZARU_MODULE "DazoZaru"
#define DAZOZARU_FACTORY "CreateDownLoadService"
#define ZUZADUVOR_MODULE "Zuzaduvor"
#define ZUZADUVOR_FACTORY "CreateCompanionManager"
#define CASKEL_MODULE "Caskel"
#define CASKEL_FACTORY "CreatePlatformResource"
