/*
 * Drives CFaceQueue through its public calls against a fake link, which records the messages sent,
 * and a fake host, which holds files, message boxes, room notices and the timer. A typical test
 * queues a fetch or starts an operation, feeds the server's answers by hand, and then reads both
 * fakes and the user's own block. The link state is set by the tests: when it goes down or comes
 * up they also call OnShut or OnLink. Uploads advance only when the timer is ticked.
 */
#include "lobby/faces/face_queue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lobby/faces/tests/face_fakes.h"
#include "lobby/faces/tests/face_gzip_fixtures.h"

namespace {

constexpr DWORD kOwnId = 42;

// Builds a data message: the head, then the bytes. The head announces the real body size unless
// another value is given, which is how a test makes the two disagree. An empty body skips the copy
// because data() of an empty vector may be null.
std::vector<BYTE> Chunk(DWORD total, DWORD user, const std::vector<BYTE>& bytes, DWORD announced = 0xFFFFFFFF) {
  std::vector<BYTE> message(sizeof(tagFaceDataHead) + bytes.size());
  const tagFaceDataHead head{total, announced == 0xFFFFFFFF ? DWORD(bytes.size()) : announced, user};
  std::memcpy(message.data(), &head, sizeof(head));
  if (!bytes.empty()) std::memcpy(message.data() + sizeof(head), bytes.data(), bytes.size());
  return message;
}

// Counts up in steps of 7 and wraps at 256, so a lost, doubled or moved piece changes the
// comparison: Bytes(3, 1) is 1, 8, 15.
std::vector<BYTE> Bytes(std::size_t n, BYTE seed) {
  std::vector<BYTE> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = BYTE(seed + i * 7);
  return v;
}

// The block starts zeroed and the copy stops one short of the field, so the text stays terminated
// even when it is cut.
tagFaceResult Result(DWORD version, DWORD success, const char* text = "ok") {
  tagFaceResult r{};
  std::strncpy(r.szText, text, sizeof(r.szText) - 1);
  r.dwFaceVer = version;
  r.dwSuccess = success;
  return r;
}

// The body of a request starts with the user number in its first four bytes.
DWORD AskedUser(const CFakeFaceLink::tagSent& sent) {
  DWORD user = 0;
  std::memcpy(&user, sent.body.data(), 4);
  return user;
}

// The queue works on own, link and host by reference, so they are declared before it and outlive
// it. Tests change own and the fakes after construction and the queue sees the new values; the
// queue in turn writes a confirmed version into own.
class FaceQueueTest : public ::testing::Test {
 protected:
  FaceQueueTest() : queue(link, host, own) {
    own.dwUserID = kOwnId;
    link.linked = true;
  }

  // The size is narrowed to a WORD, so a test message must stay below 65536 bytes.
  bool Feed(const std::vector<BYTE>& message) {
    return queue.OnFaceMessage(LS_FACE_DATA, message.data(), WORD(message.size()));
  }
  bool FeedResult(WORD sub, const tagFaceResult& result) { return queue.OnFaceMessage(sub, &result, sizeof(result)); }

  // Uploads until the chunker is done, a timer tick between chunks.
  void RunUploadTimer() {
    // The limit of 1000 ticks ends the test with a failed check, not a hang, if an upload never
    // finishes.
    for (int i = 0; i < 1000 && queue.Uploading(); ++i) queue.OnFaceTimer();
  }

  // Looking up a missing file here creates an empty one, so tests ask Has when they want to know
  // whether a file exists.
  std::vector<BYTE>& File(DWORD user, DWORD version) { return host.files[CFakeFaceHost::Key(user, version)]; }
  std::size_t Has(DWORD user, DWORD version) const { return host.files.count(CFakeFaceHost::Key(user, version)); }

