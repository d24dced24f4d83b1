// Receiving side of the logon server connection: checks every message and hands its plain
// contents to the hall page through ILogonEvents. A message that does not check out is
// refused (false, for the connection) before any of it reaches the hall page.
#pragma once

#include <cstddef>
#include <vector>

#include "lobby/logon/logon_records.h"

// The own user as the logon grant leaves it (the lobby context keeps one).
struct tagOwnUserBlock {
  WORD wFaceID;
  BYTE cbGender;
  BYTE cbMemberOrder;
  DWORD dwUserID;
  DWORD dwGameID;
  DWORD dwExperience;
  char szAccount[32];
  char szPassword[LS_DIGEST_LEN];
  char szClubName[32];
  char szMotto[32];
  char szRemark[50];
  DWORD dwCustomFaceVer;
};

// Longest portal address kept, NUL included.
constexpr std::size_t LS_PORTAL_LEN = 32;

// Largest custom face file accepted from the server (a 100 x 100 picture is far smaller).
constexpr DWORD LS_FACE_MAX_SIZE = 512 * 1024;

// Offline tasks accepted per logon; more are ignored.
constexpr int LS_MAX_OFFLINE_TASKS = 64;

// What the hall page does with the logon server's messages. Records handed over are copies
// whose text fields end with a NUL inside the field.
class ILogonEvents {
 public:
  virtual ~ILogonEvents() = default;

  // The own user block the grant starts from: texts the grant does not carry, or carries too
  // long for their field, keep these contents.
  virtual const tagOwnUserBlock& GetOwnUser() = 0;
  // 1/100: the block as the grant leaves it; `portal` is null when the grant brings no usable
  // web address.
  virtual void OnLogonGrant(const tagOwnUserBlock& user, const char* portal) = 0;
  // 1/101: the server's text (possibly empty).
  virtual void OnLogonError(const char* text) = 0;
  // 1/102.
  virtual void OnLogonFinish() = 0;
  // 1/103.
  virtual void OnOfflineTask(const tagOfflineTask& task) = 0;

  // 2/100 to 2/103: never called with a count of 0.
  virtual void OnListTypes(const tagListType* records, int count) = 0;
  virtual void OnListKinds(const tagListKind* records, int count) = 0;
  virtual void OnListStations(const tagListStation* records, int count) = 0;
  virtual void OnListServers(const tagListServer* records, int count) = 0;
  // 2/104.
  virtual void OnListFinish() = 0;
  // 2/105.
  virtual void OnListOnlineFlag() = 0;

  // 3/100: true when the current lobby may still be used.
  virtual void OnVersionNotice(bool allowUse) = 0;

  // 4/101: the whole face file of `userId`, once its last chunk arrived.
  virtual void OnFaceReceived(DWORD userId, const BYTE* data, DWORD size) = 0;
  // 4/102 and 4/103.
  virtual void OnFaceUploadResult(const tagFaceResult& result) = 0;
  virtual void OnFaceDeleteResult(const tagFaceResult& result) = 0;
};

// Applies a grant body (tagLogonGrant and its blocks) to `user` and `portal`. Nothing is
// written when the body is shorter than the record. `portal` is set only for an http or https
// address; returns false for a short body.
bool ApplyLogonGrant(const void* data, WORD size, tagOwnUserBlock* user, char (&portal)[LS_PORTAL_LEN],
                     bool* portalSet);

class CLogonProtocol {
 public:
  explicit CLogonProtocol(ILogonEvents& events) : events_(events) {}

  // One received message; false when it is malformed.
  bool OnHallSocketRead(DWORD command, const void* data, WORD size);
  bool OnHallSocketRead(WORD main, WORD sub, const void* data, WORD size);

  // A new logon: the offline task count starts again.
  void BeginLogon() { taskCount_ = 0; }

  // The face about to be asked for with 4/101: chunks of another user are refused. 0 accepts
  // any user.
  void ExpectFace(DWORD userId) { expectedFace_ = userId; }

  // The link went down: a partly received face is dropped.
  void ResetFace();

  // Bytes of the face being received so far (0 when idle).
  DWORD FaceBytesReceived() const { return faceReceived_; }

 private:
  bool OnLogonMessage(WORD sub, const BYTE* data, WORD size);
  bool OnServerListMessage(WORD sub, const BYTE* data, WORD size);
  bool OnVersionMessage(WORD sub, const BYTE* data, WORD size);
  bool OnCustomFaceMessage(WORD sub, const BYTE* data, WORD size);
  bool OnFaceData(const BYTE* data, WORD size);

  ILogonEvents& events_;
  int taskCount_ = 0;
  DWORD expectedFace_ = 0;
  DWORD faceUser_ = 0;
  DWORD faceTotal_ = 0;
  DWORD faceReceived_ = 0;
  std::vector<BYTE> face_;
};
