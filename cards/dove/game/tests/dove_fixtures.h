// Byte-exact server messages of Dove, written field by field at the offsets of the wire layout
// (not through the model's records, so a wrong record layout shows up as a failed test), and a
// recording view for the model (the frame is the frame's own fake).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "cards/dove/game/dove_game.h"

namespace dove::testing {

using Bytes = std::vector<BYTE>;

// Stores the low byte first whatever the host's own byte order, so 0x1234 becomes 34 12. The
// buffer must already reach past at + 1, because nothing here grows it.
inline void PutWord(Bytes& b, std::size_t at, WORD v) {
  b[at] = BYTE(v & 0xFF);
  b[at + 1] = BYTE(v >> 8);
}
// The shifts work on an unsigned copy, so a negative amount gives its two's complement bytes: -10
// is stored as F6 FF FF FF.
inline void PutLong(Bytes& b, std::size_t at, LONG v) {
  const DWORD u = DWORD(v);
  for (int i = 0; i < 4; ++i) b[at + i] = BYTE(u >> (8 * i));
}
// Copies the whole list and knows nothing of the field it fills, so the caller keeps the list
// within that field. Places after a shorter list keep the zero they were created with. The
// per-chair flag triples go through here too.
inline void PutCards(Bytes& b, std::size_t at, const Bytes& cards) {
  for (std::size_t i = 0; i < cards.size(); ++i) b[at + i] = cards[i];
}

using Hands = std::vector<Bytes>;  // three hands

inline Bytes TrusteeMsg(WORD chair, BYTE on) {
  Bytes b(4, 0);
  PutWord(b, 0, chair);
  b[2] = on;
  return b;
}

// Chair c's row begins at 2 + 20 * c, that is at 2, 22 and 42. A dealt hand of 17 leaves the last
// three places of its row zero.
inline Bytes DealMsg(WORD firstBidder, const Hands& hands, Bytes shown = {0, 0, 0}) {
  Bytes b(68, 0);
  PutWord(b, 0, firstBidder);
  for (int c = 0; c < 3; ++c) PutCards(b, 2 + 20 * c, hands[c]);
  PutCards(b, 65, shown);
  return b;
}

// Carries both the phase just answered and the phase that follows, so one message can move the
// table on: phase 0 with nextPhase 1 goes from calling to snatching.
inline Bytes BidMsg(WORD chair, WORD next, BYTE answer, BYTE level, BYTE phase, BYTE nextPhase,
                    Bytes flags = {0, 0, 0}) {
  Bytes b(12, 0);
  PutWord(b, 0, chair);
  PutWord(b, 2, next);
  b[4] = answer;
  b[5] = level;
  b[6] = phase;
  b[7] = nextPhase;
  PutCards(b, 8, flags);
  return b;
}

inline Bytes GameStartMsg(WORD banker, BYTE level, WORD first, BYTE bankerShown, const Bytes& back,
                          Bytes shown = {0, 0, 0}) {
  Bytes b(14, 0);
  PutWord(b, 0, banker);
  b[2] = level;
  PutWord(b, 4, first);
  b[6] = bankerShown;
  PutCards(b, 7, shown);
  PutCards(b, 10, back);
  return b;
}

// The one event here whose size varies: 6 bytes of head plus one per card. The count byte is taken
// from the same list, so count and size agree. Passing the playing chair as current too means that
// nobody beats the play.
inline Bytes PlayMsg(WORD chair, WORD current, const Bytes& cards) {
  Bytes b(6 + cards.size(), 0);
  b[0] = BYTE(cards.size());
  PutWord(b, 2, current);
  PutWord(b, 4, chair);
  PutCards(b, 6, cards);
  return b;
}

// On the wire the passing chair comes before the current one, the reverse of the order in a play's
// head.
inline Bytes PassMsg(WORD chair, WORD current, BYTE cleared) {
  Bytes b(6, 0);
  b[0] = cleared;
  PutWord(b, 2, chair);
  PutWord(b, 4, current);
  return b;
}

// Needs three scores and three hands. The hands are packed without gaps from byte 19, so a chair's
// cards are found only by adding the counts before it: with counts 2, 5 and 0, chair 1 starts at
// 21 and the cards end at 26.
inline Bytes GameEndMsg(LONG tax, const std::vector<LONG>& scores, const Hands& left) {
  Bytes b(76, 0);
  PutLong(b, 0, tax);
  for (int c = 0; c < 3; ++c) PutLong(b, 4 + 4 * c, scores[c]);
  std::size_t at = 19;
  for (int c = 0; c < 3; ++c) {
    b[16 + c] = BYTE(left[c].size());
    PutCards(b, at, left[c]);
    at += left[c].size();
  }
  return b;
}

inline Bytes ShowCardsMsg(WORD chair, BYTE shown) {
  Bytes b(4, 0);
  PutWord(b, 0, chair);
  b[2] = shown;
  return b;
}

inline Bytes SnatchResultMsg(WORD chair, BYTE answer, BYTE multiple, BYTE phase) {
  Bytes b(6, 0);
  PutWord(b, 0, chair);
  b[2] = answer;
  b[3] = multiple;
  b[4] = phase;
  return b;
}

// The first argument is the double permission and not the banker, who comes third.
inline Bytes BackCardsMsg(BYTE allowed, const Bytes& back, WORD banker, BYTE level) {
  Bytes b(8, 0);
  b[0] = allowed;
  PutCards(b, 1, back);
  PutWord(b, 4, banker);
  b[6] = level;
  return b;
}

inline Bytes DoubleResultMsg(WORD chair, BYTE choice, BYTE level) {
  Bytes b(4, 0);
  PutWord(b, 0, chair);
  b[2] = choice;
  b[3] = level;
  return b;
}

inline Bytes SceneFreeMsg(LONG base, Bytes shown = {0, 0, 0}) {
  Bytes b(8, 0);
  PutLong(b, 0, base);
  PutCards(b, 4, shown);
  return b;
}

// This record has no card counts, so the hands' lengths are not sent; the rows start at 13, 33 and
// 53 with no padding before them.
inline Bytes SceneBiddingMsg(BYTE highest, LONG base, WORD current, const Bytes& answers, const Hands& hands,
                             const Bytes& trustee, BYTE phase, BYTE multiple, const Bytes& shown) {
  Bytes b(84, 0);
  b[0] = highest;
  PutLong(b, 4, base);
  PutWord(b, 8, current);
  PutCards(b, 10, answers);
  for (int c = 0; c < 3; ++c) PutCards(b, 13 + 20 * c, hands[c]);
  PutCards(b, 73, trustee);
  b[76] = phase;
  b[77] = multiple;
  PutCards(b, 78, shown);
  return b;
}

// The counts come from the hands' lengths, so a hidden hand is given as that many zeros: Bytes(20,
// 0) sends a count of 20 and no card values.
inline Bytes SceneDoublingMsg(WORD banker, LONG base, BYTE level, const Bytes& back, const Hands& hands,
                              const Bytes& trustee, BYTE allowed, const Bytes& doubles, const Bytes& shown) {
  Bytes b(88, 0);
  PutWord(b, 0, banker);
  PutLong(b, 4, base);
  b[8] = level;
  PutCards(b, 9, back);
  for (int c = 0; c < 3; ++c) {
    PutCards(b, 12 + 20 * c, hands[c]);
    b[72 + c] = BYTE(hands[c].size());
  }
  PutCards(b, 75, trustee);
  b[78] = allowed;
  PutCards(b, 79, doubles);
  PutCards(b, 82, shown);
  return b;
}

// Sends the cards on the table and their number but no play type, which the receiver has to work
// out from the cards.
inline Bytes ScenePlayingMsg(WORD banker, WORD bomb, LONG base, BYTE level, WORD tableChair, WORD current,
                             const Bytes& back, const Hands& hands, const Bytes& table, const Bytes& trustee,
                             BYTE multiple, const Bytes& shown) {
  Bytes b(108, 0);
  PutWord(b, 0, banker);
  PutWord(b, 2, bomb);
  PutLong(b, 4, base);
  b[8] = level;
  PutWord(b, 10, tableChair);
  PutWord(b, 12, current);
  PutCards(b, 14, back);
  for (int c = 0; c < 3; ++c) {
    PutCards(b, 17 + 20 * c, hands[c]);
    b[77 + c] = BYTE(hands[c].size());
  }
  b[80] = BYTE(table.size());
  PutCards(b, 81, table);
  PutCards(b, 101, trustee);
  b[104] = multiple;
  PutCards(b, 105, shown);
  return b;
}

struct tagSent {
  WORD sub;
  Bytes body;
  bool operator==(const tagSent& o) const { return sub == o.sub && body == o.body; }
};

// The view port: counts redraws and answers the settings dialog as the test sets it.
class CFakeView : public IDoveViewPort {
 public:
  void UpdateGameView() override { ++updates; }
  bool RunSettingsDialog(tagDoveSettings& settings) override {
    ++settingsRuns;
    // Recorded before the answer is looked at, so a cancelled dialog still shows what it was
    // opened with. On cancel the caller's settings stay untouched.
    shown = settings;
    if (!answerOk) return false;
    settings = answer;
    return true;
  }
  int updates = 0;
  int settingsRuns = 0;
  bool answerOk = false;
  tagDoveSettings shown;   // what the dialog was opened with
  tagDoveSettings answer;  // what the player chose
};

// A printable picture of everything the model keeps and shows.
inline std::string Snapshot(CTableGameModel& m) {
  std::string s;
  // The comma after each number keeps neighbours apart, so 1 then 23 does not read the same as 12
  // then 3.
  auto add = [&s](long v) { s += std::to_string(v) + ","; };
  const tagDoveViewState& v = m.View();
  // Packs both flags into one number from 0 to 3, where 2 means visible but disabled.
  for (const auto& b : v.buttons) add(b.visible * 2 + b.enabled);
  add(v.noButtonImage); add(v.sortButtonImage); add(v.bankerSeat); add(v.bankLevel); add(v.bombMultiple);
  add(v.baseScore); add(v.biddingBanner); add(v.phaseValue); add(v.multiple); add(v.multiplePanel);
  add(v.bombEffects); add(v.resultCreated); add(v.resultVisible); add(v.resultTax);
  for (int i = 0; i < 3; ++i) {
    add(v.passMarks[i]); add(v.answers[i]); add(v.answerPhases[i]); add(v.cardCounts[i]);
    add(v.trusteeMarks[i]); add(v.warningMarks[i]); add(v.shownMarks[i]); add(v.doubleMarks[i]);
    add(v.resultScores[i]);
  }
  auto row = [&](const cards::CCardStrip& r) {
    s += "[";
    for (WORD i = 0; i < r.GetCount(); ++i) add(r.GetItem(i)->card * 2 + r.GetItem(i)->shot);
    add(r.IsShowFaces()); add(r.IsSelectable());
    s += "]";
  };
  row(v.backRow);
  for (int i = 0; i < 3; ++i) { row(v.playedRows[i]); row(v.handRows[i]); }
  add(m.Banker()); add(m.BombMultiple()); add(m.Trustee()); add(m.TableType()); add(m.TableCount());
  add(m.PendingLeader()); add(m.FirstBidder()); add(m.TimeOuts()); add(m.BidPhase()); add(m.Dealing());
  for (WORD c = 0; c < 3; ++c) {
    add(m.CardCount(c)); add(m.KnownCount(c));
    // Takes all 20 places and not just the known count, so a byte changed behind the end of a hand
    // also makes two snapshots differ.
    for (int i = 0; i < 20; ++i) add(m.KnownHand(c)[i]);
  }
  for (int i = 0; i < m.TableCount(); ++i) add(m.TableCards()[i]);
  return s;
}

}  // namespace dove::testing
