// The peer's face service as the lobby's face queue meets it over a real connection: a face
// uploaded is served back to the next fetch of that user with its new version, fetches are
// counted, a delete of another version is refused, and every hostile answer is refused by the
// queue with nothing written.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "lobby/faces/face_queue.h"
#include "lobby/faces/tests/face_fakes.h"
#include "lobby/logon/logon_requests.h"
#include "tools/peer/tests/peer_harness.h"

namespace {

std::vector<BYTE> Picture(std::size_t n) {
  std::vector<BYTE> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = BYTE(i * 13 + 1);
  return v;
}

class PeerFaces : public ::testing::Test {
 protected:
  void StartPeer(const std::vector<std::string>& extra = {}) {
    const std::string face = "peer_face_" + std::to_string(getpid()) + ".png";
    std::ofstream(face, std::ios::binary).write(reinterpret_cast<const char*>(stored_.data()), stored_.size());
    const std::string config = "account demo demo123 1001 5001 3 1 260 club\nface 2002 " + face + "\n";
    ASSERT_TRUE(peer.Start(config, extra)) << peer.Address();
    std::remove(face.c_str());
    ASSERT_TRUE(client.Connect(peer.Address()));
  }

  // What the peer sends goes through the queue until `sub` arrives or the link is quiet; false
  // at the first message the queue refuses.
  bool Pump(WORD sub) {
    tagPeerMessage m;
    while (client.Receive(&m, 1500)) {
      if (m.main != LS_GROUP_FACE) continue;
      if (!queue.OnFaceMessage(m.sub, m.body.empty() ? nullptr : m.body.data(), WORD(m.body.size()))) return false;
      if (m.sub == sub && (sub != LS_FACE_DATA || !queue.FetchInProgress())) return true;
    }
    return true;
  }

  // The queue's link is the test's client connection.
  class CClientLink final : public CFakeFaceLink {
   public:
    explicit CClientLink(CPeerClient& client) : client_(client) { linked = true; }
    bool Send(WORD main, WORD sub, const void* data, WORD size) override {
      CFakeFaceLink::Send(main, sub, data, size);
      return client_.Send(main, sub, data, size);
    }
    void Close() override { ++closes; }

   private:
    CPeerClient& client_;
  };

  std::vector<BYTE>& File(DWORD user, DWORD version) { return host.files[CFakeFaceHost::Key(user, version)]; }

  std::vector<BYTE> stored_ = Picture(4500);
  CPeerProcess peer;
  CPeerClient client;
  tagOwnUserBlock own{};
  CClientLink link{client};
  CFakeFaceHost host;
  CFaceQueue queue{link, host, own};
};

TEST_F(PeerFaces, UploadIsServedBackWithItsVersionAndFetchesAreCounted) {
  own.dwUserID = 1001;
  own.dwCustomFaceVer = 260;
  StartPeer();
  // Another user's configured face, in three chunks.
  queue.RequestCustomFace(1, 2002);
  ASSERT_TRUE(Pump(LS_FACE_DATA));
  EXPECT_EQ(File(2002, 1), stored_);

  host.haveUpload = true;
  host.upload = Picture(2048 * 2 + 7);
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_UPLOAD));
  for (int i = 0; i < 10 && queue.Uploading(); ++i) queue.OnFaceTimer();
  ASSERT_TRUE(Pump(LS_FACE_UPLOAD_RESULT));
  EXPECT_EQ(own.dwCustomFaceVer, 261u) << "above the account's version";
  const std::vector<BYTE> uploaded = Picture(2048 * 2 + 7);
  EXPECT_EQ(File(1001, 261), uploaded);

  host.files.clear();
  queue.RequestCustomFace(261, 1001);
  ASSERT_TRUE(Pump(LS_FACE_DATA));
  EXPECT_EQ(File(1001, 261), uploaded) << "the peer holds exactly what went up";

  // A delete of a version the peer does not hold is refused, and the lobby keeps its face.
  own.dwCustomFaceVer = 7;
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_DELETE));
  ASSERT_TRUE(Pump(LS_FACE_DELETE_RESULT));
  EXPECT_EQ(own.dwCustomFaceVer, 7u);
  own.dwCustomFaceVer = 261;
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_DELETE));
  ASSERT_TRUE(Pump(LS_FACE_DELETE_RESULT));
  EXPECT_EQ(own.dwCustomFaceVer, 0u);
  ASSERT_EQ(host.rooms.size(), 2u);
  EXPECT_EQ(host.rooms[1], std::make_pair(DWORD(0), DWORD(1001)));

  // The record shows one request for each fetch.
  int requests2002 = 0, requests1001 = 0;
  for (const std::string& line : peer.Record()) {
    if (line.find(" 4 101 4 d2070000") != std::string::npos) ++requests2002;
    if (line.find(" 4 101 4 e9030000") != std::string::npos) ++requests1001;
  }
  EXPECT_EQ(requests2002, 1);
  EXPECT_EQ(requests1001, 1);
}

class PeerHostileFaces : public PeerFaces, public ::testing::WithParamInterface<const char*> {};

TEST_P(PeerHostileFaces, AreRefusedWithNothingWritten) {
  StartPeer({"--hostile", GetParam()});
  queue.RequestCustomFace(1, 2002);
  EXPECT_FALSE(Pump(LS_FACE_DATA)) << GetParam();
  EXPECT_TRUE(host.files.empty());
  EXPECT_TRUE(host.stored.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, PeerHostileFaces,
                         ::testing::Values("big-face", "face-other-user", "face-past-total", "face-truncated"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
