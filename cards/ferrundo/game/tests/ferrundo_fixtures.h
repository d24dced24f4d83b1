// Byte-exact server messages of Ferrundo, written field by field at the offsets of the wire
// layout (not through the model's records, so a wrong record layout shows up as a failed test),
// a recording view port, and a printable picture of everything the model keeps and shows.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cards/ferrundo/game/ferrundo_game.h"

namespace ferrundo::testing {

using Bytes = std::vector<BYTE>;
using Hands = std::array<Bytes, 4>;

// Writes the low byte first, so 0x1234 lands as 34 12. Indexing neither grows nor checks the
// vector, so the message must already have its full size.
inline void PutWord(Bytes& b, std::size_t at, WORD v) {
  b[at] = BYTE(v & 0xFF);
  b[at + 1] = BYTE(v >> 8);
}
// The value goes through DWORD so that the shifts work on an unsigned number; -3 is written as FD
// FF FF FF.
inline void PutLong(Bytes& b, std::size_t at, LONG v) {
  const DWORD u = DWORD(v);
  for (int i = 0; i < 4; ++i) b[at + i] = BYTE(u >> (8 * i));
}
// Copies bare card bytes without a count. Slots past the last card keep the zero the message was
// built with, and a set longer than its slot would run into the next field.
inline void PutCards(Bytes& b, std::size_t at, const Bytes& cards) {
  for (std::size_t i = 0; i < cards.size(); ++i) b[at + i] = cards[i];
}
// Player records: chair c holds the words 10c+1 and 10c+2.
inline void PutRecords(Bytes& b, std::size_t at) {
  for (WORD c = 0; c < 4; ++c) {
    // Four bytes a chair: chair 1 puts 11 at offset at + 4 and 12 at offset at + 6, so a swapped
    // chair or word shows up in the value read back.
    PutWord(b, at + 4 * c, WORD(10 * c + 1));
    PutWord(b, at + 4 * c + 2, WORD(10 * c + 2));
  }
}
// Three slots of 8 bytes, so the lists take 24 bytes and the third one starts at offset at + 16.
inline void PutLists(Bytes& b, std::size_t at, const std::array<Bytes, 3>& lists) {
  for (int l = 0; l < 3; ++l) PutCards(b, at + 8 * l, lists[l]);
}

// The card slot runs from 24 to 52, which is 28 bytes; a deal of 27 cards leaves its last byte
// zero.
inline Bytes GameStartMsg(BYTE level, BYTE side02, BYTE side13, WORD current, const Bytes& cards) {
  Bytes b(52, 0);
  b[0] = level;
  b[1] = side02;
  b[2] = side13;
  PutRecords(b, 6);
  PutWord(b, 22, current);
  PutCards(b, 24, cards);
  return b;
}

// Cards start at 36 while the size is 37 plus their number, so one zero byte follows the last
// card: a pair makes 39 bytes.
inline Bytes PlayMsg(WORD chair, WORD current, const Bytes& cards, LONG desk = 0,
                     const std::array<Bytes, 3>& lists = {}) {
  Bytes b(37 + cards.size(), 0);
  b[0] = BYTE(cards.size());
  PutWord(b, 2, current);
  PutWord(b, 4, chair);
  PutLong(b, 8, desk);
  PutLists(b, 12, lists);
  PutCards(b, 36, cards);
  return b;
}

inline Bytes PassMsg(WORD chair, WORD current, BYTE newTurn, LONG desk = 0, const std::array<LONG, 4>& points = {}) {
  Bytes b(28, 0);
  b[0] = newTurn;
  PutWord(b, 2, current);
  PutWord(b, 4, chair);
  PutLong(b, 8, desk);
  for (int c = 0; c < 4; ++c) PutLong(b, 12 + 4 * c, points[c]);
  return b;
}

inline Bytes PartnerCardsMsg(const Bytes& cards) {
  Bytes b(1 + cards.size(), 0);
  b[0] = BYTE(cards.size());
  PutCards(b, 1, cards);
  return b;
}

// Four hand slots of 28 bytes from offset 56 end at 168. The counts at 52 say how much of each
// slot is used; the records fill 36 to 51.
inline Bytes GameEndMsg(LONG desk, const std::array<LONG, 4>& points, const std::array<LONG, 4>& scores,
                        const Hands& left) {
  Bytes b(168, 0);
  PutLong(b, 0, desk);
  for (int c = 0; c < 4; ++c) {
    PutLong(b, 4 + 4 * c, points[c]);
    PutLong(b, 20 + 4 * c, scores[c]);
    b[52 + c] = BYTE(left[c].size());
    PutCards(b, 56 + 28 * c, left[c]);
  }
  PutRecords(b, 36);
  return b;
}

inline Bytes ContinueMsg(WORD chair) {
  Bytes b(2, 0);
  PutWord(b, 0, chair);
  return b;
}

inline Bytes SceneFreeMsg(DWORD base, const Bytes& trustee = {0, 0, 0, 0}) {
  Bytes b(8, 0);
  PutLong(b, 0, LONG(base));
  PutCards(b, 4, trustee);
  return b;
}

inline Bytes SceneContinueMsg(DWORD base, const Bytes& continued, BYTE level, BYTE side02, BYTE side13,
                              const Bytes& trustee = {0, 0, 0, 0}) {
  Bytes b(36, 0);
  PutLong(b, 0, LONG(base));
  PutCards(b, 4, continued);
  b[24] = level;
  b[25] = side02;
  b[26] = side13;
  PutCards(b, 29, trustee);
  return b;
}

// The defaults describe a game with chair 0 to move, an empty table and 27 cards a chair. A test
// that sets a hand must also set the matching count.
struct tagScene {
  DWORD base = 1;
  WORD current = 0;
  std::array<Bytes, 3> lists;
  BYTE level = 2, side02 = 2, side13 = 2;
  std::vector<WORD> finished;
  WORD tableChair = FER_NO_CHAIR;
  BYTE tableType = 0;
  Bytes table;
  Bytes hand;
  std::array<BYTE, 4> counts = {27, 27, 27, 27};
  Bytes trustee = {0, 0, 0, 0};
};

// The hand's length has no field of its own: the reader has to take it from the counts at 150. The
// table cards are written twice, 28 bytes apart, at 66 and 94.
inline Bytes ScenePlayingMsg(const tagScene& s) {
  Bytes b(160, 0);
  PutLong(b, 0, LONG(s.base));
  PutWord(b, 4, s.current);
  PutRecords(b, 6);
  PutLists(b, 22, s.lists);
  b[46] = s.level;
  b[47] = s.side02;
  b[48] = s.side13;
  PutWord(b, 52, WORD(s.finished.size()));
  // Four words fit between 54 and the table chair at 62, one place for each chair.
  for (std::size_t i = 0; i < s.finished.size(); ++i) PutWord(b, 54 + 2 * i, s.finished[i]);
  PutWord(b, 62, s.tableChair);
  b[64] = s.tableType;
  b[65] = BYTE(s.table.size());
  PutCards(b, 66, s.table);
  PutCards(b, 94, s.table);
  PutCards(b, 122, s.hand);
  for (int c = 0; c < 4; ++c) b[150 + c] = s.counts[c];
  PutCards(b, 154, s.trustee);
  return b;
}

// The view port: counts redraws and answers the settings dialog as the test sets it.
class CFakeView : public IFerViewPort {
 public:
  void UpdateGameView() override { ++updates; }
  bool RunSettingsDialog(tagFerSettings& settings) override {
    ++settingsRuns;
    // Copied before the answer overwrites the caller's record. On a cancel the record goes back as
    // it came.
    shown = settings;
    if (!answerOk) return false;
    settings = answer;
    return true;
  }
  int updates = 0;
  int settingsRuns = 0;
  bool answerOk = false;
  tagFerSettings shown;   // what the dialog was opened with
  tagFerSettings answer;  // what the player chose
};

// An empty row returns before the call, because data() of an empty vector may be null. A hand
// shown by its backs reads as zeros.
inline Bytes RowCards(const cards::CCardStrip& row) {
  Bytes b(row.GetCount());
  if (!b.empty()) row.GetCards(b.data(), WORD(b.size()));
  return b;
}

// A printable picture of everything the model keeps and shows.
inline std::string Snapshot(const CTableGameModel& m) {
  std::string s;
  // The comma keeps neighbouring numbers apart, so 1 and 23 differ from 12 and 3.
  auto add = [&s](long long v) { s += std::to_string(v) + ","; };
  const tagFerViewState& v = m.View();
  for (const tagFerButton* b : {&v.start, &v.trustee, &v.lastRound, &v.sort, &v.flush, &v.trio, &v.front, &v.play,
                                &v.pass})
    add(b->visible * 2 + b->enabled);
  add(v.startFocused); add(v.trusteeImage); add(v.deskScore); add(v.bombEffect); add(v.bombEffects);
  add(v.lastRoundBanner); add(v.resultShown); add(v.baseScore); add(v.level); add(v.sideLevels[0]);
  add(v.sideLevels[1]);
  for (int i = 0; i < 4; ++i) {
    add(v.points[i]); add(v.passMarks[i]); add(v.readyMarks[i]); add(v.trusteeMarks[i]); add(v.finishPlaces[i]);
    add(v.records[i].wValues[0]); add(v.records[i].wValues[1]); add(v.result.scores[i]);
    s += v.result.names[i];
  }
  auto row = [&](const cards::CCardStrip& r) {
    s += "[";
    // Card and selection share one number: 0x03 gives 6 lying down and 7 when selected.
    for (WORD i = 0; i < r.GetCount(); ++i) add(r.GetItem(i)->card * 2 + r.GetItem(i)->shot);
    add(r.IsShowFaces()); add(r.IsSelectable()); add(r.GetHorizontalSpacing());
    s += "]";
  };
  for (int i = 0; i < 4; ++i) { row(v.playedRows[i]); row(v.handRows[i]); }
  for (const auto& r : v.cardListRows) row(r);
  add(m.Level()); add(m.SideLevels()[0]); add(m.SideLevels()[1]); add(m.CurrentPlayer()); add(m.PendingLeader());
  add(m.TableType()); add(m.TableCount()); add(m.FinishCount()); add(m.DeskScore()); add(m.Trustee());
  add(m.ShowingLastRound()); add(m.Arrangement()); add(m.TimeOuts()); add(m.TrioListCount());
  add(m.FlushListCount()); add(m.CardSpacing()); add(m.Rules().GetLevel()); add(m.History().Ready());
  for (WORD c = 0; c < 4; ++c) {
    add(m.CardCount(c)); add(m.Points(c)); add(m.FinishOrder()[c]);
    add(m.History().GetThisState(c)); add(m.History().GetLastState(c));
  }
  // Compares the full arrays, not just the counted part, so bytes left behind past the counts also
  // make two pictures differ.
  for (int i = 0; i < FER_MAX_CARDS; ++i) { add(m.OwnHand()[i]); add(m.TableCards()[i]); }
  return s;
}

}  // namespace ferrundo::testing
