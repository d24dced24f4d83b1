/*
 * Feeds configuration text to ParsePeerConfig and compares the records it fills, or the error it
 * gives, with what each line should mean. The text holds one entry a line, led by a keyword;
 * entries about a room name it by port and are refused when no room has that port. Accepted texts
 * are checked field by field, refused ones mostly through tables of small broken texts, each
 * parsed into a config of its own. The last test loads the demo configuration from its file and
 * checks that its rooms, servers and users agree with each other.
 */
#include "tools/peer/peer_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "wire/user_records.h"

namespace {

TEST(PeerConfig, ReadsEveryEntry) {
  // One entry of nearly every kind, with a comment line first that must add nothing. Numbers
  // differ within most entries so that two swapped fields show up.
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
  // An ASSERT, not an EXPECT, because the lines below index into the vector.
  ASSERT_EQ(config.accounts.size(), 2u);
  EXPECT_EQ(config.accounts[0].name, "alice");
  EXPECT_EQ(config.accounts[0].password, "secret");
  EXPECT_EQ(config.accounts[0].userId, 1001u);
  EXPECT_EQ(config.accounts[0].gameId, 2001u);
  EXPECT_EQ(config.accounts[0].face, 5);
  EXPECT_EQ(config.accounts[0].memberOrder, 2);
  EXPECT_EQ(config.accounts[0].faceVersion, 3u);
  // The club is a single word and the motto takes the rest of the line, so "Club One the motto"
  // splits after "Club".
  EXPECT_EQ(config.accounts[0].club, "Club");
  EXPECT_EQ(config.accounts[0].motto, "One the motto");
  // bob's line ends at the "-", which leaves the motto empty and is still a valid account.
  EXPECT_EQ(config.accounts[1].motto, "");
  ASSERT_EQ(config.types.size(), 1u);
  EXPECT_STREQ(config.types[0].szTypeName, "Card games");
  ASSERT_EQ(config.kinds.size(), 1u);
  EXPECT_EQ(KindVersionWord(config.kinds[0]), 0x02010006u);
  EXPECT_STREQ(config.kinds[0].szProcessName, "Dove.exe");
  EXPECT_STREQ(config.kinds[0].szKindName, "Dou di zhu");
  // The station's own number is the fourth on its line, after 1, 200 and 0.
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
  // The count comes from the comma-separated list: "4,12" gives two entries, with 12 at index 1.
  EXPECT_EQ(config.tasks[0].wPropCount, 2);
  EXPECT_EQ(config.tasks[0].dwPropIndex[1], 12u);
  EXPECT_EQ(config.hostile, "bad-list-size");
}

// The broken lines cover a number past 16 bits (70000), a version of three parts, a bad address, a
// name of 34 characters, an unknown keyword, hour 25 and an account cut short.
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
    // rfind with position 0 can match only at the start, so this is a prefix test: the line number
    // has to lead the message.
    EXPECT_EQ(error.rfind(c.line, 0), 0u) << error;
  }
}

}  // namespace