  tagOwnUserBlock own{};
  CFakeFaceLink link;
  CFakeFaceHost host;
  CFaceQueue queue;
};

TEST(FaceFileName, CarriesTheWholeVersion) {
  char name[64];
  ASSERT_TRUE(FormatFaceFileName(name, sizeof(name), "C:\\W\\", 7, 300));
  EXPECT_STREQ(name, "C:\\W\\CustomFace\\7_300.png");
  ASSERT_TRUE(FormatFaceFileName(name, sizeof(name), "", 4000000000u, 65536));
  EXPECT_STREQ(name, "CustomFace\\4000000000_65536.png");
  // The name does not fit into ten bytes; the call must fail and leave an empty string, not a
  // cut-off path.
  char small[10];
  EXPECT_FALSE(FormatFaceFileName(small, sizeof(small), "C:\\W\\", 7, 300));
  EXPECT_STREQ(small, "");
}

TEST_F(FaceQueueTest, FetchedFaceIsStoredUnderItsFullVersion) {
  // 255 still fits into one byte; the low bytes of the others are 0, 44 and 0x78, so a version cut
  // to a byte would give a wrong file name.
  for (DWORD version : {DWORD(255), DWORD(256), DWORD(300), DWORD(0x12345678)}) {
    // The queue closed the link at the end of the round before, so it is set up again here.
    link.linked = true;
    link.sent.clear();
    queue.RequestCustomFace(version, 7);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].sub, LS_FACE_REQUEST);
    EXPECT_EQ(AskedUser(link.sent[0]), 7u);
    const std::vector<BYTE> picture = Bytes(3000, BYTE(version));
    ASSERT_TRUE(Feed(Chunk(3000, 7, std::vector<BYTE>(picture.begin(), picture.begin() + 2000))));
    EXPECT_TRUE(Has(7, version) == 0) << "nothing is written before the last byte";
    ASSERT_TRUE(Feed(Chunk(3000, 7, std::vector<BYTE>(picture.begin() + 2000, picture.end()))));
    EXPECT_EQ(File(7, version), picture) << version;
    // For 255 the low byte is the version itself, so that file must exist; for 300 it would be 44,
    // which must not.
    EXPECT_EQ(Has(7, version & 0xFF), version == 255 ? 1u : 0u) << "never under the low byte";
    EXPECT_FALSE(queue.FetchInProgress());
    EXPECT_FALSE(link.linked) << "the queue ran empty: the link is closed";
  }
  EXPECT_EQ(host.stored.size(), 4u);
}

// A data message names the user but not the version, so two fetches for one user can be told apart
// only by their order in the queue.
TEST_F(FaceQueueTest, TwoRequestsForOneUserQueueTwoFetches) {
  queue.RequestCustomFace(1, 7);
  queue.RequestCustomFace(2, 7);
  ASSERT_EQ(link.sent.size(), 1u) << "the second only queues while the first runs";
  // The running fetch stays in the queue until its last byte has arrived, so it is counted too.
  EXPECT_EQ(queue.QueuedFaces(), 2);
  ASSERT_TRUE(Feed(Chunk(2, 7, {1, 2})));
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(AskedUser(link.sent[1]), 7u);
  ASSERT_TRUE(Feed(Chunk(2, 7, {3, 4})));
  EXPECT_EQ(File(7, 1), (std::vector<BYTE>{1, 2}));
  EXPECT_EQ(File(7, 2), (std::vector<BYTE>{3, 4}));
}

// One message sent while user 7's face stands at 10 of 30 bytes. Each case breaks a single rule,
// so a check that is missing shows under its own name.
struct tagHostileCase {
  const char* name;
  DWORD total;
  DWORD user;
  DWORD bodyBytes;
  DWORD announced;  // chunk size in the head; 0xFFFFFFFF: the body's
};

class FaceHostileChunkTest : public FaceQueueTest, public ::testing::WithParamInterface<tagHostileCase> {};

