/*
 * Answers logon requests and hands face messages to the face store. OnLogon checks a request's
 * size, serial block and lobby version, then finds the account and compares password digests;
 * Refuse answers a failed attempt with a code and a text. On success the client gets the grant,
 * the server lists, an optional version notice, the offline tasks and the finish message, in that
 * order. The configured hostile mode is tested at the step it spoils, and some modes end the
 * sequence early. What must outlast one message sits in the connection's tagLogonState.
 */
#include "tools/peer/logon_service.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/md5.h"
#include "wire/packet.h"

namespace {

// Kept per connection. The logon fields are set only after the password check has passed; upload
// is the buffer lent to the face store, so its bytes last from one face message to the next.
struct tagLogonState {
  bool loggedOn = false;
  DWORD userId = 0;
  std::vector<BYTE> upload;
};

// Reads 20 bytes without knowing the length of the request. Both callers compare the size first
// and rely on || stopping there, so keep that order.
bool SerialBlockIsSound(const BYTE* block) {
  wire::CPacketReader reader(block, 20);
  wire::tagBlockHead head;
  reader.NextBlock(&head);
  return head.type == wire::BLOCK_MACHINE_SERIAL && head.size == sizeof(tagMachineSerial);
}

template <typename T>
void SendList(CPeerConnection& connection, WORD sub, const std::vector<T>& records) {
  // As many records as one message holds, in as many messages as needed.
  const std::size_t perMessage = wire::kMaxBody / sizeof(T);
  // An empty list sends no message at all. With 10 records and room for 4, the messages carry 4, 4
  // and 2 records; a record is not split between two.
  for (std::size_t at = 0; at < records.size(); at += perMessage) {
    const std::size_t n = std::min(perMessage, records.size() - at);
    connection.Send(LS_GROUP_SERVER_LIST, sub, records.data() + at, WORD(n * sizeof(T)));
  }
}

}  // namespace

void CLogonService::OnAccept(CPeerConnection& connection) { connection.State<tagLogonState>(); }

void CLogonService::OnClosed(CPeerConnection&) {}

void CLogonService::OnMessage(CPeerConnection& connection, WORD main, WORD sub, const BYTE* body, WORD size) {
  // Tested before the dispatch, so this mode also leaves face messages unanswered.
  if (Hostile("silent")) return;
  if (main == LS_GROUP_LOGON) OnLogon(connection, sub, body, size);
  if (main == LS_GROUP_FACE) OnFace(connection, sub, body, size);
}

// The body is the 4-byte code followed by the text with its terminator. The buffer holds 256
// bytes, so a text may take 252 with the terminator; nothing here checks that. The connection
// stays open, so the client can try again.
void CLogonService::Refuse(CPeerConnection& connection, DWORD code, const char* text) {
  BYTE body[256];
  std::memcpy(body, &code, 4);
  const std::size_t n = std::strlen(text) + 1;
  std::memcpy(body + 4, text, n);
  connection.Send(LS_GROUP_LOGON, LS_LOGON_ERROR, body, WORD(4 + n));
}

void CLogonService::OnLogon(CPeerConnection& connection, WORD sub, const BYTE* body, WORD size) {
  const tagPeerAccount* account = nullptr;
  std::string digest;
  if (sub == LS_LOGON_ACCOUNT) {
    if (size != LS_ACCOUNT_LOGON_SIZE || !SerialBlockIsSound(body + sizeof(tagAccountLogon)))
      return Refuse(connection, 1, "logon request of a wrong size");
    tagAccountLogon request;
    std::memcpy(&request, body, sizeof(request));
    if (request.dwLobbyVersion != LS_LOBBY_VERSION) return Refuse(connection, 2, "lobby version not served");
    // The name comes from the wire and may fill its field with no terminator; this one ends it
    // before it is compared as a C string.
    request.szAccount[31] = '\0';
    for (const tagPeerAccount& a : config_.accounts)
      if (a.name == request.szAccount) account = &a;
    // strnlen stops at the field's end when the digest has no terminator.
    digest.assign(request.szPassword, strnlen(request.szPassword, LS_DIGEST_LEN));
  } else if (sub == LS_LOGON_GAME_ID) {
    if (size != LS_GAME_ID_LOGON_SIZE || !SerialBlockIsSound(body + sizeof(tagGameIdLogon)))
      return Refuse(connection, 1, "logon request of a wrong size");
    tagGameIdLogon request;
    std::memcpy(&request, body, sizeof(request));
    if (request.dwLobbyVersion != LS_LOBBY_VERSION) return Refuse(connection, 2, "lobby version not served");
    for (const tagPeerAccount& a : config_.accounts)
      if (a.gameId == request.dwGameID) account = &a;
    digest.assign(request.szPassword, strnlen(request.szPassword, LS_DIGEST_LEN));
  } else {
    // Other subcommands of the logon group get no answer.
    return;
  }
  // Comes after the format and version checks, so a malformed request still gets code 1 or 2 in
  // this mode.
  if (Hostile("error")) return Refuse(connection, 9, "服务器维护中，请稍后再试！");
  char expected[LS_DIGEST_LEN];
  if (account != nullptr) MD5HexText(account->password.c_str(), expected);
  // The null test must come first, since expected is filled only when an account was found. An
  // unknown account and a wrong password get the same answer.
  if (account == nullptr || digest != expected)
    return Refuse(connection, 3, "帐号不存在或者密码输入有误，请查证后再次尝试登录！");

  tagLogonState& state = connection.State<tagLogonState>();
  state.loggedOn = true;
  state.userId = account->userId;
  if (Hostile("unknown-command")) {
    connection.Send(9, 1, "x", 1);
    connection.Send(LS_GROUP_LOGON, 150, nullptr, 0);
    connection.Send(LS_GROUP_SERVER_LIST, 199, "yy", 2);
  }
  SendGrant(connection, *account);
  // SendGrant has already sent half a frame and asked for the close; anything sent now would
  // follow the broken frame.
  if (Hostile("disconnect-mid-message")) return;
  SendServerList(connection);
  // A negative setting means no notice; 0 is a value that is sent.
  if (config_.versionNotice >= 0) {
    const tagVersionNotice notice{0, BYTE(config_.versionNotice)};
    connection.Send(LS_GROUP_VERSION, LS_VERSION_NOTICE, &notice, sizeof(notice));
  }
  for (const tagOfflineTask& task : config_.tasks)
    connection.Send(LS_GROUP_LOGON, LS_OFFLINE_TASK, &task, Hostile("bad-task-size") ? 167 : sizeof(task));
  if (Hostile("oversized-frame")) {
    // The length bytes 0x28, 0x23 are low byte first: 0x2328 is 9000. Only these 8 bytes go out,
    // so the announced rest does not follow.
    const BYTE head[8] = {sonteral::kFrameMark, 0, 0x28, 0x23, LS_GROUP_LOGON, 0, LS_LOGON_FINISH, 0};
    connection.SendRaw(head, sizeof(head));
    connection.CloseAfterSend();
    return;
  }
  if (Hostile("bad-check")) {
    BYTE frame[8];
    sonteral::EncodeFrame(LS_GROUP_LOGON, LS_LOGON_FINISH, nullptr, 0, frame);
    // The frame is encoded correctly first and one byte is changed afterwards; XOR with a nonzero
    // value is sure to alter it.
    frame[1] ^= 0x5A;
    connection.SendRaw(frame, sizeof(frame));
    return;
  }
  connection.Send(LS_GROUP_LOGON, LS_LOGON_FINISH, nullptr, 0);
}

