/*
 * Keeps one face per user in memory and answers fetches, uploads and deletes against that store. A
 * fetch sends the stored bytes in chunks. An upload gathers its chunks in the connection's own
 * buffer and reaches the shared map only with its last chunk, so a fetch never sees a half-sent
 * face. Versions tie the steps together: an upload raises the version, and a delete must quote the
 * one held.
 */
#include "tools/peer/face_service.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "lobby/logon/logon_protocol.h"
#include "lobby/logon/logon_records.h"

namespace {

// The text is cut to fit szText and stays terminated; the record starts zeroed, so the result
// carries no stray bytes.
void SendResult(CPeerConnection& connection, WORD sub, const char* text, DWORD version, bool success) {
  tagFaceResult result{};
  std::snprintf(result.szText, sizeof(result.szText), "%s", text);
  result.dwFaceVer = version;
  result.dwSuccess = success ? 1 : 0;
  connection.Send(LS_GROUP_FACE, sub, &result, sizeof(result));
}

}  // namespace

CPeerFaces::CPeerFaces(const tagPeerConfig& config) {
  for (const tagPeerAccount& a : config.accounts) accountVersions_[a.userId] = a.faceVersion;
  for (const tagPeerFace& face : config.faces) {
    DWORD version = 1;
    for (const tagPeerAccount& a : config.accounts)
      if (a.userId == face.userId && a.faceVersion != 0) version = a.faceVersion;
    faces_[face.userId] = {version, face.data};
  }
}

DWORD CPeerFaces::VersionOf(DWORD userId) const {
  auto it = faces_.find(userId);
  return it != faces_.end() ? it->second.version : 0;
}

// The pointer leads into the map: it lasts until the user's face is deleted, and an upload changes
// the bytes behind it.
const std::vector<BYTE>* CPeerFaces::FaceOf(DWORD userId) const {
  auto it = faces_.find(userId);
  return it != faces_.end() ? &it->second.data : nullptr;
}

int CPeerFaces::FetchCount(DWORD userId) const {
  auto it = fetches_.find(userId);
  return it != fetches_.end() ? it->second : 0;
}

void CPeerFaces::SendFace(CPeerConnection& connection, DWORD userId, const tagFace& face, const std::string& hostile) {
  const std::vector<BYTE>& data = face.data;
  const DWORD total = hostile == "big-face" ? 0x7FFFFFFF : DWORD(data.size());
  const DWORD named = hostile == "face-other-user" ? userId + 1 : userId;
  std::size_t at = 0;
  // The body runs at least once, so an empty face still goes out as one head without bytes. In
  // 2048-byte chunks, 5000 bytes go as 2048, 2048 and 904.
  do {
    std::size_t n = std::min<std::size_t>(LS_FACE_CHUNK, data.size() - at);
    const bool last = at + n >= data.size();
    BYTE chunk[sizeof(tagFaceDataHead) + LS_FACE_CHUNK + 16] = {};
    tagFaceDataHead head{total, DWORD(n), named};
    std::size_t carried = n;
    if (last && hostile == "face-past-total") {
      carried = n + 16;  // more than the total leaves
      head.dwChunkSize = DWORD(carried);
    } else if (last && hostile == "face-truncated" && n > 0) {
      carried = n - 1;  // the head still says n
    }
    std::memcpy(chunk, &head, sizeof(head));
    if (n > 0) std::memcpy(chunk + sizeof(head), data.data() + at, n);
    connection.Send(LS_GROUP_FACE, LS_FACE_DATA, chunk, WORD(sizeof(head) + carried));
    at += n;
  } while (at < data.size());
}

void CPeerFaces::OnFace(CPeerConnection& connection, std::vector<BYTE>& upload, const std::string& hostile, WORD sub,
                        const BYTE* body, WORD size) {
  if (sub == LS_FACE_REQUEST && size == 4) {
    DWORD userId;
    std::memcpy(&userId, body, 4);
    // Counted before the lookup, so a request for a user without a face counts too, though it gets
    // no answer.
    ++fetches_[userId];
    auto it = faces_.find(userId);
    if (it != faces_.end()) SendFace(connection, userId, it->second, hostile);
    return;
  }
  if (sub == LS_FACE_UPLOAD && size >= sizeof(tagFaceChunkHead)) {
    tagFaceChunkHead head;
    std::memcpy(&head, body, sizeof(head));
    if (head.wChunkSize != size - sizeof(head)) return;
    if (head.cbFirstChunk) upload.clear();
    // Tested before the bytes are added, so the buffer never grows past LS_FACE_MAX_SIZE.
    if (upload.size() + head.wChunkSize > LS_FACE_MAX_SIZE) {
      upload.clear();
      SendResult(connection, LS_FACE_UPLOAD_RESULT, "头像文件太大，上传失败！", VersionOf(head.dwUserID), false);
      return;
    }
    upload.insert(upload.end(), body + sizeof(head), body + size);
    if (!head.cbLastChunk) return;
    tagFace& face = faces_[head.dwUserID];
    // Face version 3 and account version 5 give 6; a user new to both maps starts from zeros and
    // gets 1.
    face.version = std::max(face.version, accountVersions_[head.dwUserID]) + 1;
    face.data.swap(upload);
    // After the swap the buffer holds the face just replaced, so it is emptied.
    upload.clear();
    SendResult(connection, LS_FACE_UPLOAD_RESULT, "自定义头像上传成功！", face.version, true);
    return;
  }
  if (sub == LS_FACE_DELETE && size == sizeof(tagFaceDelete)) {
    tagFaceDelete request;
    std::memcpy(&request, body, sizeof(request));
    auto it = faces_.find(request.dwUserID);
    // Only the version held is deleted; the lobby keeps its face on a refusal.
    if (it == faces_.end() || it->second.version != request.dwFaceVer) {
      SendResult(connection, LS_FACE_DELETE_RESULT, "头像版本不符，删除失败！", request.dwFaceVer, false);
      return;
    }
    faces_.erase(it);
    SendResult(connection, LS_FACE_DELETE_RESULT, "自定义头像删除成功！", request.dwFaceVer, true);
  }
}
