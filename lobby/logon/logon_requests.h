// Messages the lobby sends to the logon server: the two logon requests with the password's
// digest and the machine serial, and the custom face upload, request and delete.
#pragma once

#include <cstddef>

#include "lobby/logon/logon_records.h"

// 1/1: writes the 92 bytes (account cut on a character boundary to 31 bytes) and returns 92.
WORD BuildAccountLogon(const char* account, const char* password, const tagMachineSerial& serial,
                       BYTE (&out)[LS_ACCOUNT_LOGON_SIZE]);

// 1/2: writes the 64 bytes and returns 64.
WORD BuildGameIdLogon(DWORD gameId, const char* password, const tagMachineSerial& serial,
                      BYTE (&out)[LS_GAME_ID_LOGON_SIZE]);

// 4/101 going up: the user whose face is wanted.
WORD BuildFaceRequest(DWORD userId, BYTE (&out)[4]);

// 4/104.
WORD BuildFaceDelete(DWORD userId, DWORD faceVersion, BYTE (&out)[sizeof(tagFaceDelete)]);

// Largest 4/100 message.
constexpr WORD LS_FACE_UPLOAD_MAX = sizeof(tagFaceChunkHead) + LS_FACE_CHUNK;

// Number of 4/100 messages for a file of `size` bytes: the last is shorter than a full chunk,
// possibly empty, so it is size / 2048 + 1.
constexpr std::size_t FaceChunkCount(std::size_t size) { return size / LS_FACE_CHUNK + 1; }

// Cuts a face file into 4/100 messages, one per call. The file stays the caller's.
class CFaceUploadChunker {
 public:
  CFaceUploadChunker(DWORD userId, const BYTE* file, std::size_t size)
      : userId_(userId), file_(file), size_(size), offset_(0), done_(false) {}

  // Writes the next message and returns its size; 0 once the last chunk went out.
  WORD NextChunk(BYTE (&out)[LS_FACE_UPLOAD_MAX]);

  bool Finished() const { return done_; }

 private:
  DWORD userId_;
  const BYTE* file_;
  std::size_t size_;
  std::size_t offset_;
  bool done_;
};