TEST_P(FaceHostileChunkTest, IsRefusedWithNothingWritten) {
  const tagHostileCase& c = GetParam();
  queue.RequestCustomFace(5, 7);
  queue.RequestCustomFace(6, 8);
  // A good first chunk of 10 out of 30 is in the buffer.
  ASSERT_TRUE(Feed(Chunk(30, 7, Bytes(10, 1))));
  ASSERT_EQ(queue.FaceBytesReceived(), 10u);

  // The refusal must leave the bytes received, the queue and the files as they were; otherwise one
  // bad message could spoil a good fetch.
  EXPECT_FALSE(Feed(Chunk(c.total, c.user, Bytes(c.bodyBytes, 9), c.announced))) << c.name;
  EXPECT_EQ(queue.FaceBytesReceived(), 10u) << c.name;
  EXPECT_EQ(queue.QueuedFaces(), 2) << c.name;
  EXPECT_EQ(host.writes, 0) << c.name;

  // The fetch goes on with the good rest.
  ASSERT_TRUE(Feed(Chunk(30, 7, Bytes(20, 11))));
  EXPECT_EQ(File(7, 5).size(), 30u);
  EXPECT_EQ(queue.QueuedFaces(), 1);
}

// With 10 bytes in the buffer, 21 more would make 31 of 30. The last two cases carry 5 bytes and
// announce 6 and 4, so the announced size must match the body exactly and not merely fit.
INSTANTIATE_TEST_SUITE_P(
    Chunks, FaceHostileChunkTest,
    ::testing::Values(tagHostileCase{"another user", 30, 8, 5, 0xFFFFFFFF},
                      tagHostileCase{"a user not queued", 30, 99, 5, 0xFFFFFFFF},
                      tagHostileCase{"past the total", 30, 7, 21, 0xFFFFFFFF},
                      tagHostileCase{"another total", 40, 7, 5, 0xFFFFFFFF},
                      tagHostileCase{"truncated", 30, 7, 5, 6},
                      tagHostileCase{"longer than announced", 30, 7, 5, 4}),
    [](const ::testing::TestParamInfo<tagHostileCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so the spaces are
      // replaced.
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(FaceQueueTest, FirstChunksOutsideTheRulesAreRefused) {
  queue.RequestCustomFace(5, 7);
  // The total in the head decides, although only four bytes came with it.
  EXPECT_FALSE(Feed(Chunk(LS_FACE_MAX_SIZE + 1, 7, Bytes(4, 1)))) << "a total over the cap";
  EXPECT_FALSE(Feed(Chunk(0, 7, {}))) << "an empty face";
  EXPECT_FALSE(Feed(Chunk(4, 8, Bytes(4, 1)))) << "not the queue head";
  // Eight bytes are shorter than the head itself, so they must be refused before its fields are
  // read.
  const BYTE shortHead[8] = {};
  EXPECT_FALSE(queue.OnFaceMessage(LS_FACE_DATA, shortHead, sizeof(shortHead)));
  EXPECT_EQ(queue.FaceBytesReceived(), 0u);
  EXPECT_EQ(host.writes, 0);
  // Only 100 bytes of the full size arrive: the total is accepted and the fetch stays open.
  EXPECT_TRUE(Feed(Chunk(LS_FACE_MAX_SIZE, 7, Bytes(100, 1)))) << "the cap itself is taken";
}

// The link is up but nothing was requested, so there is no queue entry that could say where the
// data belongs.
TEST_F(FaceQueueTest, ChunkWithoutAFetchIsRefused) {
  EXPECT_FALSE(Feed(Chunk(4, 7, Bytes(4, 1))));
  EXPECT_EQ(host.writes, 0);
}

// The return value separates two kinds of unwanted message: false refuses it, while true accepts
// it even if nothing is done with it.
TEST_F(FaceQueueTest, GroupFourSubCommandsAreCheckedAsTheProtocolSays) {
  const BYTE any[136] = {};
  EXPECT_TRUE(queue.OnFaceMessage(LS_FACE_IGNORED, any, 3));
  EXPECT_FALSE(queue.OnFaceMessage(105, any, 0));
  EXPECT_FALSE(queue.OnFaceMessage(LS_FACE_UPLOAD, any, 8)) << "the server never sends an upload";
  EXPECT_TRUE(queue.OnFaceMessage(LS_FACE_UPLOAD_RESULT, any, 135)) << "a result of another size is ignored";
  // A size without a body has to be refused before the head is copied from it.
  EXPECT_FALSE(queue.OnFaceMessage(LS_FACE_DATA, nullptr, 12));
}

// The 4 bytes already received are dropped with the link, but the queue entry stays. After the
// reconnect the face is asked for again and comes from its first byte.
TEST_F(FaceQueueTest, LostLinkFreesTheBufferAndResumesFromTheHead) {
  queue.RequestCustomFace(1, 100);
  ASSERT_TRUE(Feed(Chunk(10, 100, Bytes(4, 1))));
  queue.OnShut();
  link.linked = false;
  EXPECT_EQ(queue.FaceBytesReceived(), 0u);
  EXPECT_FALSE(queue.FetchInProgress()) << "a lost link must not stall every later fetch";
  EXPECT_EQ(queue.QueuedFaces(), 1);

  link.sent.clear();
  // The new request goes behind user 100, and with the link down it starts a reconnect for the
  // whole queue.
  queue.RequestCustomFace(1, 200);
  EXPECT_EQ(link.reconnects, 1);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_FALSE(Feed(Chunk(10, 100, Bytes(10, 1)))) << "no data before the request went out";
  link.linked = true;
  queue.OnLink(0);
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(AskedUser(link.sent[0]), 100u) << "the head is asked for first";
  EXPECT_FALSE(Feed(Chunk(2, 200, {1, 2}))) << "data of the second user is not the head's";
  // All ten bytes come again; the four from before the break do not count towards the total.
  ASSERT_TRUE(Feed(Chunk(10, 100, Bytes(10, 1))));
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(AskedUser(link.sent[1]), 200u);
}

// A reconnect that fails must not leave the fetch marked as running, or the second request would
// only queue and never try again.
TEST_F(FaceQueueTest, FailedReconnectKeepsTheQueueAndLetsTheNextRequestTry) {
  link.linked = false;
  link.reconnectWorks = false;
  queue.RequestCustomFace(1, 100);
  EXPECT_FALSE(queue.FetchInProgress());
  link.reconnectWorks = true;
  // Both users now wait on one reconnect, and the older request is sent first when the link comes
  // up.
  queue.RequestCustomFace(1, 200);
  EXPECT_TRUE(queue.FetchInProgress());
  EXPECT_EQ(link.reconnects, 2);
  link.linked = true;
  queue.OnLink(0);
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(AskedUser(link.sent[0]), 100u);
}

// A face that cannot be written is given up without a message box: it is not reported as stored,
// and the next user is asked for.
TEST_F(FaceQueueTest, FileErrorsAreSilentAndTheQueueGoesOn) {
  host.writeWorks = false;
  queue.RequestCustomFace(1, 7);
  queue.RequestCustomFace(1, 8);
  ASSERT_TRUE(Feed(Chunk(2, 7, {1, 2})));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.stored.empty());
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(AskedUser(link.sent[1]), 8u);
}

// The file name comes from the user and version in the queue entry. A name carried inside the
// packed data must have no influence on where the picture is written.
TEST_F(FaceQueueTest, PackedFaceIsKeptUnpackedUnderTheQueuesName) {
  const std::vector<BYTE> packed(kEvilNameGzip, kEvilNameGzip + sizeof(kEvilNameGzip));
  std::vector<BYTE> expected;
  ASSERT_TRUE(UnpackFaceGzip(packed.data(), packed.size(), 1 << 20, expected));
  queue.RequestCustomFace(300, 7);
  ASSERT_TRUE(Feed(Chunk(DWORD(packed.size()), 7, packed)));
  ASSERT_EQ(host.files.size(), 1u) << "one file only: the name inside the packed file is not used";
  EXPECT_EQ(File(7, 300), expected);
  EXPECT_FALSE(queue.ReuploadWaiting()) << "another user's face is only kept";
  EXPECT_FALSE(link.linked);
}

// The fourth byte of a gzip head holds its flags, and zero means that no name is stored. Such a
// face is not unpacked, so the file is compared with the raw bytes.
TEST_F(FaceQueueTest, PlainGzipHeadWithoutANameIsKeptAsItCame) {
  std::vector<BYTE> face(kFixedGzip, kFixedGzip + sizeof(kFixedGzip));
  face[3] = 0x00;  // 1F 8B 08 00
  queue.RequestCustomFace(2, 7);
  ASSERT_TRUE(Feed(Chunk(DWORD(face.size()), 7, face)));
  EXPECT_EQ(File(7, 2), face);
}

// One flipped bit in the trailer makes the unpacking fail. The message itself is well formed, so
// Feed still returns true, nothing is written, and the queue moves on to user 8.
TEST_F(FaceQueueTest, DamagedPackedFaceIsNotKeptAndTheQueueGoesOn) {
  std::vector<BYTE> packed(kDynamicGzip, kDynamicGzip + sizeof(kDynamicGzip));
  packed[packed.size() - 5] ^= 0x40;  // the length in the trailer
  queue.RequestCustomFace(2, 7);
  queue.RequestCustomFace(2, 8);
  ASSERT_TRUE(Feed(Chunk(DWORD(packed.size()), 7, packed)));
  EXPECT_TRUE(host.files.empty());
  EXPECT_TRUE(host.stored.empty());
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(AskedUser(link.sent[1]), 8u);
}

// Follows the user's own face when it arrives packed: it is stored unpacked, waits until the other
// fetches are done, is uploaded again, and gets a new version from the server's result.
TEST_F(FaceQueueTest, OwnPackedFaceGoesUpAgainUnpackedAfterTheFetches) {
  own.dwCustomFaceVer = 5;
  const std::vector<BYTE> packed(kDynamicGzip, kDynamicGzip + sizeof(kDynamicGzip));
  std::vector<BYTE> expected;
  ASSERT_TRUE(UnpackFaceGzip(packed.data(), packed.size(), 1 << 20, expected));
  queue.RequestCustomFace(5, kOwnId);
  queue.RequestCustomFace(1, 8);
  ASSERT_TRUE(Feed(Chunk(DWORD(packed.size()), kOwnId, packed)));
  EXPECT_EQ(File(kOwnId, 5), expected);
  // The upload is only noted here; it starts when the queue runs empty.
  EXPECT_TRUE(queue.ReuploadWaiting());
  ASSERT_EQ(link.sent.size(), 2u) << "the other fetch comes first";
  EXPECT_EQ(link.sent[1].sub, LS_FACE_REQUEST);
  ASSERT_TRUE(Feed(Chunk(2, 8, {1, 2})));
  ASSERT_EQ(link.sent.size(), 3u);
  EXPECT_EQ(link.sent[2].sub, LS_FACE_UPLOAD) << "then the upload, on the same link";
  EXPECT_EQ(host.wait, kWaitRepacking);
  EXPECT_TRUE(link.linked);
  RunUploadTimer();
  std::vector<BYTE> sentFile;
  // The first two messages are the fetch requests, so the chunks start at index 2; each loses its
  // head before they are joined.
  for (std::size_t i = 2; i < link.sent.size(); ++i)
    sentFile.insert(sentFile.end(), link.sent[i].body.begin() + sizeof(tagFaceChunkHead), link.sent[i].body.end());
  EXPECT_EQ(sentFile, expected) << "the unpacked picture goes up";
  // The result brings version 6: the picture is stored under it, the file of version 5 is removed,
  // and the link, no longer needed, is closed.
  ASSERT_TRUE(FeedResult(LS_FACE_UPLOAD_RESULT, Result(6, 1)));
  EXPECT_EQ(own.dwCustomFaceVer, 6u);
  EXPECT_EQ(File(kOwnId, 6), expected);
  EXPECT_EQ(Has(kOwnId, 5), 0u);
  EXPECT_FALSE(link.linked);
}

// 4096 bytes fill two chunks of 2048 exactly, so the end is marked by a third chunk with no data.
// This is the case where an upload that ends on a short chunk alone would never finish.
TEST_F(FaceQueueTest, UploadIsPacedByTheTimerInFullChunks) {
  own.dwCustomFaceVer = 3;
  host.haveUpload = true;
  host.upload = Bytes(4096, 5);
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_UPLOAD));
  ASSERT_EQ(link.sent.size(), 1u) << "the first chunk goes at once, the rest on the timer";
  EXPECT_EQ(host.timerMs, kFaceChunkPaceMs);
  EXPECT_EQ(host.wait, kWaitUploading);
  RunUploadTimer();
  ASSERT_EQ(link.sent.size(), 3u) << "4096 bytes: two full chunks and an empty last one";
  std::vector<BYTE> sentFile;
  for (std::size_t i = 0; i < link.sent.size(); ++i) {
    const auto& body = link.sent[i].body;
    ASSERT_GE(body.size(), sizeof(tagFaceChunkHead));
    tagFaceChunkHead head;
    std::memcpy(&head, body.data(), sizeof(head));
    EXPECT_EQ(link.sent[i].sub, LS_FACE_UPLOAD);
    EXPECT_EQ(head.dwUserID, kOwnId);
    // The first-chunk flag belongs to message 0 and the last-chunk flag to the empty message 2, so
    // the full middle chunk has neither.
    EXPECT_EQ(head.cbFirstChunk, i == 0 ? 1 : 0);
    EXPECT_EQ(head.cbLastChunk, i == 2 ? 1 : 0);
    EXPECT_EQ(head.wChunkSize, body.size() - sizeof(head));
    sentFile.insert(sentFile.end(), body.begin() + sizeof(head), body.end());
  }
  EXPECT_EQ(sentFile, host.upload);
  EXPECT_EQ(host.timerMs, 0u);
  EXPECT_TRUE(host.wait.empty());
  EXPECT_EQ(own.dwCustomFaceVer, 3u) << "the version waits for the result";

  // An old file is planted so that its removal can be seen once the result is in.
  File(kOwnId, 3) = {1};
  ASSERT_TRUE(FeedResult(LS_FACE_UPLOAD_RESULT, Result(300, 1)));
  EXPECT_EQ(own.dwCustomFaceVer, 300u);
  EXPECT_EQ(Has(kOwnId, 3), 0u) << "the old face goes";
  EXPECT_EQ(File(kOwnId, 300), host.upload);
  ASSERT_EQ(host.rooms.size(), 1u);
  // The rooms are told the new version first and the user second in the pair.
  EXPECT_EQ(host.rooms[0], std::make_pair(DWORD(300), kOwnId));
  EXPECT_FALSE(link.linked);
}

