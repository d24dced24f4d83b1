// The logon server's custom faces: every configured face and every upload, kept by user with the
// version it got, served on request in 2048-byte chunks; fetches are counted by user. One object
// is shared by the logon server (which takes uploads and deletes) and the room servers (whose
// users carry the version they hold). Hostile modes (the logon server's `hostile`) break the
// answer to a face request on purpose:
//   big-face         the total is above any face
//   face-other-user  the chunks name another user than the one asked for
//   face-past-total  the last chunk carries more bytes than the total leaves
//   face-truncated   the last chunk is shorter than its head says
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/peer/peer_config.h"
#include "tools/peer/peer_server.h"

class CPeerFaces {
 public:
  // A configured face has the version of its account (1 without one or when that is 0).
  explicit CPeerFaces(const tagPeerConfig& config);

  // 0: the user has no face here.
  DWORD VersionOf(DWORD userId) const;
  const std::vector<BYTE>* FaceOf(DWORD userId) const;
  int FetchCount(DWORD userId) const;

  // Group 4 of a logon connection; `upload` holds that connection's upload so far.
  void OnFace(CPeerConnection& connection, std::vector<BYTE>& upload, const std::string& hostile, WORD sub,
              const BYTE* body, WORD size);

 private:
  struct tagFace {
    DWORD version = 0;
    std::vector<BYTE> data;
  };
  void SendFace(CPeerConnection& connection, DWORD userId, const tagFace& face, const std::string& hostile);

  std::map<DWORD, tagFace> faces_;
  std::map<DWORD, int> fetches_;
  std::map<DWORD, DWORD> accountVersions_;  // an upload goes above the account's version
};
