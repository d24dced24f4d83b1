/*
 * Turns the lobby's requests into the bytes of their wire messages. Each builder fills a fixed
 * record, copies it into the caller's array and returns the size to send, so nothing is allocated.
 * Both logon requests put the serial block straight behind the body, and a face file is sent by
 * calling NextChunk until it returns 0.
 */
#include "lobby/logon/logon_requests.h"

#include <cstring>

#include "common/gbk_field.h"
#include "common/md5.h"
#include "wire/packet.h"

namespace {

// The serial block that closes both logon requests.
void WriteSerialBlock(BYTE* at, const tagMachineSerial& serial) {
  wire::CPacketBuilder builder(at, LS_SERIAL_BLOCK_SIZE);
  builder.AddBlock(&serial, sizeof(serial), wire::BLOCK_MACHINE_SERIAL);
}

}  // namespace

WORD BuildAccountLogon(const char* account, const char* password, const tagMachineSerial& serial,
                       BYTE (&out)[LS_ACCOUNT_LOGON_SIZE]) {
  tagAccountLogon body;
  // The filler bytes are not assigned below, so without this the stack's contents would go out in
  // them.
  std::memset(&body, 0, sizeof(body));
  body.dwLobbyVersion = LS_LOBBY_VERSION;
  gbk::CopyToField(body.szAccount, account != nullptr ? account : "");
  MD5HexText(password != nullptr ? password : "", body.szPassword);
  std::memcpy(out, &body, sizeof(body));
  WriteSerialBlock(out + sizeof(body), serial);
  return LS_ACCOUNT_LOGON_SIZE;
}

WORD BuildGameIdLogon(DWORD gameId, const char* password, const tagMachineSerial& serial,
                      BYTE (&out)[LS_GAME_ID_LOGON_SIZE]) {
  tagGameIdLogon body;
  std::memset(&body, 0, sizeof(body));
  body.dwLobbyVersion = LS_LOBBY_VERSION;
  body.dwGameID = gameId;
  MD5HexText(password != nullptr ? password : "", body.szPassword);
  std::memcpy(out, &body, sizeof(body));
  WriteSerialBlock(out + sizeof(body), serial);
  return LS_GAME_ID_LOGON_SIZE;
}

WORD BuildFaceRequest(DWORD userId, BYTE (&out)[4]) {
  std::memcpy(out, &userId, 4);
  return 4;
}

WORD BuildFaceDelete(DWORD userId, DWORD faceVersion, BYTE (&out)[sizeof(tagFaceDelete)]) {
  const tagFaceDelete body{userId, faceVersion};
  std::memcpy(out, &body, sizeof(body));
  return sizeof(body);
}

WORD CFaceUploadChunker::NextChunk(BYTE (&out)[LS_FACE_UPLOAD_MAX]) {
  if (done_) return 0;
  std::size_t n = size_ - offset_;
  if (n > LS_FACE_CHUNK) n = LS_FACE_CHUNK;
  tagFaceChunkHead head;
  head.dwUserID = userId_;
  head.wChunkSize = WORD(n);
  // Only a short chunk ends the upload: a file of 4096 bytes goes out as 2048, 2048 and 0 bytes,
  // the empty one carrying the last mark.
  head.cbLastChunk = n < LS_FACE_CHUNK ? 1 : 0;
  head.cbFirstChunk = offset_ == 0 ? 1 : 0;
  std::memcpy(out, &head, sizeof(head));
  // An empty file may come with a null pointer, which memcpy must not get.
  if (n > 0) std::memcpy(out + sizeof(head), file_ + offset_, n);
  offset_ += n;
  if (head.cbLastChunk) done_ = true;
  return WORD(sizeof(head) + n);
}
