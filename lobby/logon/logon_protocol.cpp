/*
 * Turns the messages of the logon connection into calls on events_. A command is split into main
 * group and sub command, and the group's handler checks the size, copies the record out of the
 * byte buffer, terminates its texts and raises the event. False reports a malformed message;
 * unknown groups are accepted and ignored, as are unknown sub commands outside the face group. Two
 * things last between messages: the count of offline tasks and the custom face being put together
 * from its chunks.
 */
#include "lobby/logon/logon_protocol.h"

#include <cstring>
#include <new>

#include "wire/gbk_text.h"
#include "wire/packet.h"

namespace {

// DeliverList picks the overload by record type, so a new kind of list record needs one of its
// own.
void TerminateTexts(tagListType& r) { gbk::EndField(r.szTypeName); }
void TerminateTexts(tagListKind& r) {
  gbk::EndField(r.szKindName);
  gbk::EndField(r.szProcessName);
}
void TerminateTexts(tagListStation& r) { gbk::EndField(r.szStationName); }
void TerminateTexts(tagListServer& r) { gbk::EndField(r.szServerName); }

// A list message is a whole number of records; the copies get their names terminated.
template <typename T, typename Deliver>
bool DeliverList(const BYTE* data, WORD size, Deliver deliver) {
  if (size % sizeof(T) != 0) return false;
  const int count = int(size / sizeof(T));
  // An empty list is valid but raises no event.
  if (count == 0) return true;
  // Large enough because OnHallSocketRead has already refused bodies above kMaxBody. The array
  // lives only during the callback, so a receiver must copy what it keeps.
  T records[wire::kMaxBody / sizeof(T)];
  std::memcpy(records, data, size);
  for (int i = 0; i < count; ++i) TerminateTexts(records[i]);
  deliver(records, count);
  return true;
}

bool StartsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Only web addresses are navigated to; anything else (file:, script:) keeps the default portal.
bool IsWebAddress(const char* text) {
  if (!StartsWith(text, "http://") && !StartsWith(text, "https://")) return false;
  // The cast to BYTE matters: where char is signed, bytes from 0x80 up would be negative and be
  // taken for control characters.
  for (const char* p = text; *p != '\0'; ++p)
    if (BYTE(*p) < 0x20) return false;
  return true;
}

}  // namespace

// Writes over the caller's user block, so a text whose block does not arrive keeps its earlier
// value. Data that is too short leaves user and portal untouched.
bool ApplyLogonGrant(const void* data, WORD size, tagOwnUserBlock* user, char (&portal)[LS_PORTAL_LEN],
                     bool* portalSet) {
  *portalSet = false;
  if (data == nullptr || size < sizeof(tagLogonGrant)) return false;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  tagLogonGrant grant;
  // Copied rather than cast, because the buffer need not be aligned for the structure.
  std::memcpy(&grant, bytes, sizeof(grant));
  user->wFaceID = grant.wFaceID;
  user->cbGender = grant.cbGender;
  user->cbMemberOrder = grant.cbMemberOrder;
  user->dwUserID = grant.dwUserID;
  user->dwGameID = grant.dwGameID;
  user->dwExperience = grant.dwExperience;
  user->dwCustomFaceVer = grant.dwCustomFaceVer;

  // The size check above keeps this difference from going below zero; 0 simply means no blocks
  // follow.
  wire::CPacketReader reader(bytes + sizeof(grant), WORD(size - sizeof(grant)));
  for (;;) {
    wire::tagBlockHead head;
    const BYTE* block = reader.NextBlock(&head);
    // The only way out of the loop, since a break inside the switch leaves just the switch.
    if (head.type == wire::BLOCK_END) break;
    switch (head.type) {
      case wire::BLOCK_NAME:
        wire::CopyTextBlock(user->szAccount, block, head.size);
        break;
      case wire::BLOCK_PASSWORD_HASH:
        wire::CopyTextBlock(user->szPassword, block, head.size);
        break;
      case wire::BLOCK_MOTTO:
        wire::CopyTextBlock(user->szMotto, block, head.size);
        break;
      case wire::BLOCK_REMARK:
        wire::CopyTextBlock(user->szRemark, block, head.size);
        break;
      case wire::BLOCK_CLUB_NAME:
        wire::CopyTextBlock(user->szClubName, block, head.size);
        break;
      case wire::BLOCK_PORTAL_ADDRESS: {
        // At most 31 characters, up to the NUL or the block's end.
        char address[LS_PORTAL_LEN] = {};
        std::size_t n = 0;
        // The array starts zeroed and its last byte is never written, so the address is always
        // terminated.
        while (n < head.size && n < LS_PORTAL_LEN - 1 && block[n] != 0) {
          address[n] = char(block[n]);
          ++n;
        }
        if (IsWebAddress(address)) {
          // Written only for an accepted address, so a refused one does not disturb an earlier
          // one. Of several accepted blocks the last wins.
          std::memcpy(portal, address, sizeof(address));
          *portalSet = true;
        }
        break;
      }
      default:
        break;
    }
  }
  return true;
}

