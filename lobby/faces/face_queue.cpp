/*
 * Fetches custom faces from the logon server one after another, and uploads or deletes the user's
 * own face over the same link. Requests wait in queue_; its head is the face being fetched, and
 * FinishFace stores it and asks for the next. An upload or delete waits in pending_ until the link
 * is open, then SendPending sends it, an upload in chunks paced by a timer. OnLink and OnShut move
 * both kinds of work on or drop it, and CloseWhenIdle closes the link once neither needs it.
 */
#include "lobby/faces/face_queue.h"

#include <cstring>
#include <new>

#include <cstdio>

#include "wire/gbk_text.h"

// workFolder must bring its own trailing separator, as none is added; with a null folder, user 12
// and version 3 become CustomFace\12_3.png. A path that does not fit is emptied, never left cut
// short.
bool FormatFaceFileName(char* out, std::size_t capacity, const char* workFolder, DWORD userId, DWORD version) {
  if (out == nullptr || capacity == 0) return false;
  const int n = std::snprintf(out, capacity, "%sCustomFace\\%lu_%lu.png", workFolder != nullptr ? workFolder : "",
                              static_cast<unsigned long>(userId), static_cast<unsigned long>(version));
  if (n < 0 || std::size_t(n) >= capacity) {
    out[0] = '\0';
    return false;
  }
  return true;
}

// User 0 and requests beyond kMaxQueuedFaces are dropped silently. While a fetch runs the record
// only waits, and FinishFace gets to it.
void CFaceQueue::RequestCustomFace(DWORD version, DWORD userId) {
  if (userId == 0 || queue_.GetCount() >= kMaxQueuedFaces) return;
  queue_.AddRecord(tagFaceFetch{userId, version});
  if (!fetching_) StartFetch();
}

void CFaceQueue::StartFetch() {
  if (queue_.GetCount() == 0) return;
  fetching_ = true;
  if (link_.IsLinked()) {
    SendHeadRequest();
    return;
  }
  // Set before the reconnect, so OnLink finds it whenever it is called.
  fetchOnLink_ = true;
  if (!link_.ReconnectLogonServer()) {
    // The queue stays; the next request starts again from its head.
    fetching_ = false;
    fetchOnLink_ = false;
  }
}

void CFaceQueue::SendHeadRequest() {
  ResetBuffer();
  if (queue_.GetCount() == 0) {
    fetching_ = false;
    return;
  }
  BYTE request[4];
  const WORD size = BuildFaceRequest(queue_.RecordAt(0).dwUserID, request);
  if (!link_.Send(LS_GROUP_FACE, LS_FACE_REQUEST, request, size)) fetching_ = false;
}

// True means the operation was taken on, not that it succeeded: the server's answer comes later
// through OnFaceMessage. A delete without a custom face is refused without a message.
bool CFaceQueue::ConnectForFace(BYTE operation) {
  if (operation != FACE_OP_UPLOAD && operation != FACE_OP_DELETE) return false;
  if (Busy()) {
    host_.ShowMessage(kFaceBusy, kFaceDialogCaption, FACE_BOX_ICON_QUESTION);
    return false;
  }
  if (operation == FACE_OP_DELETE && own_.dwCustomFaceVer == 0) return false;
  pending_ = operation;
  if (link_.IsLinked()) {
    SendPending();
    return true;
  }
  // A reopening already under way for a fetch carries the operation too.
  if (fetchOnLink_) return true;
  if (!link_.HasConnection()) {
    pending_ = FACE_OP_NONE;
    host_.ShowMessage(kFaceNoConnection, kFaceDialogCaption, FACE_BOX_ICON_QUESTION);
    return false;
  }
  if (!link_.ReconnectLogonServer()) {
    pending_ = FACE_OP_NONE;
    host_.ShowMessage(kFaceConnectFailed, kFaceDialogCaption, FACE_BOX_ICON_QUESTION);
    return false;
  }
  return true;
}