// The timer tick has to notice the lost link by itself, before OnShut is called: it ends the
// upload, stops the timer and clears the wait text.
TEST_F(FaceQueueTest, UploadStopsWhenTheLinkGoes) {
  host.haveUpload = true;
  host.upload = Bytes(5000, 5);
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_UPLOAD));
  link.linked = false;
  queue.OnFaceTimer();
  EXPECT_FALSE(queue.Uploading());
  EXPECT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(host.timerMs, 0u);
  EXPECT_TRUE(host.wait.empty());
  queue.OnShut();
  link.linked = true;
  EXPECT_TRUE(queue.ConnectForFace(FACE_OP_UPLOAD)) << "a later upload is possible";
}

// A fetch and an upload may share the link, but a second operation is refused until the first has
// its result. Each refusal shows a message and sends nothing.
TEST_F(FaceQueueTest, OneUploadDuringAFetchAndTheFetchGoesOn) {
  own.dwCustomFaceVer = 3;
  queue.RequestCustomFace(9, 7);
  host.haveUpload = true;
  host.upload = Bytes(100, 5);
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_UPLOAD)) << "the link is up: the upload goes at once";
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(link.sent[1].sub, LS_FACE_UPLOAD);
  EXPECT_FALSE(queue.ConnectForFace(FACE_OP_UPLOAD));
  EXPECT_FALSE(queue.ConnectForFace(FACE_OP_DELETE));
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], std::string(kFaceDialogCaption) + ": " + kFaceBusy);
  EXPECT_EQ(link.sent.size(), 2u);

  // The result ends the upload only. User 7's fetch is still open, so closing the link here would
  // lose it.
  ASSERT_TRUE(FeedResult(LS_FACE_UPLOAD_RESULT, Result(4, 1)));
  EXPECT_TRUE(link.linked) << "the result keeps the link of a running fetch";
  EXPECT_EQ(own.dwCustomFaceVer, 4u);
  ASSERT_TRUE(Feed(Chunk(2, 7, {1, 2})));
  EXPECT_EQ(File(7, 9), (std::vector<BYTE>{1, 2}));
  EXPECT_FALSE(link.linked) << "now nothing needs the link";
}

