// The input every table fuzz target reads: after a seed byte, records of kind, length and body
// that become clients' messages, seat changes, readies and time against one table. The five
// kinds every table takes come first; the rest are the game's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "tools/peer/tests/table_harness.h"

namespace peer_testing {

struct tagFuzzRecord {
  unsigned kind;  // past the common five
  DWORD user;
  const BYTE* body;
  std::size_t len;
};

struct tagTableFuzzShape {
  DWORD users;         // users 1..users
  unsigned kinds;      // a record's kind byte modulo this
  WORD seats;          // chairs a user asks for; the last is no chair
  unsigned advanceMs;  // time a record moves on per unit of its body
  WORD (*gameSub)(BYTE);
};

class CTableFuzz {
 public:
  CTableFuzz(CTestTable& t, const tagTableFuzzShape& shape) : t_(t), shape_(shape) {}

  // Traps on every game record and scene the table sends that the program's own checks refuse.
  void CheckSends(std::function<bool(WORD sub, const std::vector<BYTE>& body)> soundEvent,
                  std::function<bool(DWORD user, BYTE status, const std::vector<BYTE>& body)> soundScene) {
    t_.host.forward = [this, soundEvent, soundScene](DWORD user, const tagHostMessage& m) {
      if (m.main == 100 && !soundEvent(m.sub, m.body)) __builtin_trap();
      if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_GAME_OPTION) status_[user] = m.body.at(0);
      if (m.main == frame::GF_MAIN_FRAME && m.sub == frame::GF_SCENE && !soundScene(user, status_[user], m.body))
        __builtin_trap();
    };
  }

  // Plays the records of `data` (past its seed byte). A kind of the game's own goes to `own`;
  // one it does not take (or every one, without `own`) asks for the scene. `books` checks the
  // server's own books after every record.
  void Feed(const std::uint8_t* data, std::size_t size, const std::function<bool(const tagFuzzRecord&)>& own,
            const std::function<void()>& books) {
    std::size_t at = 1;
    while (at + 2 <= size) {
      const std::uint8_t kind = data[at];
      std::size_t len = data[at + 1];
      at += 2;
      if (len > size - at) len = size - at;
      const BYTE* body = data + at;
      at += len;
      const DWORD user = DWORD(1 + (kind >> 4) % shape_.users);
      switch (kind % shape_.kinds) {
        case 0:  // a game message: sub, then its body
          if (len >= 1) t_.table.OnGameMessage(user, shape_.gameSub(body[0]), body + 1, WORD(len - 1));
          break;
        case 1:
          if (len >= 1) t_.table.OnFrameMessage(user, body[0] % 6, body + 1, WORD(len - 1));
          break;
        case 2:
          t_.Advance(len >= 1 ? unsigned(body[0]) * shape_.advanceMs : 1000u);
          break;
        case 3:
          if (len >= 1) {
            const WORD chair = WORD(body[0] % shape_.seats);
            if (body[0] & 0x80)
              t_.table.LookOn(user, chair);
            else if (body[0] & 0x40)
              t_.table.Leave(user);
            else
              t_.table.SitDown(user, chair);
          }
          break;
        case 4:
          for (DWORD u = 1; u <= shape_.users; ++u) t_.Ready(u);
          t_.Advance(600);
          break;
        default:
          if (!own || !own({kind % shape_.kinds, user, body, len})) t_.AskScene(user, len >= 1 ? body[0] : 0);
          break;
      }
      books();
    }
  }

 private:
  CTestTable& t_;
  tagTableFuzzShape shape_;
  std::map<DWORD, BYTE> status_;
};

}  // namespace peer_testing
