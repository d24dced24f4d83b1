#include "tools/peer/peer_config.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(PeerConfig, ReadsEveryEntry) {
  const char* text =
      "# the test service\n"
      "account alice secret 1001 2001 5 2 3 Club One the motto\n"
      "account bob pw 1002 2002 0 0 0 -\n"
      "type 1 10 Card games\n"
      "kind 2 10 200 6.0.1.2 35 Dove.exe Dou di zhu\n"
      "station 1 200 0 31 East hall\n"
      "server 3 200 900 31 9100 127.0.0.5 17 Room one\n"
      "portal http://portal.test/\n"
      "version 1\n"
      "task 8:00 9:30 4,12\n"
      "hostile bad-list-size\n";
  tagPeerConfig config;
  std::string error;
  ASSERT_TRUE(ParsePeerConfig(text, &config, &error)) << error;
  ASSERT_EQ(config.accounts.size(), 2u);
  EXPECT_EQ(config.accounts[0].name, "alice");
  EXPECT_EQ(config.accounts[0].password, "secret");
  EXPECT_EQ(config.accounts[0].userId, 1001u);
  EXPECT_EQ(config.accounts[0].gameId, 2001u);
  EXPECT_EQ(config.accounts[0].face, 5);
  EXPECT_EQ(config.accounts[0].memberOrder, 2);
  EXPECT_EQ(config.accounts[0].faceVersion, 3u);
  EXPECT_EQ(config.accounts[0].club, "Club");
  EXPECT_EQ(config.accounts[0].motto, "One the motto");
  EXPECT_EQ(config.accounts[1].motto, "");
  ASSERT_EQ(config.types.size(), 1u);
  EXPECT_STREQ(config.types[0].szTypeName, "Card games");
  ASSERT_EQ(config.kinds.size(), 1u);
  EXPECT_EQ(KindVersionWord(config.kinds[0]), 0x02010006u);
  EXPECT_STREQ(config.kinds[0].szProcessName, "Dove.exe");
  EXPECT_STREQ(config.kinds[0].szKindName, "Dou di zhu");
  EXPECT_EQ(config.stations[0].wStationID, 31);
  ASSERT_EQ(config.servers.size(), 1u);
  const BYTE expectAddr[4] = {127, 0, 0, 5};
  EXPECT_EQ(std::memcmp(&config.servers[0].dwServerAddr, expectAddr, 4), 0) << "address bytes in network order";
  EXPECT_EQ(config.servers[0].wServerPort, 9100);
  EXPECT_STREQ(config.servers[0].szServerName, "Room one");
  EXPECT_EQ(config.portal, "http://portal.test/");
  EXPECT_EQ(config.versionNotice, 1);
  ASSERT_EQ(config.tasks.size(), 1u);
  EXPECT_EQ(config.tasks[0].wEndHour, 9);
  EXPECT_EQ(config.tasks[0].wEndMinute, 30);
  EXPECT_EQ(config.tasks[0].wPropCount, 2);
  EXPECT_EQ(config.tasks[0].dwPropIndex[1], 12u);
  EXPECT_EQ(config.hostile, "bad-list-size");
}

TEST(PeerConfig, BadLinesAreNamed) {
  struct Case {
    const char* text;
    const char* line;
  } cases[] = {
      {"type 1 10 ok\ntype 1 70000 too big\n", "line 2"},
      {"kind 1 1 1 6.0.1 0 a.exe name\n", "line 1"},
      {"server 1 1 1 0 9100 not-an-address 0 name\n", "line 1"},
      {"type 1 1 " "0123456789012345678901234567890123\n", "line 1"},
      {"\n\nfrobnicate 1\n", "line 3"},
      {"task 25:00 9:00\n", "line 1"},
      {"account alice secret\n", "line 1"},
  };
  for (const Case& c : cases) {
    tagPeerConfig config;
    std::string error;
    EXPECT_FALSE(ParsePeerConfig(c.text, &config, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.line, 0), 0u) << error;
  }
}

}  // namespace