// The reverse order: the queue runs empty while chunks are still to be sent, so the link must stay
// open.
TEST_F(FaceQueueTest, FetchEndingDuringAnUploadKeepsTheLink) {
  queue.RequestCustomFace(9, 7);
  host.haveUpload = true;
  host.upload = Bytes(3000, 5);
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_UPLOAD));
  ASSERT_TRUE(Feed(Chunk(2, 7, {1, 2})));
  EXPECT_TRUE(link.linked);
  RunUploadTimer();
  // One request and two chunks: 3000 bytes go as 2048 and 952.
  EXPECT_EQ(link.sent.size(), 3u);
}

// A result with success 0 changes neither the version, the files nor the rooms, and the server's
// text is shown. Version 260 does not fit into one byte, so a shortened version in the delete
// message would be noticed.
TEST_F(FaceQueueTest, RefusedResultsKeepTheVersion) {
  own.dwCustomFaceVer = 260;
  File(kOwnId, 260) = {1};
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_DELETE));
  ASSERT_EQ(link.sent.size(), 1u);
  tagFaceDelete sentDelete;
  std::memcpy(&sentDelete, link.sent[0].body.data(), sizeof(sentDelete));
  EXPECT_EQ(sentDelete.dwUserID, kOwnId);
  EXPECT_EQ(sentDelete.dwFaceVer, 260u) << "the whole version is deleted";
  EXPECT_EQ(own.dwCustomFaceVer, 260u) << "nothing changes before the answer";
  ASSERT_TRUE(FeedResult(LS_FACE_DELETE_RESULT, Result(260, 0, "no")));
  EXPECT_EQ(own.dwCustomFaceVer, 260u);
  EXPECT_EQ(Has(kOwnId, 260), 1u);
  EXPECT_TRUE(host.rooms.empty());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], std::string(kFaceResultCaption) + ": no");

  host.haveUpload = true;
  host.upload = Bytes(10, 1);
  // The second operation is to go out at once, without a reconnect, so the link is set up again.
  link.linked = true;
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_UPLOAD));
  ASSERT_TRUE(FeedResult(LS_FACE_UPLOAD_RESULT, Result(261, 0)));
  EXPECT_EQ(own.dwCustomFaceVer, 260u);
  EXPECT_EQ(Has(kOwnId, 261), 0u);
}