void CFaceQueue::SendPending(const char* waitText) {
  const BYTE operation = pending_;
  pending_ = FACE_OP_NONE;
  if (operation == FACE_OP_DELETE) {
    BYTE body[sizeof(tagFaceDelete)];
    const WORD size = BuildFaceDelete(own_.dwUserID, own_.dwCustomFaceVer, body);
    // The version goes only when the server confirms the delete.
    awaitingDelete_ = link_.Send(LS_GROUP_FACE, LS_FACE_DELETE, body, size);
    return;
  }
  if (operation != FACE_OP_UPLOAD) return;
  upload_.clear();
  if (!host_.ReadUploadFile(upload_) || upload_.size() > LS_FACE_MAX_SIZE) {
    upload_.clear();
    host_.ShowMessage(kFaceFileFailed, kFaceDialogCaption, FACE_BOX_ICON_QUESTION);
    return;
  }
  host_.ShowWait(waitText);
  // Set before the first chunk, because StopUpload does nothing without it. If that chunk fails or
  // is also the last, uploading_ is false again and no timer starts.
  uploading_ = true;
  // The chunker is given a pointer into upload_, which must not change until StopUpload.
  chunker_ = CFaceUploadChunker(own_.dwUserID, upload_.data(), upload_.size());
  SendNextChunk();
  if (uploading_) host_.StartFaceTimer(kFaceChunkPaceMs);
}

void CFaceQueue::SendNextChunk() {
  if (!link_.IsLinked()) {
    StopUpload();
    return;
  }
  BYTE message[LS_FACE_UPLOAD_MAX];
  const WORD size = chunker_.NextChunk(message);
  if (size == 0 || !link_.Send(LS_GROUP_FACE, LS_FACE_UPLOAD, message, size)) {
    StopUpload();
    return;
  }
  if (chunker_.Finished()) {
    // Only a fully sent upload waits for a result; StopUpload ends the sending and leaves this
    // flag set.
    awaitingUpload_ = true;
    StopUpload();
  }
}

void CFaceQueue::OnFaceTimer() {
  if (uploading_) SendNextChunk();
  else host_.StopFaceTimer();
}

void CFaceQueue::StopUpload() {
  if (!uploading_) return;
  uploading_ = false;
  host_.StopFaceTimer();
  host_.HideWait();
  std::vector<BYTE>().swap(upload_);
  chunker_ = CFaceUploadChunker(0, nullptr, 0);
}

void CFaceQueue::OnLink(int error) {
  if (error != 0) {
    fetching_ = false;
    fetchOnLink_ = false;
    pending_ = FACE_OP_NONE;
    return;
  }
  // An operation goes before the fetch that shares the link; later chunks follow on the timer.
  if (pending_ != FACE_OP_NONE) SendPending();
  if (fetchOnLink_) {
    fetchOnLink_ = false;
    SendHeadRequest();
  }
}

// A face received in part is thrown away and asked for again from its start. The awaiting flags go
// too, so a result that arrives later is ignored.
void CFaceQueue::OnShut() {
  // The queue stays; the next request starts again from its head.
  ResetBuffer();
  fetching_ = false;
  fetchOnLink_ = false;
  pending_ = FACE_OP_NONE;
  awaitingUpload_ = false;
  awaitingDelete_ = false;
  StopUpload();
}

// total_ at 0 is what tells OnFaceData that the next chunk is the first of a face.
void CFaceQueue::ResetBuffer() {
  std::vector<BYTE>().swap(buffer_);
  total_ = 0;
  received_ = 0;
}

void CFaceQueue::CloseWhenIdle() {
  if (!fetching_ && !Busy()) link_.Close();
}

bool CFaceQueue::OnFaceMessage(WORD sub, const void* data, WORD size) {
  if (data == nullptr && size > 0) return false;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  switch (sub) {
    case LS_FACE_DATA:
      return OnFaceData(bytes, size);
    case LS_FACE_UPLOAD_RESULT:
    case LS_FACE_DELETE_RESULT: {
      if (size != sizeof(tagFaceResult)) return true;
      tagFaceResult result;
      std::memcpy(&result, bytes, sizeof(result));
      gbk::EndField(result.szText);
      if (sub == LS_FACE_UPLOAD_RESULT)
        OnUploadResult(result);
      else
        OnDeleteResult(result);
      return true;
    }
    case LS_FACE_IGNORED:
      return true;
    default:
      return false;
  }
}

bool CFaceQueue::OnFaceData(const BYTE* data, WORD size) {
  if (size < sizeof(tagFaceDataHead)) return false;
  tagFaceDataHead head;
  std::memcpy(&head, data, sizeof(head));
  if (head.dwChunkSize != DWORD(size - sizeof(head))) return false;
  // Only the face asked for is taken: the head of the queue, while its fetch runs.
  if (!fetching_ || fetchOnLink_ || queue_.GetCount() == 0 || head.dwUserID != queue_.RecordAt(0).dwUserID)
    return false;
  const bool first = total_ == 0;
  if (first) {
    if (head.dwTotalSize == 0 || head.dwTotalSize > LS_FACE_MAX_SIZE) return false;
  } else if (head.dwTotalSize != total_) {
    return false;
  }
  // Added in 64 bits so that the sum cannot wrap. With 4000 of 5000 bytes received, a chunk of
  // 1001 is refused.
  if ((unsigned long long)received_ + head.dwChunkSize > head.dwTotalSize) return false;
  if (first) {
    try {
      buffer_.assign(head.dwTotalSize, 0);
    } catch (const std::bad_alloc&) {
      ResetBuffer();
      return true;  // no room for it: the chunk is dropped
    }
    total_ = head.dwTotalSize;
  }
  if (head.dwChunkSize > 0) std::memcpy(buffer_.data() + received_, data + sizeof(head), head.dwChunkSize);
  received_ += head.dwChunkSize;
  if (received_ == total_) FinishFace();
  return true;
}

