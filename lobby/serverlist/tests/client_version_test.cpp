/*
 * Tests how an installed client's version is judged against the version in a kind record, and how
 * that verdict becomes a message for the player. The comparison runs over a table of version
 * pairs. The full check runs on fake program files that record each name asked for, so a test can
 * also tell whether a lookup took place.
 */
#include "lobby/serverlist/client_version.h"

#include <gtest/gtest.h>

#include <string>

#include "lobby/serverlist/tests/serverlist_fakes.h"

namespace {

// The file parts are DWORDs while the record holds single bytes, so a file part can be larger than
// the record is able to express.
struct VersionCase {
  DWORD file[4];
  BYTE kind[4];
  ClientVerdict verdict;
};

class ClientVersionTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ClientVersionTest, ComparesTheLowByteOfEachPart) {
  const VersionCase& c = GetParam();
  const tagListKind kind = MakeKind(1, 1, "k", "k.exe", c.kind[0], c.kind[1], c.kind[2], c.kind[3]);
  EXPECT_EQ(CompareClientVersion(c.file, kind), c.verdict);
}

// Only the low byte of a file part counts: 257 is 0x101 and matches 1, and 0x104 matches 4. In the
// last case 0x204 becomes 4 against 3, which forces a download. A difference in the fourth part
// alone merely offers the upgrade.
INSTANTIATE_TEST_SUITE_P(Versions, ClientVersionTest,
                         ::testing::Values(VersionCase{{1, 2, 3, 4}, {1, 2, 3, 4}, CLIENT_READY},
                                           VersionCase{{1, 2, 3, 4}, {1, 2, 3, 5}, CLIENT_UPGRADE_OFFERED},
                                           VersionCase{{1, 2, 3, 4}, {1, 2, 4, 4}, CLIENT_MUST_DOWNLOAD},
                                           VersionCase{{1, 2, 3, 4}, {1, 3, 3, 4}, CLIENT_MUST_DOWNLOAD},
                                           VersionCase{{1, 2, 3, 4}, {2, 2, 3, 4}, CLIENT_MUST_DOWNLOAD},
                                           VersionCase{{257, 2, 3, 4}, {1, 2, 3, 4}, CLIENT_READY},
                                           VersionCase{{1, 2, 3, 0x104}, {1, 2, 3, 4}, CLIENT_READY},
                                           VersionCase{{1, 2, 0x204, 9}, {1, 2, 3, 9}, CLIENT_MUST_DOWNLOAD}));

CListKind MakeKindEntry(const char* process, BYTE major, BYTE minor, BYTE build, BYTE revision) {
  return CListKind(nullptr, MakeKind(1, 7, "斗地主", process, major, minor, build, revision));
}

TEST(ClientCheck, MissingProgramOffersTheDownload) {
  CFakeProgramFiles files;
  const CListKind kind = MakeKindEntry("Dove.exe", 1, 2, 3, 4);
  const tagClientCheck check = CheckClientProgram(kind, files);
  EXPECT_EQ(check.verdict, CLIENT_NOT_INSTALLED);
  EXPECT_EQ(std::string(check.szMessage), "【斗地主】还没有安装，现在是否下载？");
  // Comparing the whole vector also checks that the name was asked for exactly once.
  EXPECT_EQ(files.asked, std::vector<std::string>{"Dove.exe"});
}

TEST(ClientCheck, HostileProgramNameIsNeverLookedUp) {
  CFakeProgramFiles files;
  // The fake does hold a file under this name, so the verdict can come only from the name being
  // refused before the lookup.
  files.Add("..\\Dove.exe", 1, 2, 3, 4);
  const CListKind kind = MakeKindEntry("..\\Dove.exe", 1, 2, 3, 4);
  EXPECT_EQ(CheckClientProgram(kind, files).verdict, CLIENT_NOT_INSTALLED);
  EXPECT_TRUE(files.asked.empty());
}

TEST(ClientCheck, MessagesCarryTheKindVersion) {
  CFakeProgramFiles files;
  files.Add("Dove.exe", 1, 2, 3, 4);
  // 5 against 4 in the last part is an offer; the next check differs in the third part and rules
  // out the old client.
  const tagClientCheck upgrade = CheckClientProgram(MakeKindEntry("Dove.exe", 1, 2, 3, 5), files);
  EXPECT_EQ(upgrade.verdict, CLIENT_UPGRADE_OFFERED);
  EXPECT_EQ(std::string(upgrade.szMessage), "【斗地主】已经更新为 1.2.3.5 版本，现在是否下载升级？");
  const tagClientCheck must = CheckClientProgram(MakeKindEntry("Dove.exe", 1, 2, 4, 4), files);
  EXPECT_EQ(must.verdict, CLIENT_MUST_DOWNLOAD);
  EXPECT_EQ(std::string(must.szMessage), "【斗地主】已经更新为 1.2.4.4 版本，你的版本不能继续使用，现在是否下载？");
  const tagClientCheck ready = CheckClientProgram(MakeKindEntry("Dove.exe", 1, 2, 3, 4), files);
  EXPECT_EQ(ready.verdict, CLIENT_READY);
  EXPECT_STREQ(ready.szMessage, "");
}

}  // namespace