// Version 0 stands for no custom face. A confirmed delete stores it, removes the file and passes
// it to the rooms, and a further delete is then refused.
TEST_F(FaceQueueTest, ConfirmedDeleteSendsTheRoomsVersionZero) {
  own.dwCustomFaceVer = 7;
  File(kOwnId, 7) = {1};
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_DELETE));
  ASSERT_TRUE(FeedResult(LS_FACE_DELETE_RESULT, Result(7, 1)));
  EXPECT_EQ(own.dwCustomFaceVer, 0u);
  EXPECT_EQ(Has(kOwnId, 7), 0u);
  ASSERT_EQ(host.rooms.size(), 1u);
  EXPECT_EQ(host.rooms[0], std::make_pair(DWORD(0), kOwnId));
  EXPECT_FALSE(link.linked);
  EXPECT_FALSE(queue.ConnectForFace(FACE_OP_DELETE)) << "no custom face left to delete";
}

// Both results are well formed, so they are accepted, but without an upload or delete under way
// they must not touch the version.
TEST_F(FaceQueueTest, ResultsNobodyWaitsForChangeNothing) {
  own.dwCustomFaceVer = 7;
  ASSERT_TRUE(FeedResult(LS_FACE_UPLOAD_RESULT, Result(8, 1)));
  ASSERT_TRUE(FeedResult(LS_FACE_DELETE_RESULT, Result(7, 1)));
  EXPECT_EQ(own.dwCustomFaceVer, 7u);
  EXPECT_TRUE(host.rooms.empty());
  EXPECT_TRUE(host.messages.empty());
}

