// Byte-exact Shengji server messages, written field by field at the offsets of the wire layout
// (not through the model's records, so a wrong record layout shows up as a failed test), and a
// recording view port for the model.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "wire/types.h"

namespace shengji::testing {

using Bytes = std::vector<BYTE>;

// The low byte goes first: 0x0102 at offset 2 leaves 02 in b[2] and 01 in b[3]. The buffer must
// already reach at + 1, because these helpers index into it and do not grow it.
inline void PutWord(Bytes& b, std::size_t at, WORD v) {
  b[at] = BYTE(v & 0xFF);
  b[at + 1] = BYTE(v >> 8);
}
// The value goes through DWORD so that a negative score shifts as plain bits: -40 is 0xFFFFFFD8
// and is stored as D8 FF FF FF.
inline void PutLong(Bytes& b, std::size_t at, LONG v) {
  const DWORD u = DWORD(v);
  for (int i = 0; i < 4; ++i) b[at + i] = BYTE(u >> (8 * i));
}
// Writes the faces without their count, which the builders store themselves. Slots past the last
// card keep the zero the buffer was filled with.
inline void PutCards(Bytes& b, std::size_t at, const Bytes& cards) {
  for (std::size_t i = 0; i < cards.size(); ++i) b[at + i] = cards[i];
}

inline Bytes GameStartMsg(WORD banker, BYTE decks, BYTE rank, BYTE rank0, BYTE rank1) {
  Bytes b(6, 0);
  PutWord(b, 0, banker);
  b[2] = decks;
  b[3] = rank;
  b[4] = rank0;
  b[5] = rank1;
  return b;
}

inline Bytes DealMsg(const Bytes& hand) {
  Bytes b(1 + hand.size(), 0);
  b[0] = BYTE(hand.size());
  PutCards(b, 1, hand);
  return b;
}

inline Bytes CallMsg(BYTE card, BYTE copies, WORD chair) {
  Bytes b(4, 0);
  b[0] = card;
  b[1] = copies;
  PutWord(b, 2, chair);
  return b;
}

inline Bytes BottomMsg(BYTE trumpSuit, WORD banker, WORD current, const Bytes& bottom) {
  // The size is fixed whatever the bottom holds: faces start at 7, so eight of them end at offset
  // 14, and bytes 1 and 15 stay zero.
  Bytes b(16, 0);
  b[0] = trumpSuit;
  PutWord(b, 2, banker);
  PutWord(b, 4, current);
  b[6] = BYTE(bottom.size());
  PutCards(b, 7, bottom);
  return b;
}

inline Bytes PlayStartMsg(WORD current) {
  Bytes b(2, 0);
  PutWord(b, 0, current);
  return b;
}

inline Bytes PlayStartPlainMsg(WORD current, const Bytes& bottom) {
  Bytes b(12, 0);
  PutWord(b, 0, current);
  b[2] = BYTE(bottom.size());
  PutCards(b, 3, bottom);
  return b;
}

inline Bytes PlayMsg(WORD chair, WORD current, const Bytes& cards) {
  // Four cards make 11 bytes: the faces take offsets 6 to 9 and one zero byte follows them.
  Bytes b(7 + cards.size(), 0);
  b[0] = BYTE(cards.size());
  PutWord(b, 2, chair);
  PutWord(b, 4, current);
  PutCards(b, 6, cards);
  return b;
}

inline Bytes ThrowMsg(WORD thrower, WORD current, const Bytes& tried, const Bytes& standing) {
  Bytes b(6 + tried.size() + standing.size(), 0);
  PutWord(b, 0, thrower);
  PutWord(b, 2, current);
  b[4] = BYTE(tried.size());
  b[5] = BYTE(standing.size());
  PutCards(b, 6, tried);
  // The standing cards follow the tried ones with no gap, so a reader needs b[4] to find where
  // they begin.
  PutCards(b, 6 + tried.size(), standing);
  return b;
}

inline Bytes TrickEndMsg(WORD winner, WORD next) {
  Bytes b(4, 0);
  PutWord(b, 0, winner);
  PutWord(b, 2, next);
  return b;
}

inline Bytes GameEndMsg(const std::vector<LONG>& scores, WORD points, WORD multiple, WORD bottomPoints,
                        const Bytes& bottom) {
  Bytes b(32, 0);
  // Four scores of four bytes fill offsets 0 to 15, so the caller must pass at least four entries,
  // in chair order.
  for (int c = 0; c < 4; ++c) PutLong(b, 4 * c, scores[c]);
  PutWord(b, 16, points);
  PutWord(b, 18, multiple);
  PutWord(b, 20, bottomPoints);
  b[22] = BYTE(bottom.size());
  PutCards(b, 23, bottom);
  return b;
}

inline Bytes TrusteeMsg(WORD chair, BYTE on) {
  Bytes b(4, 0);
  PutWord(b, 0, chair);
  b[2] = on;
  return b;
}

inline Bytes LeaveRequestMsg(WORD chair, const std::string& reason) {
  Bytes b(130, 0);
  PutWord(b, 0, chair);
  // A reason of 128 bytes or more fills the field to its end with no closing zero; a shorter one
  // is followed by zeros.
  for (std::size_t i = 0; i < reason.size() && i < 128; ++i) b[2 + i] = BYTE(reason[i]);
  return b;
}

inline Bytes LastTrickMsg(WORD played, WORD winner, const std::vector<Bytes>& cards) {
  // The first chair's count sizes the message for all four, so the lists must be equally long. Two
  // cards each give 6 + 4 * 2 = 14 bytes, with chair 3's cards at offset 12.
  const std::size_t n = cards[0].size();
  Bytes b(6 + 4 * n, 0);
  b[0] = BYTE(n);
  PutWord(b, 2, played);
  PutWord(b, 4, winner);
  for (int c = 0; c < 4; ++c) PutCards(b, 6 + c * n, cards[c]);
  return b;
}

inline Bytes CounterChanceMsg(WORD chair) {
  Bytes b(2, 0);
  PutWord(b, 0, chair);
  return b;
}

inline Bytes TrumpFixedMsg(WORD caller, BYTE card, BYTE copies, WORD banker, BYTE rank, BYTE rank0, BYTE rank1,
                           BYTE slot) {
  Bytes b(10, 0);
  PutWord(b, 0, caller);
  b[2] = card;
  b[3] = copies;
  PutWord(b, 4, banker);
  b[6] = rank;
  b[7] = rank0;
  b[8] = rank1;
  b[9] = slot;
  return b;
}

inline Bytes CounterCallMsg(WORD chair, BYTE card, BYTE copies) {
  Bytes b(4, 0);
  PutWord(b, 0, chair);
  b[2] = card;
  b[3] = copies;
  return b;
}

inline Bytes BottomBuriedMsg(const Bytes& bottom) {
  Bytes b(9, 0);
  b[0] = BYTE(bottom.size());
  PutCards(b, 1, bottom);
  return b;
}

inline Bytes SceneFreeMsg(const Bytes& trustee = {0, 0, 0, 0}) {
  Bytes b(8, 0);
  PutCards(b, 4, trustee);
  return b;
}

// The defaults describe a finished deal with nothing called; 0xFFFF stands for no chair. A test
// sets just the fields it is about.
struct tagCallingScene {
  WORD banker = 0xFFFF;
  BYTE decks = 2, rank = 2, rank0 = 2, rank1 = 2;
  Bytes hand;
  BYTE dealt = 1;
  BYTE called = 0, copies = 0;
  WORD caller = 0xFFFF;
  BYTE counterOpen = 0;
  WORD counterChair = 0xFFFF;
  Bytes trustee = {0, 0, 0, 0};
};

// Halvista's 56 bytes, or RaVedor's 52 (`plain`).
inline Bytes SceneCallingMsg(const tagCallingScene& s, bool plain) {
  Bytes b(plain ? 52 : 56, 0);
  PutWord(b, 0, s.banker);
  b[2] = s.decks;
  b[3] = s.rank;
  b[4] = s.rank0;
  b[5] = s.rank1;
  b[6] = BYTE(s.hand.size());
  PutCards(b, 7, s.hand);
  b[42] = s.dealt;
  b[43] = s.called;
  b[44] = s.copies;
  PutWord(b, 46, s.caller);
  // Both forms agree up to offset 47. From there the plain one has the trustee flags at once,
  // while the longer one puts the counter fields first and the flags at 52.
  if (plain) {
    PutCards(b, 48, s.trustee);
  } else {
    b[48] = s.counterOpen;
    PutWord(b, 50, s.counterChair);
    PutCards(b, 52, s.trustee);
  }
  return b;
}

struct tagBuryingScene {
  BYTE decks = 2, rank = 2, suit = 0x20, rank0 = 2, rank1 = 2;
  BYTE called = 0x22, copies = 1;
  WORD caller = 0, banker = 0, current = 0;
  Bytes hand, bottom;
  Bytes trustee = {0, 0, 0, 0};
  BYTE postBottom = 0;
};

inline Bytes SceneBuryingMsg(const tagBuryingScene& s) {
  Bytes b(64, 0);
  b[0] = s.decks;
  b[1] = s.rank;
  b[2] = s.suit;
  b[3] = s.rank0;
  b[4] = s.rank1;
  b[5] = s.called;
  b[6] = s.copies;
  PutWord(b, 8, s.caller);
  PutWord(b, 10, s.banker);
  PutWord(b, 12, s.current);
  b[14] = BYTE(s.hand.size());
  // The hand has 35 slots, 15 to 49; a longer one would run into the bottom's count at 50.
  PutCards(b, 15, s.hand);
  b[50] = BYTE(s.bottom.size());
  PutCards(b, 51, s.bottom);
  PutCards(b, 59, s.trustee);
  b[63] = s.postBottom;
  return b;
}

struct tagPlayingScene {
  BYTE decks = 2, rank = 2, suit = 0x20, rank0 = 2, rank1 = 2;
  WORD banker = 0, current = 0, leader = 0;
  BYTE called = 0x22, copies = 1;
  WORD caller = 0;
  Bytes hand, bottom;
  // Both lists need four entries, one per chair, since the builder indexes them by chair. An empty
  // entry is a chair with no cards down.
  std::vector<Bytes> tricks = {{}, {}, {}, {}};
  std::vector<Bytes> last = {{}, {}, {}, {}};
  Bytes points;
  Bytes trustee = {0, 0, 0, 0};
};

inline Bytes ScenePlayingMsg(const tagPlayingScene& s) {
  Bytes b(378, 0);
  b[0] = s.decks;
  b[1] = s.rank;
  b[2] = s.suit;
  b[3] = s.rank0;
  b[4] = s.rank1;
  PutWord(b, 6, s.banker);
  PutWord(b, 8, s.current);
  PutWord(b, 10, s.leader);
  b[12] = s.called;
  b[13] = s.copies;
  PutWord(b, 14, s.caller);
  b[16] = BYTE(s.hand.size());
  PutCards(b, 17, s.hand);
  b[52] = BYTE(s.bottom.size());
  PutCards(b, 53, s.bottom);
  for (int c = 0; c < 4; ++c) {
    b[61 + c] = BYTE(s.tricks[c].size());
    // A chair owns 35 slots: chair 3's trick starts at 65 + 105 = 170, and the last trick's faces
    // begin at 205, right after its final slot.
    PutCards(b, 65 + 35 * c, s.tricks[c]);
    PutCards(b, 205 + 35 * c, s.last[c]);
    b[345 + c] = BYTE(s.last[c].size());
  }
  b[349] = BYTE(s.points.size());
  // There is room for 24 point cards, 350 to 373, before the trustee flags.
  PutCards(b, 350, s.points);
  PutCards(b, 374, s.trustee);
  return b;
}

}  // namespace shengji::testing
