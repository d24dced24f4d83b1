// The logon server of the test peer: checks the logon requests, answers with the grant, the
// server list, the configured notices and the finish, and serves custom faces. Hostile modes
// (from the configuration) break the answers on purpose:
//   error                  every logon is answered with 1/101
//   silent                 nothing is answered
//   truncated-grant        1/100 of 19 bytes
//   block-past-end         the grant's last block claims more bytes than follow
//   bad-list-size          2/101 of 100 bytes (not a whole number of records)
//   bad-task-size          1/103 of 167 bytes
//   unknown-command        9/1, 1/150 and 2/199 before the grant
//   oversized-frame        a frame head announcing 9000 bytes
//   bad-check              a frame whose check byte is wrong
//   disconnect-mid-message half of the grant frame, then the link is closed
//   big-face, face-other-user, face-past-total, face-truncated: see face_service.h
#pragma once

#include <memory>

#include "tools/peer/face_service.h"
#include "tools/peer/peer_config.h"
#include "tools/peer/peer_server.h"

class CLogonService : public IPeerService {
 public:
  // `faces`: the faces shared with the room servers; null, faces of its own.
  explicit CLogonService(tagPeerConfig config, CPeerFaces* faces = nullptr)
      : config_(std::move(config)),
        ownFaces_(faces == nullptr ? std::make_unique<CPeerFaces>(config_) : nullptr),
        faces_(faces != nullptr ? faces : ownFaces_.get()) {}
  const CPeerFaces& Faces() const { return *faces_; }

  void OnAccept(CPeerConnection& connection) override;
  void OnMessage(CPeerConnection& connection, WORD main, WORD sub, const BYTE* body, WORD size) override;
  void OnClosed(CPeerConnection& connection) override;

 private:
  void OnLogon(CPeerConnection& connection, WORD sub, const BYTE* body, WORD size);
  void Refuse(CPeerConnection& connection, DWORD code, const char* text);
  void SendGrant(CPeerConnection& connection, const tagPeerAccount& account);
  void SendServerList(CPeerConnection& connection);
  void OnFace(CPeerConnection& connection, WORD sub, const BYTE* body, WORD size);
  bool Hostile(const char* mode) const { return config_.hostile == mode; }

  tagPeerConfig config_;
  std::unique_ptr<CPeerFaces> ownFaces_;
  CPeerFaces* faces_;
};