// With the link down the call succeeds by remembering the operation; OnLink(0) sends it and clears
// it.
TEST_F(FaceQueueTest, OperationWaitsForTheLinkAndGoesWhenItComes) {
  own.dwCustomFaceVer = 7;
  link.linked = false;
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_DELETE));
  EXPECT_EQ(link.reconnects, 1);
  EXPECT_EQ(queue.PendingOperation(), FACE_OP_DELETE);
  EXPECT_FALSE(queue.ConnectForFace(FACE_OP_UPLOAD)) << "one operation at a time";
  link.linked = true;
  queue.OnLink(0);
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0].sub, LS_FACE_DELETE);
  EXPECT_EQ(queue.PendingOperation(), FACE_OP_NONE);
}

// Covers three failures: no link was made, the reconnect cannot start, and the reconnect starts
// but OnLink reports an error. The first two are refused at once with their own message.
TEST_F(FaceQueueTest, OperationThatCannotConnectSaysWhy) {
  own.dwCustomFaceVer = 7;
  link.linked = false;
  link.made = false;
  EXPECT_FALSE(queue.ConnectForFace(FACE_OP_DELETE));
  link.made = true;
  link.reconnectWorks = false;
  EXPECT_FALSE(queue.ConnectForFace(FACE_OP_DELETE));
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], std::string(kFaceDialogCaption) + ": " + kFaceNoConnection);
  EXPECT_EQ(host.messages[1], std::string(kFaceDialogCaption) + ": " + kFaceConnectFailed);
  EXPECT_EQ(queue.PendingOperation(), FACE_OP_NONE);
  link.reconnectWorks = true;
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_DELETE));
  queue.OnLink(10061);
  EXPECT_EQ(queue.PendingOperation(), FACE_OP_NONE) << "a failed link drops the operation";
}

// Reading the file is a later step than connecting, so the call still returns true and the failure
// shows only as a message.
TEST_F(FaceQueueTest, MissingUploadFileSaysSo) {
  host.haveUpload = false;
  ASSERT_TRUE(queue.ConnectForFace(FACE_OP_UPLOAD));
  EXPECT_TRUE(link.sent.empty());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], std::string(kFaceDialogCaption) + ": " + kFaceFileFailed);
  EXPECT_FALSE(queue.Uploading());
}

// Ten requests more than the queue holds are dropped. The user numbers differ, so the count is not
// kept down by repeats.
TEST_F(FaceQueueTest, QueueIsBounded) {
  for (int i = 0; i < kMaxQueuedFaces + 10; ++i) queue.RequestCustomFace(1, DWORD(100 + i));
  EXPECT_EQ(queue.QueuedFaces(), kMaxQueuedFaces);
  queue.RequestCustomFace(1, 0);
  EXPECT_EQ(queue.QueuedFaces(), kMaxQueuedFaces);
}

}  // namespace
