// The server of one Ferrundo table for native tests: a seeded deal of two decks, the turn order,
// every play checked with the rules engine, points, finishers and the game end; the chairs no
// client holds are played by the engine. It writes the messages one client (the viewer's chair,
// playing or watched) receives, byte by byte as the fixtures build them.
#pragma once

#include <algorithm>
#include <deque>
#include <random>

#include "cards/ferrundo/game/tests/ferrundo_fixtures.h"

namespace ferrundo::testing {

struct tagMessage {
  WORD sub;
  Bytes body;
};

class CTableServer {
 public:
  CTableServer(unsigned seed, BYTE level, WORD first, WORD viewer) : m_viewer(viewer) {
    m_rules.SetLevel(level);
    m_level = level;
    Bytes deck;
    for (int d = 0; d < 2; ++d) {
      for (BYTE suit = 0; suit < 4; ++suit)
        for (BYTE face = 1; face <= 13; ++face) deck.push_back(BYTE(suit << 4 | face));
      deck.push_back(cards::CARD_SMALL_JOKER);
      deck.push_back(cards::CARD_BIG_JOKER);
    }
    std::mt19937 rng(seed);
    std::shuffle(deck.begin(), deck.end(), rng);
    for (WORD c = 0; c < 4; ++c) hands[c].assign(deck.begin() + 27 * c, deck.begin() + 27 * (c + 1));
    current = first;
    out.push_back({FER_EVT_GAME_START, GameStartMsg(level, level, level, first, hands[viewer])});
  }

  bool Active(WORD c) const { return !hands[c].empty(); }
  WORD NextActive(WORD c) const {
    for (WORD i = 1; i <= 4; ++i)
      if (Active(WORD((c + i) % 4))) return WORD((c + i) % 4);
    return FER_NO_CHAIR;
  }

  // A play from a chair; false (nothing changed) when it is not the chair's turn, the chair
  // does not hold the cards, or the rules do not let the cards answer the table.
  bool Play(WORD chair, const Bytes& cards) {
    if (over || pausing || chair != current || cards.empty()) return false;
    Bytes hand = hands[chair];
    for (BYTE c : cards) {
      auto it = std::find(hand.begin(), hand.end(), c);
      if (it == hand.end()) return false;
      hand.erase(it);
    }
    const BYTE type = m_rules.ClassifyPlay(cards.data(), BYTE(cards.size()));
    if (type == FER_PLAY_INVALID) return false;
    if (!table.empty() && !m_rules.PlayBeats(table.data(), cards.data(), BYTE(table.size()), BYTE(cards.size())))
      return false;
    typesPlayed[type] = true;
    hands[chair] = hand;
    table = cards;
    lastPlayer = chair;
    passes = 0;
    for (BYTE c : cards) desk += CardPoints(c);
    bool partnerCards = false;
    if (hands[chair].empty()) {
      finished.push_back(chair);
      partnerCards = chair == m_viewer && Active(PartnerOf(chair));
    }
    if (GameOver()) {
      out.push_back({FER_EVT_PLAY, PlayMsg(chair, FER_NO_CHAIR, cards, desk)});
      End();
      return true;
    }
    bool answerable = false;
    for (WORD c = 0; c < 4; ++c) {
      if (c == chair || !Active(c)) continue;
      tagFerPlay found;
      answerable = answerable || m_rules.SuggestPlay(hands[c].data(), BYTE(hands[c].size()), table.data(),
                                                     BYTE(table.size()), found);
    }
    if (!answerable && Active(chair)) {
      // Nobody can answer: the round is the player's, who leads again after the pause.
      out.push_back({FER_EVT_PLAY, PlayMsg(chair, chair, cards, desk)});
      TakeDesk(chair);
      table.clear();
      current = chair;
      pausing = true;
      ++roundsWonOutright;
    } else {
      current = NextActive(chair);
      out.push_back({FER_EVT_PLAY, PlayMsg(chair, current, cards, desk)});
    }
    if (partnerCards) out.push_back({FER_EVT_PARTNER_CARDS, PartnerCardsMsg(hands[PartnerOf(chair)])});
    return true;
  }