bool CLogonProtocol::OnHallSocketRead(DWORD command, const void* data, WORD size) {
  return OnHallSocketRead(wire::CommandMain(command), wire::CommandSub(command), data, size);
}

bool CLogonProtocol::OnHallSocketRead(WORD main, WORD sub, const void* data, WORD size) {
  // The fixed buffers in DeliverList and in the logon error case rely on this upper limit.
  if (size > wire::kMaxBody || (data == nullptr && size > 0)) return false;
  const BYTE* bytes = static_cast<const BYTE*>(data);
  switch (main) {
    case LS_GROUP_LOGON:
      return OnLogonMessage(sub, bytes, size);
    case LS_GROUP_SERVER_LIST:
      return OnServerListMessage(sub, bytes, size);
    case LS_GROUP_VERSION:
      return OnVersionMessage(sub, bytes, size);
    case LS_GROUP_FACE:
      return OnCustomFaceMessage(sub, bytes, size);
    default:
      return true;
  }
}

bool CLogonProtocol::OnLogonMessage(WORD sub, const BYTE* data, WORD size) {
  switch (sub) {
    case LS_LOGON_GRANT: {
      if (size < sizeof(tagLogonGrant)) return false;
      // Starts from the present user, so that whatever the grant leaves out is kept.
      tagOwnUserBlock user = events_.GetOwnUser();
      char portal[LS_PORTAL_LEN] = {};
      bool portalSet = false;
      ApplyLogonGrant(data, size, &user, portal, &portalSet);
      // The portal text is a local array, so the pointer is good only during this call; null means
      // no address was accepted.
      events_.OnLogonGrant(user, portalSet ? portal : nullptr);
      return true;
    }
    case LS_LOGON_ERROR: {
      if (size < LS_LOGON_ERROR_HEAD) return false;
      // The text runs from byte 4 to the end, whose last byte is taken as the NUL; a text without
      // one ends on a whole character.
      char text[wire::kMaxBody];
      // A message of just the head gives 0 and so an empty text.
      const WORD n = WORD(size - LS_LOGON_ERROR_HEAD);
      if (n > 0) {
        std::memcpy(text, data + LS_LOGON_ERROR_HEAD, n);
        gbk::EndField(text, n);
      } else {
        text[0] = '\0';
      }
      events_.OnLogonError(text);
      return true;
    }
    case LS_LOGON_FINISH:
      events_.OnLogonFinish();
      return true;
    case LS_OFFLINE_TASK: {
      if (size != sizeof(tagOfflineTask)) return false;
      // Tasks beyond the limit are dropped, yet the message still counts as handled.
      if (taskCount_ >= LS_MAX_OFFLINE_TASKS) return true;
      tagOfflineTask task;
      std::memcpy(&task, data, sizeof(task));
      ++taskCount_;
      events_.OnOfflineTask(task);
      return true;
    }
    default:
      return true;
  }
}

bool CLogonProtocol::OnServerListMessage(WORD sub, const BYTE* data, WORD size) {
  switch (sub) {
    case LS_LIST_TYPE:
      return DeliverList<tagListType>(data, size, [this](const tagListType* r, int n) { events_.OnListTypes(r, n); });
    case LS_LIST_KIND:
      return DeliverList<tagListKind>(data, size, [this](const tagListKind* r, int n) { events_.OnListKinds(r, n); });
    case LS_LIST_STATION:
      return DeliverList<tagListStation>(data, size,
                                         [this](const tagListStation* r, int n) { events_.OnListStations(r, n); });
    case LS_LIST_SERVER:
      return DeliverList<tagListServer>(data, size,
                                        [this](const tagListServer* r, int n) { events_.OnListServers(r, n); });
    case LS_LIST_FINISH:
      events_.OnListFinish();
      return true;
    case LS_LIST_ONLINE_FLAG:
      events_.OnListOnlineFlag();
      return true;
    default:
      return true;
  }
}

