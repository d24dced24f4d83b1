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
#pragma once

#include <string>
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

struct tagPeerConfig {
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
