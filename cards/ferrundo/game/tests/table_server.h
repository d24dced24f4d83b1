// The server of one Ferrundo table for native tests: the peer's own round (tools/peer/fer_round.h:
// the deal of two decks, the turn order, every play checked with the rules engine, points,
// finishers and the end) with the messages one client (the viewer's chair, playing or watched)
// receives written byte by byte as the fixtures build them. The engine plays the other chairs.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "cards/ferrundo/game/tests/ferrundo_fixtures.h"
#include "tools/peer/fer_round.h"

namespace ferrundo::testing {

struct tagMessage {
  WORD sub;
  Bytes body;
};

class CTableServer {
 public:
  CTableServer(unsigned seed, BYTE level, WORD first, WORD viewer)
      : CTableServer(ShuffledDeck(seed), level, first, viewer) {}

  using Deck = std::array<BYTE, peer::kFerDeckCards>;
  static Deck ShuffledDeck(unsigned seed) {
    Deck deck = peer::CFerRound::FreshDeck();
    std::uint32_t rng = seed;
    peer::CFerRound::Shuffle(rng, deck);
    return deck;
  }
  // A shuffled deck whose deal gives `chair` the given cards (and others to fill its hand);
  // aborts when the two decks do not hold them.
  static Deck StackedDeck(unsigned seed, WORD chair, const Bytes& cards) {
    Deck shuffled = ShuffledDeck(seed);
    std::vector<BYTE> rest(shuffled.begin(), shuffled.end());
    for (BYTE card : cards) {
      auto at = std::find(rest.begin(), rest.end(), card);
      if (at == rest.end() || cards.size() > FER_MAX_HAND) std::abort();
      rest.erase(at);
    }
    Deck deck{};
    std::size_t next = 0;
    for (WORD c = 0; c < 4; ++c)
      for (std::size_t i = 0; i < FER_MAX_HAND; ++i)
        deck[FER_MAX_HAND * c + i] = c == chair && i < cards.size() ? cards[i] : rest[next++];
    return deck;
  }

  CTableServer(const Deck& deck, BYTE level, WORD first, WORD viewer) : m_viewer(viewer) {
    round.Deal(deck, level, first);
    m_level = level;
    Sync();
    out.push_back({FER_EVT_GAME_START, GameStartMsg(level, level, level, first, hands[viewer])});
  }

  // A play from a chair; false (nothing changed) when it is not the chair's turn, the chair
  // does not hold the cards, or the rules do not let the cards answer the table.
  bool Play(WORD chair, const Bytes& cards) {
    peer::tagFerOutcome o;
    if (pausing || cards.size() > FER_MAX_HAND || !round.Play(chair, cards.data(), BYTE(cards.size()), o)) return false;
    const std::array<Bytes, 3> lists = Lists();
    out.push_back({FER_EVT_PLAY, PlayMsg(chair, o.next, cards, o.desk, lists)});
    if (o.roundWon) {
      pausing = true;
      ++roundsWonOutright;
    }
    if (o.finished && chair == m_viewer && round.Active(PartnerOf(chair))) {
      const WORD p = PartnerOf(chair);
      out.push_back({FER_EVT_PARTNER_CARDS, PartnerCardsMsg(Bytes(round.Hand(p), round.Hand(p) + round.Count(p)))});
    }
    Sync();
    if (o.over) End();
    return true;
  }

  bool Pass(WORD chair) {
    peer::tagFerOutcome o;
    if (pausing || !round.Pass(chair, o)) return false;
    Sync();
    out.push_back({FER_EVT_PASS, PassMsg(chair, o.next, o.newTurn ? 1 : 0, o.desk, points)});
    return true;
  }

  // The engine plays a chair: a lead, an answer or a pass.
  void Auto(WORD chair) {
    if (chair != round.Current()) std::abort();
    tagFerPlay found;
    if (round.Suggest(found)) {
      // The engine's own suggestion must pass its own check.
      if (!Play(chair, Bytes(found.cards, found.cards + found.count))) std::abort();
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
    s.lists = Lists();
    s.finished = finished;
    for (WORD c = 0; c < 4; ++c) s.counts[c] = BYTE(hands[c].size());
    s.hand = round.Active(m_viewer) ? hands[m_viewer] : hands[PartnerOf(m_viewer)];
    if (round.TableCount() > 0) {
      s.table = Bytes(round.TableShown(), round.TableShown() + round.TableCount());
      s.tableChair = round.TableChair();
      s.tableType = round.TableType();
    }
    return ScenePlayingMsg(s);
  }

  peer::CFerRound round;
  // What the round holds, copied after every act.
  std::array<Bytes, 4> hands;
  std::deque<tagMessage> out;
  WORD current = FER_NO_CHAIR;
  std::vector<WORD> finished;
  std::array<LONG, 4> points = {};
  std::array<LONG, 4> scores = {};
  bool pausing = false;
  bool over = false;
  int roundsWonOutright = 0;

 private:
  std::array<Bytes, 3> Lists() const {
    std::array<Bytes, 3> lists;
    for (int l = 0; l < 3; ++l) {
      const BYTE* row = round.PointCards().cbCards[l];
      lists[l] = Bytes(row, row + CardListLength(round.PointCards(), l));
    }
    return lists;
  }
  void Sync() {
    for (WORD c = 0; c < 4; ++c) hands[c] = Bytes(round.Hand(c), round.Hand(c) + round.Count(c));
    current = round.Current();
    finished = round.Finished();
    points = round.Points();
  }
  void End() {
    over = true;
    // The peer's score at base 1: the levels the winners gained.
    const WORD winners = round.WinningSide();
    for (WORD c = 0; c < 4; ++c) scores[c] = c % 2 == winners ? round.Gain() : -round.Gain();
    out.push_back({FER_EVT_GAME_END, GameEndMsg(round.Desk(), points, scores, hands)});
  }

  BYTE m_level = 2;
  WORD m_viewer;
};

}  // namespace ferrundo::testing
