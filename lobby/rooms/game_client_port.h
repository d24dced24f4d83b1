// What a room asks of its game client: the channel's lobby side implements it. The channel owns
// the client's process, window and the queue of game messages held while the client starts;
// the room only hands it messages and seat changes.
#pragma once

#include "lobby/users/user_roster.h"
#include "wire/channel.h"

struct IGameClientPort {
  virtual ~IGameClientPort() = default;
  // 0 failed, 1 started, 2 a running client served again.
  virtual int LaunchGameClient() = 0;
  virtual void StopGameClient() = 0;
  // A room-server message of a game group (100, 101, 102, 200): relayed to the client, held for
  // a client that is starting, or dropped when nobody can take it. False refuses it: not a game
  // group or larger than a body may be.
  virtual bool OnGameMessage(WORD main, WORD sub, const void* body, WORD size) = 0;
  // The own user's seat after a status message: messages held for another seat are discarded.
  virtual void OnOwnSeat(WORD table, WORD chair) = 0;
  virtual void SendUser(IUserEntry* user) = 0;
  virtual void SendUserState(DWORD userId, WORD table, BYTE status) = 0;
  virtual void SendUserScore(const bridge::tagScoreUpdate& score) = 0;
  virtual void SendTablePlaying(bool playing) = 0;
  virtual void SendMemberOrder(DWORD userId, BYTE order) = 0;
};
