/*
 * Drives CLogonProtocol with hand-built message bodies and checks both its return value and what
 * reaches the page. The fixture's Read packs the command and passes the body on, and
 * CRecordingEvents logs each callback by name and copies its contents for the expectations. The
 * recorder also supplies the own user block, so a grant works on what the test or the previous
 * grant left there. Several tests send a series of messages to one protocol object and depend on
 * their order, because the task count and a partly received face last between messages.
 */
#include "lobby/logon/logon_protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/testing/byte_builder.h"
#include "wire/packet.h"

namespace {

// Copies whatever it is handed, so the expectations do not depend on pointers outliving the
// callback. A list callback replaces the records of the one before, while tasks and log entries
// pile up over the whole test.
class CRecordingEvents : public ILogonEvents {
 public:
  const tagOwnUserBlock& GetOwnUser() override { return own; }
  void OnLogonGrant(const tagOwnUserBlock& user, const char* portalText) override {
    log.push_back("grant");
    own = user;
    portal = portalText != nullptr ? portalText : "(none)";
  }
  void OnLogonError(const char* text) override { log.push_back(std::string("error:") + text); }
  void OnLogonFinish() override { log.push_back("finish"); }
  void OnOfflineTask(const tagOfflineTask& task) override {
    log.push_back("task");
    tasks.push_back(task);
  }
  void OnListTypes(const tagListType* r, int n) override {
    log.push_back("types");
    types.assign(r, r + n);
  }
  void OnListKinds(const tagListKind* r, int n) override {
    log.push_back("kinds");
    kinds.assign(r, r + n);
  }
  void OnListStations(const tagListStation* r, int n) override {
    log.push_back("stations");
    stations.assign(r, r + n);
  }
  void OnListServers(const tagListServer* r, int n) override {
    log.push_back("servers");
    servers.assign(r, r + n);
  }
  void OnListFinish() override { log.push_back("list-finish"); }
  void OnListOnlineFlag() override { log.push_back("online-flag"); }
  void OnVersionNotice(bool allowUse) override { log.push_back(allowUse ? "version:usable" : "version:blocked"); }
  void OnFaceReceived(DWORD userId, const BYTE* data, DWORD size) override {
    log.push_back("face:" + std::to_string(userId));
    face.assign(data, data + size);
  }
  void OnFaceUploadResult(const tagFaceResult& r) override {
    log.push_back("upload-result");
    result = r;
  }
  void OnFaceDeleteResult(const tagFaceResult& r) override {
    log.push_back("delete-result");
    result = r;
  }

  // Handed out by GetOwnUser and overwritten by each grant, so tests preset texts here to see
  // whether a grant keeps them.
  tagOwnUserBlock own{};
  std::string portal;
  std::vector<std::string> log;
  std::vector<tagOfflineTask> tasks;
  std::vector<tagListType> types;
  std::vector<tagListKind> kinds;
  std::vector<tagListStation> stations;
  std::vector<tagListServer> servers;
  std::vector<BYTE> face;
  // Shared by the upload and delete results; only the log tells which of the two came.
  tagFaceResult result{};
};

class LogonProtocol : public ::testing::Test {
 protected:
  // An empty body is passed as a null pointer, so the cases of size 0 also cover null data.
  bool Read(WORD main, WORD sub, const CBytes& body) {
    return protocol.OnHallSocketRead(wire::PackCommand(main, sub), body.size() ? body.data() : nullptr, body.size());
  }