void CLogonService::SendGrant(CPeerConnection& connection, const tagPeerAccount& account) {
  BYTE body[wire::kMaxBody] = {};
  tagLogonGrant grant{};
  grant.wFaceID = account.face;
  grant.cbGender = 1;
  grant.cbMemberOrder = account.memberOrder;
  grant.dwUserID = account.userId;
  grant.dwGameID = account.gameId;
  grant.dwExperience = 100;
  // An upload of this run counts on the next logon.
  grant.dwCustomFaceVer = faces_->FaceOf(account.userId) != nullptr ? faces_->VersionOf(account.userId) : account.faceVersion;
  std::memcpy(body, &grant, sizeof(grant));
  // One byte short of the fixed part, and without the text blocks that normally follow it.
  if (Hostile("truncated-grant")) {
    connection.Send(LS_GROUP_LOGON, LS_LOGON_GRANT, body, sizeof(grant) - 1);
    return;
  }
  char digest[LS_DIGEST_LEN];
  MD5HexText(account.password.c_str(), digest);
  // The text blocks start right behind the fixed grant, and the builder is given only the space
  // left in body.
  wire::CPacketBuilder builder(body + sizeof(grant), WORD(sizeof(body) - sizeof(grant)));
  builder.AddText(account.name.c_str(), wire::BLOCK_NAME);
  builder.AddText(digest, wire::BLOCK_PASSWORD_HASH);
  builder.AddText(account.motto.c_str(), wire::BLOCK_MOTTO);
  builder.AddText(account.club.c_str(), wire::BLOCK_CLUB_NAME);
  if (!config_.portal.empty()) builder.AddText(config_.portal.c_str(), wire::BLOCK_PORTAL_ADDRESS);
  WORD size = WORD(sizeof(grant) + builder.Used());
  if (Hostile("block-past-end")) {
    // A remark block that says 40 bytes and brings 3.
    const wire::tagBlockHead head{40, wire::BLOCK_REMARK};
    std::memcpy(body + size, &head, sizeof(head));
    std::memcpy(body + size + 4, "cut", 3);
    // The 7 bytes added are the 4-byte block head and the 3 bytes of text.
    size = WORD(size + 7);
  }
  if (Hostile("disconnect-mid-message")) {
    BYTE frame[sonteral::kMaxFrameSize];
    const std::size_t n = sonteral::EncodeFrame(LS_GROUP_LOGON, LS_LOGON_GRANT, body, size, frame);
    // Sent raw because Send would frame the whole body; the close waits until this half has gone
    // out.
    connection.SendRaw(frame, n / 2);
    connection.CloseAfterSend();
    return;
  }
  connection.Send(LS_GROUP_LOGON, LS_LOGON_GRANT, body, size);
}

void CLogonService::SendServerList(CPeerConnection& connection) {
  SendList(connection, LS_LIST_TYPE, config_.types);
  // Only the kinds are replaced; the other lists and the list finish still go out as usual.
  if (Hostile("bad-list-size")) {
    BYTE kinds[100] = {};
    connection.Send(LS_GROUP_SERVER_LIST, LS_LIST_KIND, kinds, sizeof(kinds));
  } else {
    SendList(connection, LS_LIST_KIND, config_.kinds);
  }
  SendList(connection, LS_LIST_STATION, config_.stations);
  SendList(connection, LS_LIST_SERVER, config_.servers);
  connection.Send(LS_GROUP_SERVER_LIST, LS_LIST_FINISH, nullptr, 0);
  const BYTE online = 1;
  connection.Send(LS_GROUP_SERVER_LIST, LS_LIST_ONLINE_FLAG, &online, 1);
}

void CLogonService::OnFace(CPeerConnection& connection, WORD sub, const BYTE* body, WORD size) {
  faces_->OnFace(connection, connection.State<tagLogonState>().upload, config_.hostile, sub, body, size);
}