bool CLogonProtocol::OnVersionMessage(WORD sub, const BYTE* data, WORD size) {
  if (sub != LS_VERSION_NOTICE) return true;
  if (size < sizeof(tagVersionNotice)) return false;
  tagVersionNotice notice;
  std::memcpy(&notice, data, sizeof(notice));
  // Only the value 1 allows the version; any other number counts as a refusal.
  events_.OnVersionNotice(notice.cbAllowUse == 1);
  return true;
}

bool CLogonProtocol::OnCustomFaceMessage(WORD sub, const BYTE* data, WORD size) {
  switch (sub) {
    case LS_FACE_DATA:
      return OnFaceData(data, size);
    case LS_FACE_UPLOAD_RESULT:
    case LS_FACE_DELETE_RESULT: {
      // A result of another size is ignored without an event.
      if (size != sizeof(tagFaceResult)) return true;
      tagFaceResult result;
      std::memcpy(&result, data, sizeof(result));
      gbk::EndField(result.szText);
      if (sub == LS_FACE_UPLOAD_RESULT)
        events_.OnFaceUploadResult(result);
      else
        events_.OnFaceDeleteResult(result);
      return true;
    }
    case LS_FACE_IGNORED:
      return true;
    default:
      return false;
  }
}

// Swapping with an empty vector gives the memory back, which clear() need not do. A faceTotal_ of
// 0 marks that no transfer is running.
void CLogonProtocol::ResetFace() {
  std::vector<BYTE>().swap(face_);
  faceUser_ = 0;
  faceTotal_ = 0;
  faceReceived_ = 0;
}

// Puts a face together from chunks. The count received so far is the write position, so chunks
// must come in order. With a total of 10, chunks of 4, 4 and 2 land at 0, 4 and 8 and complete it;
// a last chunk of 3 would make 11 and be refused. A refused chunk leaves the part already
// collected as it is.
bool CLogonProtocol::OnFaceData(const BYTE* data, WORD size) {
  if (size < sizeof(tagFaceDataHead)) return false;
  tagFaceDataHead head;
  std::memcpy(&head, data, sizeof(head));
  if (head.dwChunkSize != DWORD(size - sizeof(head))) return false;
  // An expectedFace_ of 0 accepts the face of any user.
  if (expectedFace_ != 0 && head.dwUserID != expectedFace_) return false;
  const bool first = faceTotal_ == 0;
  if (first) {
    // A total of 0 must be refused, because faceTotal_ uses 0 for "no transfer".
    if (head.dwTotalSize == 0 || head.dwTotalSize > LS_FACE_MAX_SIZE) return false;
  } else if (head.dwUserID != faceUser_ || head.dwTotalSize != faceTotal_) {
    return false;
  }
  // 64-bit sum: a chunk must not run past the announced total.
  const DWORD received = first ? 0 : faceReceived_;
  if ((unsigned long long)received + head.dwChunkSize > head.dwTotalSize) return false;
  if (first) {
    try {
      face_.assign(head.dwTotalSize, 0);
    } catch (const std::bad_alloc&) {
      ResetFace();
      return true;  // no room for it: the chunk is dropped
    }
    faceUser_ = head.dwUserID;
    faceTotal_ = head.dwTotalSize;
    faceReceived_ = 0;
  }
  if (head.dwChunkSize > 0) std::memcpy(face_.data() + faceReceived_, data + sizeof(head), head.dwChunkSize);
  faceReceived_ += head.dwChunkSize;
  if (faceReceived_ == faceTotal_) {
    // The data moves to a local and the state is reset before the event, so the handler finds the
    // object ready for the next face. The pointer it gets is valid only during the call.
    std::vector<BYTE> whole;
    whole.swap(face_);
    const DWORD user = faceUser_;
    ResetFace();
    events_.OnFaceReceived(user, whole.data(), DWORD(whole.size()));
  }
  return true;
}
