// One Doudizhu table of the peer without sockets (table_harness.h), and designed deals.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "cards/dove/game/dove_protocol.h"
#include "tools/peer/ddz_game.h"
#include "tools/peer/tests/table_harness.h"

namespace peer_testing {

inline peer::tagDdzOptions FastOptions(std::uint32_t seed) {
  peer::tagDdzOptions o;
  o.seed = seed;
  o.thinkMs = 100;
  o.dealMs = 2200;
  o.pauseMs = 3000;
  o.redealMs = 1500;
  o.graceMs = 5000;
  return o;
}

class CDdzTestTable : public CTestTable {
 public:
  explicit CDdzTestTable(const peer::tagDdzOptions& options = FastOptions(7)) : CTestTable(3, 600000, 50) {
    game = Install(std::make_unique<peer::CDdzGame>(table, options));
  }

  peer::CDdzGame* game = nullptr;
};

// Cards by suit (0 diamonds .. 3 spades) and face (1 ace .. 13 king); jokers 0x4E, 0x4F.
constexpr BYTE Card(int suit, int face) { return BYTE((suit << 4) | face); }

// Chair 0: both jokers, four twos, three aces, three kings, four queens, the jack of spades; the
// back cards 3S 3H 4S. Chair 1 the low cards (3C 3D, 4H 4C 4D, the 5s, 6s and 7s), chair 2 the
// rest (8s, 9s, 10s, three jacks, KD, AD).
struct tagDesignedDeal {
  BYTE deck[54];
  std::vector<BYTE> hands[3];
  std::vector<BYTE> back;
};

inline tagDesignedDeal DesignedDeal() {
  tagDesignedDeal d;
  d.hands[0] = {0x4F, 0x4E, Card(3, 2), Card(2, 2), Card(1, 2), Card(0, 2), Card(3, 1), Card(2, 1), Card(1, 1),
                Card(3, 13), Card(2, 13), Card(1, 13), Card(3, 12), Card(2, 12), Card(1, 12), Card(0, 12),
                Card(3, 11)};
  d.back = {Card(3, 3), Card(2, 3), Card(3, 4)};
  std::vector<BYTE> rest;
  for (int face : {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 1})
    for (int suit = 3; suit >= 0; --suit) {
      const BYTE c = Card(suit, face);
      if (std::find(d.hands[0].begin(), d.hands[0].end(), c) == d.hands[0].end() &&
          std::find(d.back.begin(), d.back.end(), c) == d.back.end())
        rest.push_back(c);
    }
  d.hands[1].assign(rest.begin(), rest.begin() + 17);
  d.hands[2].assign(rest.begin() + 17, rest.end());
  std::vector<BYTE> all;
  for (const std::vector<BYTE>& h : d.hands) all.insert(all.end(), h.begin(), h.end());
  all.insert(all.end(), d.back.begin(), d.back.end());
  std::copy(all.begin(), all.end(), d.deck);
  return d;
}

}  // namespace peer_testing