  // Must stay declared before protocol, which is constructed with a reference to it.
  CRecordingEvents events;
  CLogonProtocol protocol{events};
};

// Sizes checked on receipt, with what each must give and whether anything reaches the page.
struct SizeCase {
  WORD main, sub, size;
  bool accepted;
  bool delivers;
};

class LogonSizes : public LogonProtocol, public ::testing::WithParamInterface<SizeCase> {};

// Only the size and the command differ between cases. A case can be accepted and still deliver
// nothing, as with an unknown command or an empty list, so the two results are checked separately.
TEST_P(LogonSizes, SizeDecidesAcceptanceAndDelivery) {
  const SizeCase& c = GetParam();
  CBytes body(c.size);
  EXPECT_EQ(Read(c.main, c.sub, body), c.accepted);
  EXPECT_EQ(!events.log.empty(), c.delivers) << (events.log.empty() ? "" : events.log[0]);
}

// The sizes lie on and around each record size. List bodies must be whole multiples: for the
// 36-byte type record 35 is refused, 72 gives two records, and 0 is accepted without a callback.
// An offline task must be exactly 168 bytes, while a version notice or a grant has only a minimum.
// Face results of a wrong size are accepted but not delivered, unlike the other fixed records, and
// in the face group 100, 104 and 105 are refused while 106 is accepted silently.
INSTANTIATE_TEST_SUITE_P(
    Table, LogonSizes,
    ::testing::Values(
        SizeCase{1, 100, 19, false, false}, SizeCase{1, 100, 20, true, true}, SizeCase{1, 101, 3, false, false},
        SizeCase{1, 101, 4, true, true}, SizeCase{1, 102, 0, true, true}, SizeCase{1, 102, 9, true, true},
        SizeCase{1, 103, 167, false, false}, SizeCase{1, 103, 169, false, false}, SizeCase{1, 103, 168, true, true},
        SizeCase{1, 1, 92, true, false}, SizeCase{1, 104, 0, true, false}, SizeCase{2, 100, 35, false, false},
        SizeCase{2, 100, 72, true, true}, SizeCase{2, 100, 0, true, false}, SizeCase{2, 101, 100, false, false},
        SizeCase{2, 101, 160, true, true}, SizeCase{2, 102, 41, false, false}, SizeCase{2, 102, 40, true, true},
        SizeCase{2, 103, 51, false, false}, SizeCase{2, 103, 104, true, true}, SizeCase{2, 104, 3, true, true},
        SizeCase{2, 105, 1, true, true}, SizeCase{2, 106, 7, true, false}, SizeCase{3, 100, 1, false, false},
        SizeCase{3, 100, 2, true, true}, SizeCase{3, 101, 0, true, false}, SizeCase{4, 100, 8, false, false},
        SizeCase{4, 101, 11, false, false}, SizeCase{4, 102, 135, true, false}, SizeCase{4, 103, 137, true, false},
        SizeCase{4, 102, 136, true, true}, SizeCase{4, 103, 136, true, true}, SizeCase{4, 104, 8, false, false},
        SizeCase{4, 105, 0, false, false}, SizeCase{4, 106, 5, true, false}, SizeCase{9, 1, 10, true, false},
        SizeCase{0, 0, 0, true, false}, SizeCase{2, 100, 8177, false, false}));

// With no blocks behind the 20 bytes only the numbers may change. The two texts set beforehand
// must come back through the block the grant starts from.
TEST_F(LogonProtocol, GrantOfTwentyBytesFillsNumbersAndKeepsTexts) {
  std::strcpy(events.own.szAccount, "old-account");
  std::strcpy(events.own.szMotto, "old-motto");
  CBytes grant;
  grant.U16(0, 12).U8(2, 1).U8(3, 3).U32(4, 1001).U32(8, 2002).U32(12, 3003).U32(16, 7);
  ASSERT_TRUE(Read(1, 100, grant));
  EXPECT_EQ(events.own.wFaceID, 12);
  EXPECT_EQ(events.own.cbGender, 1);
  EXPECT_EQ(events.own.cbMemberOrder, 3);
  EXPECT_EQ(events.own.dwUserID, 1001u);
  EXPECT_EQ(events.own.dwGameID, 2002u);
  EXPECT_EQ(events.own.dwExperience, 3003u);
  EXPECT_EQ(events.own.dwCustomFaceVer, 7u);
  EXPECT_STREQ(events.own.szAccount, "old-account");
  EXPECT_STREQ(events.own.szMotto, "old-motto");
  EXPECT_EQ(events.portal, "(none)");
}

// Two texts fill their fields to the last byte: 32 digits and a NUL in szPassword[33], 49
// characters and a NUL in szRemark[50]. The unknown type 77 stands before the web address, so the
// address arriving proves that the walk steps over such a block instead of stopping there.
TEST_F(LogonProtocol, GrantBlocksFillTheirFields) {
  CBytes grant(20);
  grant.U32(4, 55)
      .TextBlock(3, "player")
      .TextBlock(4, "9098b617171e5464c43a69093fed6963")
      .TextBlock(9, "motto")
      .TextBlock(11, std::string(49, 'r'))
      .TextBlock(301, "club")
      .TextBlock(77, "unknown type, skipped")
      .TextBlock(1001, "http://portal.test/");
  ASSERT_TRUE(Read(1, 100, grant));
  EXPECT_STREQ(events.own.szAccount, "player");
  EXPECT_STREQ(events.own.szPassword, "9098b617171e5464c43a69093fed6963");
  EXPECT_STREQ(events.own.szMotto, "motto");
  EXPECT_EQ(std::string(events.own.szRemark), std::string(49, 'r'));
  EXPECT_STREQ(events.own.szClubName, "club");
  EXPECT_EQ(events.portal, "http://portal.test/");
}

// The three grants build on each other, since the recorder stores every result. The name is "kept"
// after the first, 31 letters after the second, and the third must replace all 31 with "abcde".
TEST_F(LogonProtocol, GrantNameBlockLimits) {
  std::strcpy(events.own.szAccount, "kept");
  CBytes tooLong(20);
  tooLong.TextBlock(3, std::string(32, 'n'));  // 33 bytes with the NUL
  ASSERT_TRUE(Read(1, 100, tooLong));
  EXPECT_STREQ(events.own.szAccount, "kept");

  CBytes exact(20);
  exact.Block(3, std::string(32, 'n'));  // 32 bytes without a NUL: the last is given up
  ASSERT_TRUE(Read(1, 100, exact));
  EXPECT_EQ(std::string(events.own.szAccount), std::string(31, 'n'));

  CBytes shortNoNul(20);
  shortNoNul.Block(3, "abcde");  // no NUL: nothing of the longer old name may show behind it
  ASSERT_TRUE(Read(1, 100, shortNoNul));
  EXPECT_STREQ(events.own.szAccount, "abcde");
}

// The damaged block ends the walk but does not make the message malformed: the grant is accepted,
// the name read before it stays, and the motto remains empty as it was at the start.
TEST_F(LogonProtocol, GrantBlockRunningPastTheEndEndsTheWalk) {
  CBytes grant(20);
  grant.TextBlock(3, "first");
  const std::size_t at = grant.size();
  grant.U16(at, 40).U16(at + 2, 9).Text(at + 4, "cut");  // says 40 bytes, has 3
  ASSERT_TRUE(Read(1, 100, grant));
  EXPECT_STREQ(events.own.szAccount, "first");
  EXPECT_STREQ(events.own.szMotto, "");
}

// The first address has 15 + 40 characters and is cut to 31, that is 15 + 16, leaving one byte of
// the 32 for the NUL. The fourth block is built with an explicit length of 19, because the literal
// alone would end at its inner NUL and lose the tail being tested.
TEST_F(LogonProtocol, GrantPortalKeepsThirtyOneCharactersOfAWebAddressOnly) {
  struct Case {
    std::string block;
    std::string portal;
  } cases[] = {
      {std::string("https://a.test/") + std::string(40, 'p'), std::string("https://a.test/") + std::string(16, 'p')},
      {"javascript:alert(1)", "(none)"},
      {"file:///c:/x.exe", "(none)"},
      {std::string("http://x.test/\0tail", 19), "http://x.test/"},
      {"", "(none)"},
  };
  // The recorder sets portal on every grant, so "(none)" cannot be left over from the case before.
  for (const Case& c : cases) {
    CBytes grant(20);
    grant.Block(1001, c.block);
    ASSERT_TRUE(Read(1, 100, grant));
    EXPECT_EQ(events.portal, c.portal) << c.block;
  }
}

// The last byte of the body is where the NUL belongs: the 13 bytes of "bad password" with its NUL
// stay whole, while "abcd" loses its d. A body of just the 4 code bytes is valid and gives an
// empty text. The code itself, 9 in the first message, has no effect on the result.
TEST_F(LogonProtocol, ErrorTextEndsAtTheLastByte) {
  CBytes withNul(4);
  withNul.U32(0, 9).Text(4, std::string("bad password\0", 13));
  ASSERT_TRUE(Read(1, 101, withNul));
  CBytes withoutNul(4);
  withoutNul.Text(4, "abcd");
  ASSERT_TRUE(Read(1, 101, withoutNul));
  CBytes empty(4);
  ASSERT_TRUE(Read(1, 101, empty));
  EXPECT_EQ(events.log, (std::vector<std::string>{"error:bad password", "error:abc", "error:"}));
}

// The text is five characters of two bytes each. Giving up byte 10 alone would leave the first
// half of the fifth character, so 8 bytes are expected; with the NUL added as byte 11 all 10
// remain.
TEST_F(LogonProtocol, UnterminatedErrorTextShowsWholeCharactersOnly) {
  // "帐号不存在" without its NUL: its last byte would be the NUL, so the last character goes whole.
  const std::string text = "\xD5\xCA\xBA\xC5\xB2\xBB\xB4\xE6\xD4\xDA";
  CBytes withoutNul(4);
  withoutNul.Text(4, text);
  ASSERT_TRUE(Read(1, 101, withoutNul));
  CBytes withNul(4);
  withNul.Text(4, text + std::string(1, '\0'));
  ASSERT_TRUE(Read(1, 101, withNul));
  EXPECT_EQ(events.log, (std::vector<std::string>{"error:" + text.substr(0, 8), "error:" + text}));
}

TEST_F(LogonProtocol, OfflineTaskIsCopiedAndCapped) {
  CBytes task(168);
  // The last slot is written at 12 + 38 * 4 = 164 and ends at byte 168, so the value 99 shows that
  // the whole record is copied although wPropCount is 2.
  task.U16(0, 8).U16(2, 0).U16(4, 9).U16(6, 30).U16(8, 2).U32(12, 4).U32(16, 12).U32(12 + 38 * 4, 99);
  ASSERT_TRUE(Read(1, 103, task));
  ASSERT_EQ(events.tasks.size(), 1u);
  EXPECT_EQ(events.tasks[0].wStartHour, 8);
  EXPECT_EQ(events.tasks[0].wEndMinute, 30);
  EXPECT_EQ(events.tasks[0].wPropCount, 2);
  EXPECT_EQ(events.tasks[0].dwPropIndex[0], 4u);
  EXPECT_EQ(events.tasks[0].dwPropIndex[1], 12u);
  EXPECT_EQ(events.tasks[0].dwPropIndex[38], 99u);

  // One task is already in, and these 73 make 74 in all. The 10 beyond the limit must still return
  // true, because too many tasks are ignored and not treated as malformed.
  for (int i = 1; i < LS_MAX_OFFLINE_TASKS + 10; ++i) EXPECT_TRUE(Read(1, 103, task));
  EXPECT_EQ(events.tasks.size(), std::size_t(LS_MAX_OFFLINE_TASKS));
  protocol.BeginLogon();
  ASSERT_TRUE(Read(1, 103, task));
  EXPECT_EQ(events.tasks.size(), std::size_t(LS_MAX_OFFLINE_TASKS) + 1) << "a new logon takes tasks again";
}

// Covers each list with values placed by byte offset, so a record whose layout shifts fails here.
// Full-length names come without a NUL and must be shortened inside their own field.
TEST_F(LogonProtocol, ListRecordsAreReadAtTheirOffsetsAndNamesTerminated) {
  CBytes types;
  // The second record starts at byte 36. Its name takes all 32 bytes, so the last one gives way to
  // the NUL and 31 remain.
  types.U16(0, 1).U16(2, 10).Text(4, "cards").U16(36, 2).U16(38, 11).Text(40, std::string(32, 'T'));
  ASSERT_TRUE(Read(2, 100, types));
  ASSERT_EQ(events.types.size(), 2u);
  EXPECT_EQ(events.types[0].wTypeID, 10);
  EXPECT_STREQ(events.types[0].szTypeName, "cards");
  EXPECT_EQ(events.types[1].wSortID, 2);
  EXPECT_EQ(std::string(events.types[1].szTypeName), std::string(31, 'T'));

  CBytes kinds;
  for (int i = 0; i < 2; ++i) {
    const std::size_t b = std::size_t(i) * 80;
    kinds.U16(b, 5 + i).U16(b + 2, 10).U16(b + 4, 200 + i).U8(b + 8, 1).U8(b + 9, 2).U8(b + 10, 3).U8(b + 11, 4);
    // The process name of the first record runs up to byte 80, where the second record begins. The
    // NUL must therefore replace byte 79 and not be put behind the name.
    kinds.U32(b + 12, 321).Text(b + 16, "Game" + std::to_string(i)).Text(b + 48, std::string(32, 'x'));
  }
  ASSERT_TRUE(Read(2, 101, kinds));
  ASSERT_EQ(events.kinds.size(), 2u);
  EXPECT_EQ(events.kinds[1].wKindID, 201);
  // The major version is the low byte, so 1, 2, 3, 4 in wire order read as 0x04030201.
  EXPECT_EQ(KindVersionWord(events.kinds[0]), 0x04030201u);
  EXPECT_EQ(events.kinds[0].dwOnLineCount, 321u);
  EXPECT_STREQ(events.kinds[1].szKindName, "Game1");
  EXPECT_EQ(std::string(events.kinds[0].szProcessName), std::string(31, 'x'));

  CBytes stations(40);
  stations.U16(0, 1).U16(2, 200).U16(4, 0).U16(6, 31).Text(8, "east");
  ASSERT_TRUE(Read(2, 102, stations));
  ASSERT_EQ(events.stations.size(), 1u);
  EXPECT_EQ(events.stations[0].wKindID, 200);
  EXPECT_EQ(events.stations[0].wStationID, 31);
  EXPECT_STREQ(events.stations[0].szStationName, "east");

  CBytes servers(52);
  servers.U16(0, 3).U16(2, 200).U16(4, 900).U16(6, 31).U16(8, 9100).U32(12, 0x0100007F).U32(16, 17).Text(20, "room");
  ASSERT_TRUE(Read(2, 103, servers));
  ASSERT_EQ(events.servers.size(), 1u);
  EXPECT_EQ(events.servers[0].wServerID, 900);
  EXPECT_EQ(events.servers[0].wStationID, 31);
  EXPECT_EQ(events.servers[0].wServerPort, 9100);
  EXPECT_EQ(events.servers[0].dwServerAddr, 0x0100007Fu);
  EXPECT_EQ(events.servers[0].dwOnLineCount, 17u);
  EXPECT_STREQ(events.servers[0].szServerName, "room");
}

// The first byte is set to the opposite of the second in the first two notices, so reading the
// wrong one would swap the results. The third body is a byte too long yet accepted, and its value
// 2 counts as blocked because only 1 allows use.
TEST_F(LogonProtocol, VersionNoticeReadsTheSecondByte) {
  CBytes usable(2);
  usable.U8(0, 0).U8(1, 1);
  CBytes blocked(2);
  blocked.U8(0, 1).U8(1, 0);
  CBytes other(3);
  other.U8(1, 2);
  ASSERT_TRUE(Read(3, 100, usable));
  ASSERT_TRUE(Read(3, 100, blocked));
  ASSERT_TRUE(Read(3, 100, other));
  EXPECT_EQ(events.log, (std::vector<std::string>{"version:usable", "version:blocked", "version:blocked"}));
}

// Builds a 4/101 body: the 12-byte head with total, chunk size and user, then the bytes. The chunk
// size is taken from the text, so a test that needs a disagreeing one patches offset 4 afterwards.
CBytes FaceChunk(DWORD total, DWORD user, const std::string& bytes) {
  CBytes chunk;
  chunk.U32(0, total).U32(4, DWORD(bytes.size())).U32(8, user).Text(12, bytes);
  // Fixes the body at head plus bytes, which is 12 for an empty chunk.
  chunk.bytes().resize(12 + bytes.size());
  return chunk;
}

// The pieces of 4, 0 and 6 bytes add up to the total of 10. An empty chunk in the middle is
// accepted and changes nothing, the face is delivered only when the total is reached, and the
// count then returns to 0.
TEST_F(LogonProtocol, FaceChunksAreJoinedInArrivalOrder) {
  protocol.ExpectFace(70);
  ASSERT_TRUE(Read(4, 101, FaceChunk(10, 70, "abcd")));
  EXPECT_TRUE(events.log.empty());
  EXPECT_EQ(protocol.FaceBytesReceived(), 4u);
  ASSERT_TRUE(Read(4, 101, FaceChunk(10, 70, "")));
  ASSERT_TRUE(Read(4, 101, FaceChunk(10, 70, "efghij")));
  EXPECT_EQ(events.log, (std::vector<std::string>{"face:70"}));
  EXPECT_EQ(std::string(events.face.begin(), events.face.end()), "abcdefghij");
  EXPECT_EQ(protocol.FaceBytesReceived(), 0u);
}

// Each bad chunk breaks one rule while 4 of 10 bytes are held: 4 + 7 exceeds 10, the total or the
// user differs from the first chunk's, or the head says 3 bytes where 2 follow. No expected user
// is set here, so user 71 is refused only because the face under way belongs to 70.
TEST_F(LogonProtocol, FaceChunksThatDoNotFitAreRefusedWithNothingChanged) {
  ASSERT_TRUE(Read(4, 101, FaceChunk(10, 70, "abcd")));
  struct Case {
    const char* what;
    CBytes chunk;
  } cases[] = {
      {"runs past the total", FaceChunk(10, 70, "1234567")},
      {"another total", FaceChunk(11, 70, "12")},
      {"another user", FaceChunk(10, 71, "12")},
      {"size field disagrees", CBytes(FaceChunk(10, 70, "12")).U32(4, 3)},
  };
  for (Case& c : cases) {
    EXPECT_FALSE(Read(4, 101, c.chunk)) << c.what;
    EXPECT_EQ(protocol.FaceBytesReceived(), 4u) << c.what;
  }
  // The right remainder must still complete the face, which shows that the refusals left the
  // buffer and the total alone as well as the count.
  ASSERT_TRUE(Read(4, 101, FaceChunk(10, 70, "efghij")));
  EXPECT_EQ(std::string(events.face.begin(), events.face.end()), "abcdefghij");
}

// A refused first chunk starts no transfer, so the next one is judged as a first chunk again. The
// limit itself, 524288 bytes, is accepted and one byte more is not.
TEST_F(LogonProtocol, FaceFirstChunkChecks) {
  EXPECT_FALSE(Read(4, 101, FaceChunk(LS_FACE_MAX_SIZE + 1, 70, "ab"))) << "larger than any face";
  EXPECT_FALSE(Read(4, 101, FaceChunk(0, 70, ""))) << "empty face";
  protocol.ExpectFace(80);
  EXPECT_FALSE(Read(4, 101, FaceChunk(4, 70, "ab"))) << "not the user asked for";
  EXPECT_TRUE(Read(4, 101, FaceChunk(LS_FACE_MAX_SIZE, 80, "ab")));
  EXPECT_EQ(protocol.FaceBytesReceived(), 2u);
  EXPECT_TRUE(events.log.empty());
}

// The second chunk has another user and another total, so it would be refused if anything of the
// first transfer remained. Its 2 bytes are the whole face and are delivered at once.
TEST_F(LogonProtocol, ResetFaceDropsAPartialFile) {
  ASSERT_TRUE(Read(4, 101, FaceChunk(6, 70, "abc")));
  protocol.ResetFace();
  EXPECT_EQ(protocol.FaceBytesReceived(), 0u);
  ASSERT_TRUE(Read(4, 101, FaceChunk(2, 71, "xy")));
  EXPECT_EQ(events.log, (std::vector<std::string>{"face:71"}));
  EXPECT_EQ(std::string(events.face.begin(), events.face.end()), "xy");
}

// The text fills all 128 bytes, so its last byte becomes the NUL and 127 remain. The face version
// directly behind it must still read 9, which it would not if the NUL landed one byte further. The
// same body then goes through 4/103, which must reach the other callback.
TEST_F(LogonProtocol, FaceResultTextIsTerminated) {
  CBytes result(136);
  result.Text(0, std::string(128, 'z')).U32(128, 9).U32(132, 1);
  ASSERT_TRUE(Read(4, 102, result));
  EXPECT_EQ(std::string(events.result.szText), std::string(127, 'z'));
  EXPECT_EQ(events.result.dwFaceVer, 9u);
  EXPECT_EQ(events.result.dwSuccess, 1u);
  ASSERT_TRUE(Read(4, 103, result));
  EXPECT_EQ(events.log, (std::vector<std::string>{"upload-result", "delete-result"}));
}

}  // namespace