void CFaceQueue::FinishFace() {
  // Copied because the record leaves the queue below, whether or not the face is usable, so a
  // damaged one cannot hold up the rest.
  const tagFaceFetch face = queue_.RecordAt(0);
  std::vector<BYTE> whole;
  whole.swap(buffer_);
  ResetBuffer();
  queue_.RemoveRange(0, 1);
  // A packed face is kept unpacked under the queue's name; a damaged one is not kept at all.
  const bool packed = IsPackedFace(whole.data(), whole.size());
  bool usable = true;
  if (packed) {
    std::vector<BYTE> unpacked;
    usable = UnpackFaceGzip(whole.data(), whole.size(), kFaceUnpackedMax, unpacked);
    whole.swap(unpacked);
  }
  // A file that cannot be written is silent: the face is then not shown.
  if (usable && host_.WriteFaceFile(face.dwUserID, face.dwFaceVer, whole.data(), DWORD(whole.size()))) {
    if (packed && face.dwUserID == own_.dwUserID && face.dwFaceVer == own_.dwCustomFaceVer &&
        host_.PrepareReupload(face.dwUserID, face.dwFaceVer))
      reupload_ = true;
    host_.OnFaceStored(face.dwUserID, face.dwFaceVer);
  }
  if (queue_.GetCount() == 0) {
    fetching_ = false;
    // The own face goes up again unpacked, on the link the fetches leave open.
    if (reupload_ && !Busy() && link_.IsLinked()) {
      // Cleared before the send, so it is tried once. While the link is down or another operation
      // runs, reupload_ stays set until the queue next runs empty.
      reupload_ = false;
      pending_ = FACE_OP_UPLOAD;
      SendPending(kWaitRepacking);
      if (Busy()) return;
    }
    CloseWhenIdle();
    return;
  }
  if (link_.IsLinked()) {
    SendHeadRequest();
    return;
  }
  fetching_ = false;
  StartFetch();
}

void CFaceQueue::OnUploadResult(const tagFaceResult& result) {
  // A result nobody waits for changes nothing.
  if (!awaitingUpload_) return;
  awaitingUpload_ = false;
  host_.ShowMessage(result.szText, kFaceResultCaption, FACE_BOX_ICON_INFORMATION);
  if (result.dwSuccess != 0) {
    const DWORD oldVersion = own_.dwCustomFaceVer;
    // A file already under the new name is removed first to make room for the move.
    host_.DeleteFaceFile(own_.dwUserID, result.dwFaceVer);
    if (oldVersion != 0) host_.DeleteFaceFile(own_.dwUserID, oldVersion);
    if (!host_.MoveUploadFile(own_.dwUserID, result.dwFaceVer))
      host_.ShowMessage(kFaceRenameFailed, kFaceDialogCaption, FACE_BOX_ICON_QUESTION);
    // The new version is taken even if the move failed, since the server has already reported
    // success.
    own_.dwCustomFaceVer = result.dwFaceVer;
    host_.OnOwnFaceChanged(own_.dwCustomFaceVer, own_.dwUserID);
  }
  // A running fetch keeps the link.
  CloseWhenIdle();
}

void CFaceQueue::OnDeleteResult(const tagFaceResult& result) {
  if (!awaitingDelete_) return;
  awaitingDelete_ = false;
  host_.ShowMessage(result.szText, kFaceResultCaption, FACE_BOX_ICON_INFORMATION);
  if (result.dwSuccess != 0) {
    // The file is named by the version in the answer. Version 0 then means there is no custom
    // face, which makes ConnectForFace refuse another delete.
    host_.DeleteFaceFile(own_.dwUserID, result.dwFaceVer);
    own_.dwCustomFaceVer = 0;
    host_.OnOwnFaceChanged(0, own_.dwUserID);
  }
  CloseWhenIdle();
}
