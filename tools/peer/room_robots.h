// The automatic users of a game room. A chair of a table that no connected user holds is played
// by the table's automatic player; while somebody is at the table (a player or a watcher) or its
// game runs, the room brings a user in for every such empty chair so that the lobby, the user
// list and the game programs show a name, a face and a score there, as at a real room with real
// opponents. They are users without a connection, like the configured ones: the tables play
// them, the rounds' results change their scores, a whisper to one is answered.
//
// Each room draws them from this roster: names from a list of plausible ones, never a name a
// configured user or an account has, nor one another automatic user of the room holds (past the
// list, a name of the list with a number); ids from a range of their own per room
// (kRobotUserIdFirst + port x kRobotIdsPerRoom), never one a configured user or account has.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tools/peer/peer_config.h"

namespace peer {

constexpr DWORD kRobotUserIdFirst = 1000000000u;
constexpr DWORD kRobotIdsPerRoom = 10000u;
constexpr WORD kRobotFaceCount = 100;  // the built-in faces of the lobby's face strip

// True for an id of any room's automatic range.
bool IsRobotUserId(DWORD id);

class CRobotRoster {
 public:
  CRobotRoster(WORD port, std::uint32_t seed);

  // A new automatic user in the room (status 1, no table yet): an id of the room's range for
  // which `idTaken` is false, a name for which `nameTaken` is false, sex, face, member order and
  // a record of points and games as a room's regulars show.
  tagPeerRoomUser Make(const std::function<bool(DWORD)>& idTaken,
                       const std::function<bool(const std::string&)>& nameTaken);

  // The names of the list, for tests.
  static std::size_t NameCount();
  static const char* NameAt(std::size_t i);

 private:
  std::uint32_t Next(std::uint32_t range);

  DWORD first_;
  DWORD next_ = 0;  // offset of the next id to try
  std::uint32_t rng_;
};

}  // namespace peer