  bool Pass(WORD chair) {
    if (over || pausing || chair != current || table.empty()) return false;
    ++passes;
    int responders = 0;
    for (WORD c = 0; c < 4; ++c)
      if (Active(c) && c != lastPlayer) ++responders;
    if (passes >= responders) {
      // Everybody passed: the last player's round; a finished player's lead goes to its partner.
      TakeDesk(lastPlayer);
      WORD leader = lastPlayer;
      if (!Active(leader)) leader = Active(PartnerOf(leader)) ? PartnerOf(leader) : NextActive(leader);
      table.clear();
      current = leader;
      out.push_back({FER_EVT_PASS, PassMsg(chair, current, 1, desk, points)});
    } else {
      current = NextActive(chair);
      out.push_back({FER_EVT_PASS, PassMsg(chair, current, 0, desk, points)});
    }
    return true;
  }

  // The engine plays a chair: a lead, an answer or a pass.
  void Auto(WORD chair) {
    tagFerPlay found;
    const Bytes& hand = hands[chair];
    if (m_rules.SuggestPlay(hand.data(), BYTE(hand.size()), table.data(), BYTE(table.size()), found)) {
      const bool ok = Play(chair, Bytes(found.cards, found.cards + found.count));
      if (!ok) std::abort();  // the engine's own suggestion must pass its own check
      return;
    }
    if (!Pass(chair)) std::abort();
  }

  // The client's round pause has run out.
  void EndPause() { pausing = false; }

  // The table as a scene for the viewer's client.
  Bytes Scene() const {
    tagScene s;
    s.current = pausing ? FER_NO_CHAIR : current;
    s.level = s.side02 = s.side13 = m_level;
    s.finished = finished;
    for (WORD c = 0; c < 4; ++c) s.counts[c] = BYTE(hands[c].size());
    s.hand = Active(m_viewer) ? hands[m_viewer] : hands[PartnerOf(m_viewer)];
    if (!table.empty()) {
      s.table = table;
      s.tableChair = lastPlayer;
      s.tableType = m_rules.ClassifyPlay(table.data(), BYTE(table.size()));
    }
    return ScenePlayingMsg(s);
  }

  std::array<Bytes, 4> hands;
  std::deque<tagMessage> out;
  WORD current = FER_NO_CHAIR;
  Bytes table;
  WORD lastPlayer = FER_NO_CHAIR;
  std::vector<WORD> finished;
  std::array<LONG, 4> points = {};
  std::array<LONG, 4> scores = {};
  LONG desk = 0;
  int passes = 0;
  bool pausing = false;
  bool over = false;
  int roundsWonOutright = 0;
  bool typesPlayed[18] = {};

 private:
  static LONG CardPoints(BYTE card) {
    if (cards::IsJoker(card)) return 0;
    const BYTE f = cards::CardFace(card);
    return f == 5 ? 5 : (f == 10 || f == 13) ? 10 : 0;
  }
  void TakeDesk(WORD chair) {
    points[chair] += desk;
    desk = 0;
  }
  bool GameOver() const {
    int active = 0;
    for (WORD c = 0; c < 4; ++c) active += Active(c) ? 1 : 0;
    const bool side02 = !Active(0) && !Active(2);
    const bool side13 = !Active(1) && !Active(3);
    return side02 || side13 || active <= 1;
  }
  void End() {
    over = true;
    TakeDesk(lastPlayer);
    const WORD winners = finished.front() % 2;
    for (WORD c = 0; c < 4; ++c) scores[c] = (c % 2 == winners) ? 2 : -2;
    out.push_back({FER_EVT_GAME_END, GameEndMsg(desk, points, scores, hands)});
  }

  CGameRules m_rules;
  BYTE m_level = 2;
  WORD m_viewer;
};

}  // namespace ferrundo::testing
