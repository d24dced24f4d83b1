// Custom face transfers on the logon server's connection: the queue of faces to fetch with the
// buffer a fetched face is assembled in, and the own face's upload and delete. One state machine
// drives them all, so a fetch, an upload and a delete share the link without undoing one another.
// The link, the files, the pacing timer and the windows are ports, so it runs in a native test.
#pragma once

#include <cstddef>
#include <vector>

#include "common/record_array.h"
#include "lobby/faces/face_gzip.h"
#include "lobby/logon/logon_protocol.h"
#include "lobby/logon/logon_records.h"
#include "lobby/logon/logon_requests.h"

// A face asked for: the whole version, as the file name carries it.
struct tagFaceFetch {
  DWORD dwUserID;
  DWORD dwFaceVer;
};
inline constexpr int kMaxQueuedFaces = 64;

// "<folder>CustomFace\<user>_<version>.png", the name every reader of a face looks for; false
// when it does not fit.
bool FormatFaceFileName(char* out, std::size_t capacity, const char* workFolder, DWORD userId, DWORD version);

// Time between two upload chunks.
inline constexpr unsigned kFaceChunkPaceMs = 500;

// Message box styles the faces use (the values the system gives them).
enum : unsigned { FACE_BOX_ICON_QUESTION = 0x20, FACE_BOX_ICON_INFORMATION = 0x40 };

inline constexpr const char* kFaceDialogCaption = "自定义头像";
inline constexpr const char* kFaceResultCaption = "鹭台";
inline constexpr const char* kFaceBusy = "操作正在进行，请稍后！";
inline constexpr const char* kFaceNoConnection = "网络组件还没有创建，请重新登录！";
inline constexpr const char* kFaceConnectFailed = "服务器连接错误，可能是你的系统还没有成功连接上网络！";
inline constexpr const char* kFaceFileFailed = "文件操作失败";
inline constexpr const char* kFaceRenameFailed = "头像文件命名失败，需要重新登录才可以显示新头像！";
inline constexpr const char* kWaitUploading = "自定义头像上传中，请稍等。。。";
inline constexpr const char* kWaitRepacking = "自定义头像更新中，请稍等。。。";
// A packed face is refused when it would unpack to more than this.
inline constexpr std::size_t kFaceUnpackedMax = 1024 * 1024;

// The own face operation asked for by the face dialog.
enum : BYTE { FACE_OP_NONE = 0, FACE_OP_UPLOAD = 1, FACE_OP_DELETE = 2 };

// The logon server connection as the faces use it.
class IFaceLink {
 public:
  virtual ~IFaceLink() = default;
  virtual bool HasConnection() const = 0;
  virtual bool IsLinked() const = 0;
  // Starts reopening the link to the logon server; false when that cannot start.
  virtual bool ReconnectLogonServer() = 0;
  virtual bool Send(WORD main, WORD sub, const void* data, WORD size) = 0;
  virtual void Close() = 0;
};

// The rest of the lobby as the faces see it.
class IFaceHost {
 public:
  virtual ~IFaceHost() = default;
  virtual int ShowMessage(const char* text, const char* caption, unsigned style) = 0;
  virtual void ShowWait(const char* text) = 0;
  virtual void HideWait() = 0;
  // The upload's pacing timer: OnFaceTimer comes every `ms` until it is stopped.
  virtual void StartFaceTimer(unsigned ms) = 0;
  virtual void StopFaceTimer() = 0;
  // "CustomFace\<user>_<version>.png": written whole, or false with nothing left behind.
  virtual bool WriteFaceFile(DWORD userId, DWORD version, const BYTE* data, DWORD size) = 0;
  virtual void DeleteFaceFile(DWORD userId, DWORD version) = 0;
  // "CustomFace\MyFace.png", the picture prepared for upload.
  virtual bool ReadUploadFile(std::vector<BYTE>& out) = 0;
  virtual bool MoveUploadFile(DWORD userId, DWORD version) = 0;
  // The own face arrived packed and was kept unpacked under its name: it is loaded and saved
  // again as MyFace.png, to be uploaded once the fetches are over. False when that fails.
  virtual bool PrepareReupload(DWORD /*userId*/, DWORD /*version*/) { return false; }
  // A fetched face is on disk (the own panel repaints for the own face).
  virtual void OnFaceStored(DWORD userId, DWORD version) = 0;
  // The own face changed: the rooms are told (WM_USER+200), the own panel and the face dialog
  // refresh.
  virtual void OnOwnFaceChanged(DWORD version, DWORD userId) = 0;
};

class CFaceQueue {
 public:
  CFaceQueue(IFaceLink& link, IFaceHost& host, tagOwnUserBlock& ownUser) : link_(link), host_(host), own_(ownUser) {}

  // WM_USER+100: the face `version` of `userId` is wanted. Two requests queue two fetches.
  void RequestCustomFace(DWORD version, DWORD userId);

  // The face dialog's upload (its picture already in MyFace.png) or delete; false, with the
  // message shown, when it cannot start.
  bool ConnectForFace(BYTE operation);

  // After the logon's own use of the link.
  void OnLink(int error);
  void OnShut();
  // Group 4 of the logon connection; false when malformed, with nothing changed.
  bool OnFaceMessage(WORD sub, const void* data, WORD size);
  // The pacing timer.
  void OnFaceTimer();

  int QueuedFaces() const { return queue_.GetCount(); }
  const tagFaceFetch& QueuedFace(int index) const { return queue_.RecordAt(index); }
  bool FetchInProgress() const { return fetching_; }
  BYTE PendingOperation() const { return pending_; }
  bool Uploading() const { return uploading_; }
  DWORD FaceBytesReceived() const { return received_; }
  // An own face operation is pending, being sent or waiting for its result.
  bool Busy() const { return pending_ != FACE_OP_NONE || uploading_ || awaitingUpload_ || awaitingDelete_; }
  // The own face came packed: its unpacked form goes up again after the fetches.
  bool ReuploadWaiting() const { return reupload_; }

 private:
  void StartFetch();
  void SendHeadRequest();
  void SendPending(const char* waitText = kWaitUploading);
  void SendNextChunk();
  void StopUpload();
  void ResetBuffer();
  void FinishFace();
  void CloseWhenIdle();
  bool OnFaceData(const BYTE* data, WORD size);
  void OnUploadResult(const tagFaceResult& result);
  void OnDeleteResult(const tagFaceResult& result);

  IFaceLink& link_;
  IFaceHost& host_;
  tagOwnUserBlock& own_;

  CRecordArray<tagFaceFetch> queue_;
  bool fetching_ = false;
  bool fetchOnLink_ = false;
  DWORD total_ = 0;
  DWORD received_ = 0;
  std::vector<BYTE> buffer_;
  bool reupload_ = false;

  BYTE pending_ = FACE_OP_NONE;
  bool uploading_ = false;
  bool awaitingUpload_ = false;
  bool awaitingDelete_ = false;
  std::vector<BYTE> upload_;
  CFaceUploadChunker chunker_{0, nullptr, 0};
};