namespace {

TEST(PeerConfig, ReadsRoomEntries) {
  // The room line reads port, kind, server, tables, chairs, server type, hide and config value.
  // Every other line here repeats the port 9300 to say which room it adds to.
  const char* text =
      "room 9300 200 900 10 4 2 1 77\n"
      "roomuser 9300 3001 4001 7 1 2 16 3 1 5 -40 9 8 7 6 carl the third\n"
      "roomlock 9300 2 sesame\n"
      "roomstep 9300 send 101 100 01000000\n"
      "roomhostile 9300 long-chat\n"
      "roomgifts 9300 1\n"
      "roommaster 9300 1001 8192\n";
  tagPeerConfig config;
  std::string error;
  ASSERT_TRUE(ParsePeerConfig(text, &config, &error)) << error;
  tagPeerRoom* room = FindPeerRoom(&config, 9300);
  // Must stop the test on failure, as everything below reads through the pointer.
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->kindId, 200);
  EXPECT_EQ(room->serverId, 900);
  EXPECT_EQ(room->tables, 10);
  EXPECT_EQ(room->chairs, 4);
  EXPECT_EQ(room->serverType, 2);
  EXPECT_EQ(room->hide, 1);
  EXPECT_EQ(room->configValue, 77u);
  ASSERT_EQ(room->users.size(), 1u);
  const tagPeerRoomUser& u = room->users[0];
  EXPECT_EQ(u.userId, 3001u);
  EXPECT_EQ(u.gameId, 4001u);
  EXPECT_EQ(u.face, 7);
  EXPECT_EQ(u.sex, 1);
  EXPECT_EQ(u.memberOrder, 2);
  EXPECT_EQ(u.adminBits, 16u);
  EXPECT_EQ(u.table, 3);
  EXPECT_EQ(u.chair, 1);
  EXPECT_EQ(u.status, 5);
  // Points are signed, unlike the ids. The 9, 8 and 7 that follow them on the line are not checked
  // here; escapes is the 6 after those.
  EXPECT_EQ(u.points, -40);
  EXPECT_EQ(u.escapes, 6);
  // The name comes last because it takes the rest of the line, spaces included.
  EXPECT_EQ(u.name, "carl the third");
  ASSERT_EQ(room->locks.size(), 1u);
  EXPECT_EQ(room->locks[0].password, "sesame");
  // A step is kept as the text after the port, not split into its parts.
  EXPECT_EQ(room->script, std::vector<std::string>{"send 101 100 01000000"});
  EXPECT_EQ(room->hostile, "long-chat");
  EXPECT_TRUE(room->gifts);
  ASSERT_EQ(room->masters.size(), 1u);
  EXPECT_EQ(room->masters[0], (std::pair<DWORD, DWORD>{1001, 8192}));
  EXPECT_EQ(FindPeerRoom(&config, 9301), nullptr);
  // A gift switch other than 0 or 1, or a master line without its bits, is refused.
  EXPECT_FALSE(ParsePeerConfig("room 9300 200 900 10 4 2 1 77\nroomgifts 9300 yes\n", &config, &error));
  // This parse and the one before it reuse `config`, in which `room` was looked up, so nothing may
  // be read through `room` or `u` after them.
  EXPECT_FALSE(ParsePeerConfig("room 9300 200 900 10 4 2 1 77\nroommaster 9300 1001\n", &config, &error));
}

