// The peer's configuration, read from a small text file. One entry per line, '#' starts a
// comment, the last field of a line takes the rest of it (names may hold spaces):
//
//   account <name> <password> <user id> <game id> <face> <member order> <face version> <club> [motto]
//   type    <sort> <type id> <name>
//   kind    <sort> <type id> <kind id> <a.b.c.d version> <online> <program file> <name>
//   station <sort> <kind id> <parent station id> <station id> <name>
//   server  <sort> <kind id> <server id> <station id> <port> <IPv4 address> <online> <name>
//   portal  <address>
//   version <0|1>                       a version notice (1: may still be used) after the grant
//   task    <h:m> <h:m> <prop,prop,...> an offline task after the server list
//   face    <user id> <file>            a custom face served on request
//   hostile <mode>                      see CLogonService for the modes
//
// Room servers (one listener each, on the peer's address; see CRoomService and README.md):
//   room      <port> <kind id> <server id> <tables> <chairs> <server type> <hide 0|1> <config value>
//   roomuser  <port> <user id> <game id> <face> <sex> <member order> <master bits> <table> <chair>
//             <status> <points> <wins> <losses> <draws> <escapes> <name>
//             a user present without a connection; table and chair 65535 for none
//   roomlock  <port> <table> <password> a locked table
//   roommaster <port> <user id> <master bits>  the master rights of an account in the room
//   roomgifts <port> <0|1>              1: the gift and prop tables follow the logon
//   roomstep  <port> <step>             one step of the room's game scenario
//   roomscript <port> <file>            the steps of a file, one a line
//   roomhostile <port> <mode>
//   roomgame  <port> <game> [seed=N] [base=N] [think=MS] [deal=MS] [pause=MS] [open=MS] [turn=S] [pairs=N]
//             the room's tables play a game (ddz: Doudizhu, three chairs; fer: Ferrundo, four
//             chairs, where deal= is not used; kmj Kestova, dmj Dremasol, bmj Bortelan: mahjong,
//             four chairs, open= the clients' opening before the banker's turn, turn= Kestova's
//             fixed turn clock in seconds; halvista and ravedor: the two Shengji editions, four
//             chairs; tile: Quivane, four chairs, pairs= the pairs a board holds) with the peer's own game server instead of the scenario; see README.md
#pragma once

#include <cstdint>

#include <string>
#include <utility>
#include <vector>

#include "lobby/logon/logon_records.h"

struct tagPeerAccount {
  std::string name;
  std::string password;
  DWORD userId = 0;
  DWORD gameId = 0;
  WORD face = 0;
  BYTE memberOrder = 0;
  DWORD faceVersion = 0;
  std::string club;
  std::string motto;
};

struct tagPeerFace {
  DWORD userId = 0;
  std::vector<BYTE> data;
};

struct tagPeerRoomUser {
  DWORD userId = 0;
  DWORD gameId = 0;
  WORD face = 0;
  BYTE sex = 0;
  BYTE memberOrder = 0;
  DWORD adminBits = 0;
  WORD table = 0xFFFF;
  WORD chair = 0xFFFF;
  BYTE status = 1;
  LONG points = 0, wins = 0, losses = 0, draws = 0, escapes = 0;
  std::string name;
};

struct tagPeerRoomLock {
  WORD table = 0;
  std::string password;
};

struct tagPeerRoom {
  WORD port = 0;
  WORD kindId = 0;
  WORD serverId = 0;
  WORD tables = 0;
  WORD chairs = 0;
  WORD serverType = 1;
  BYTE hide = 0;
  DWORD configValue = 0;
  std::vector<tagPeerRoomUser> users;
  std::vector<tagPeerRoomLock> locks;
  std::vector<std::pair<DWORD, DWORD>> masters;  // account user id, master bits
  bool gifts = false;                             // roomgifts
  std::vector<std::string> script;
  std::string hostile;
  // roomgame: the game the tables play, empty for the scenario.
  std::string game;
  bool seedSet = false;  // else the seed comes from the clock
  std::uint32_t seed = 0;
  LONG baseScore = 1;
  unsigned thinkMs = 800;
  unsigned dealMs = 2200;
  unsigned pauseMs = 3000;
  unsigned openMs = 0;       // mahjong: 0 takes the program's own opening
  unsigned turnSeconds = 0;  // Kestova: 0 lets the players choose
  unsigned pairs = 0;  // tile: pairs a board holds, 0 for the whole layout
};

struct tagPeerConfig {
  std::vector<tagPeerRoom> rooms;
  std::vector<tagPeerAccount> accounts;
  std::vector<tagListType> types;
  std::vector<tagListKind> kinds;
  std::vector<tagListStation> stations;
  std::vector<tagListServer> servers;
  std::vector<tagOfflineTask> tasks;
  std::vector<tagPeerFace> faces;
  std::string portal;
  int versionNotice = -1;  // -1: none
  std::string hostile;
};

// False with `error` naming the line when the file cannot be read or a line does not parse.
bool LoadPeerConfig(const char* path, tagPeerConfig* config, std::string* error);
bool ParsePeerConfig(const std::string& text, tagPeerConfig* config, std::string* error);
// The room server listening on `port`, null when none.
tagPeerRoom* FindPeerRoom(tagPeerConfig* config, WORD port);