TEST(PeerConfig, RefusesBadRoomEntries) {
  // Apart from the entries that test the room line itself or a missing room, each text opens with
  // a good room line, so the refusal has to come from the second line. The last roomuser case has
  // "zero" where the number of escapes belongs, and the lock password is 33 characters long.
  const std::string cases[] = {
      "room 9300 200 900 10 4 2 1\n",                                     // no config value
      "room 0 200 900 10 4 2 1 0\n",                                      // no port
      "room 9300 200 900 10 4 2 1 0\nroom 9300 1 1 1 1 1 0 0\n",          // port twice
      "roomuser 9300 1 1 1 1 0 0 0 0 1 0 0 0 0 0 x\n",                    // no such room
      "room 9300 200 900 10 4 2 1 0\nroomuser 9300 1 1 1 1 0 0 0 0 7 0 0 0 0 0 x\n",  // status 7
      "room 9300 200 900 10 4 2 1 0\nroomuser 9300 1 1 1 1 0 0 0 0 1 0 0 0 0 zero x\n",
      "room 9300 200 900 10 4 2 1 0\nroomlock 9300 1 " + std::string(33, 'p') + "\n",
      "room 9300 200 900 10 4 2 1 0\nroomscript 9300 /nonexistent/script\n",
      "room 9300 200 900 10 4 2 1 0\nroomthing 9300 x\n",
  };
  for (const std::string& text : cases) {
    tagPeerConfig config;
    std::string error;
    EXPECT_FALSE(ParsePeerConfig(text, &config, &error)) << text;
    // Only that a reason is given is checked here, not which line it names.
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(PeerConfig, ReadsRoomGames) {
  tagPeerConfig config;
  std::string error;
  // Options are name=number pairs after the game's name. The second room gives none and so shows
  // the defaults.
  ASSERT_TRUE(ParsePeerConfig("room 9300 101 900 10 3 1 0 0\nroomgame 9300 ddz seed=42 base=5 think=0 deal=10 pause=20\n"
                              "room 9301 101 901 10 3 1 0 0\nroomgame 9301 ddz\n",
                              &config, &error))
      << error;
  const tagPeerRoom* room = FindPeerRoom(&config, 9300);
  EXPECT_EQ(room->game, "ddz");
  EXPECT_TRUE(room->seedSet);
  EXPECT_EQ(room->seed, 42u);
  EXPECT_EQ(room->baseScore, 5);
  // A given 0 is kept and not taken for "unset": the room without the option gets 800.
  EXPECT_EQ(room->thinkMs, 0u);
  EXPECT_EQ(room->dealMs, 10u);
  EXPECT_EQ(room->pauseMs, 20u);
  const tagPeerRoom* plain = FindPeerRoom(&config, 9301);
  // Whether a seed was given is kept apart from its value, so seed=0 can be told from no seed.
  EXPECT_FALSE(plain->seedSet);
  EXPECT_EQ(plain->baseScore, 1);
  EXPECT_EQ(plain->thinkMs, 800u);
  // Ferrundo: four chairs.
  tagPeerConfig ferConfig;
  ASSERT_TRUE(ParsePeerConfig("room 9302 103 902 10 4 1 0 0\nroomgame 9302 fer seed=9 base=3 think=50 pause=0\n",
                              &ferConfig, &error))
      << error;
  const tagPeerRoom* fer = FindPeerRoom(&ferConfig, 9302);
  ASSERT_NE(fer, nullptr);
  EXPECT_EQ(fer->game, "fer");
  EXPECT_EQ(fer->seed, 9u);
  EXPECT_EQ(fer->baseScore, 3);
  EXPECT_EQ(fer->thinkMs, 50u);
  EXPECT_EQ(fer->pauseMs, 0u);
  // The mahjong tables: four chairs, the clients' opening and Kestova's fixed turn clock.
  tagPeerConfig mjConfig;
  ASSERT_TRUE(ParsePeerConfig("room 9303 201 903 10 4 1 0 0\nroomgame 9303 kmj open=3000 turn=2\n"
                              "room 9304 202 904 10 4 1 0 0\nroomgame 9304 bmj\n",
                              &mjConfig, &error))
      << error;
  // The units differ: open is in milliseconds, so 3000 is three seconds, while turn is in whole
  // seconds.
  EXPECT_EQ(FindPeerRoom(&mjConfig, 9303)->openMs, 3000u);
  EXPECT_EQ(FindPeerRoom(&mjConfig, 9303)->turnSeconds, 2u);
  EXPECT_EQ(FindPeerRoom(&mjConfig, 9304)->game, "bmj");
  // 0 stands for no turn option. It stays unambiguous because an explicit turn=0 is refused, as
  // the list of bad texts below checks.
  EXPECT_EQ(FindPeerRoom(&mjConfig, 9304)->turnSeconds, 0u);
  // Quivane: four chairs, boards of a number of pairs.
  tagPeerConfig tileConfig;
  // Port 9303 can be used again because this text goes into its own config; a second room on the
  // same port in one text is refused.
  ASSERT_TRUE(ParsePeerConfig("room 9303 301 903 10 4 1 0 0\nroomgame 9303 tile seed=4 think=300 pairs=12\n",
                              &tileConfig, &error))
      << error;
  const tagPeerRoom* tile = FindPeerRoom(&tileConfig, 9303);
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->game, "tile");
  EXPECT_EQ(tile->thinkMs, 300u);
  EXPECT_EQ(tile->pairs, 12u);
  const std::string bad[] = {
      "room 9300 201 900 10 3 1 0 0\nroomgame 9300 kmj\n",          // mahjong needs 4 chairs
      "room 9300 201 900 10 4 1 0 0\nroomgame 9300 kmj turn=0\n",   // no turn clock
      "room 9300 201 900 10 4 1 0 0\nroomgame 9300 dmj turn=100\n", // past what the clock shows
      "room 9300 301 900 10 3 1 0 0\nroomgame 9300 tile\n",         // Quivane needs 4 chairs
      "room 9300 301 900 10 4 1 0 0\nroomgame 9300 tile pairs=106\n",  // more than a board holds
      "room 9300 101 900 10 4 1 0 0\nroomgame 9300 ddz\n",          // Doudizhu needs 3 chairs
      "room 9300 103 900 10 3 1 0 0\nroomgame 9300 fer\n",          // Ferrundo needs 4 chairs
      "room 9300 103 900 10 4 1 0 0\nroomgame 9300 fer base=0\n",
      "room 9300 101 900 10 3 1 0 0\nroomgame 9300 chess\n",        // no such game
      "room 9300 101 900 10 3 1 0 0\nroomgame 9300 ddz seed\n",     // not name=number
      "room 9300 101 900 10 3 1 0 0\nroomgame 9300 ddz base=0\n",   // a base score of nothing
      "room 9300 101 900 10 3 1 0 0\nroomgame 9300 ddz speed=3\n",  // unknown option
      "room 9300 101 900 10 3 1 0 0\nroomgame 9300 ddz think=-1\n",
      "roomgame 9300 ddz\n",                                         // no room
  };
  for (const std::string& text : bad) {
    // A new config for each text matters: nearly all of them define room 9300, and a port already
    // taken would be refused for that instead of for the fault under test.
    tagPeerConfig c;
    std::string why;
    EXPECT_FALSE(ParsePeerConfig(text, &c, &why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

}  // namespace

// The demo configuration served by the play script: every room server belongs to a listed
// server of the same kind, and its users sit in real chairs, one user a chair.
TEST(PeerConfig, DemoRoomsAreConsistent) {
  tagPeerConfig config;
  std::string error;
  ASSERT_TRUE(LoadPeerConfig(DEMO_CONFIG, &config, &error)) << error;
  ASSERT_GE(config.rooms.size(), 2u);
  for (const tagPeerRoom& room : config.rooms) {
    bool listed = false;
    // Port, server id and kind must all match on the same server entry; a port from one and an id
    // from another do not count.
    for (const tagListServer& server : config.servers)
      listed |= server.wServerPort == room.port && server.wServerID == room.serverId && server.wKindID == room.kindId;
    EXPECT_TRUE(listed) << "room " << room.port;
    // Starts empty for each room, since table and chair numbers repeat from room to room.
    std::set<std::pair<WORD, WORD>> taken;
    for (const tagPeerRoomUser& user : room.users) {
      // A user at no table has no chair to check, and INVALID_TABLE would fail the range test
      // below.
      if (user.table == INVALID_TABLE) continue;
      EXPECT_LT(user.table, room.tables) << user.name;
      EXPECT_LT(user.chair, room.chairs) << user.name;
      // A watcher shares the chair of the player being watched, so it is held to the ranges above
      // but takes no place.
      if (user.status != PLAYER_WATCHING) {
        // insert reports false in `second` when the pair is already there, that is, when two users
        // sit in one chair.
        EXPECT_TRUE(taken.insert({user.table, user.chair}).second) << user.name;
      }
    }
  }
  // The Doudizhu rooms play real games, and a person finds a table with two free chairs beside
  // a user and a table with one.
  int gameRooms = 0;
  for (const tagPeerRoom& room : config.rooms) {
    if (room.kindId != 101) continue;
    EXPECT_EQ(room.game, "ddz") << "room " << room.port;
    EXPECT_EQ(room.chairs, 3);
    ++gameRooms;
  }
  // Without this count the loop would pass just as well on a configuration with no room of kind
  // 101.
  EXPECT_GE(gameRooms, 1);
  // The Ferrundo room plays real games at four chairs, with a table of four users that plays on
  // its own and tables with free chairs.
  const tagPeerRoom* fer = FindPeerRoom(&config, 9105);
  ASSERT_NE(fer, nullptr);
  EXPECT_EQ(fer->kindId, 103);
  EXPECT_EQ(fer->game, "fer");
  EXPECT_EQ(fer->chairs, 4);
  // Users seated at each table, watchers left out. A table nobody sits at gets no entry, so a
  // count below 4 means one to three users with a chair free beside them, not an empty table.
  std::map<WORD, int> ferSeated;
  for (const tagPeerRoomUser& user : fer->users)
    if (user.table != INVALID_TABLE && user.status != PLAYER_WATCHING) ++ferSeated[user.table];
  bool full = false, free = false;
  for (const auto& [table, count] : ferSeated) {
    full |= count == 4;
    free |= count < 4;
  }
  EXPECT_TRUE(full);
  EXPECT_TRUE(free);
  const tagPeerRoom* first = FindPeerRoom(&config, 9101);
  ASSERT_NE(first, nullptr);
  std::map<WORD, int> seated;
  for (const tagPeerRoomUser& user : first->users)
    if (user.table != INVALID_TABLE && user.status != PLAYER_WATCHING) ++seated[user.table];
  bool oneUser = false, twoUsers = false;
  for (const auto& [table, count] : seated) {
    // At three chairs, one seated user leaves two free and two seated users leave one.
    oneUser |= count == 1;
    twoUsers |= count == 2;
  }
  EXPECT_TRUE(oneUser);
  EXPECT_TRUE(twoUsers);
}
