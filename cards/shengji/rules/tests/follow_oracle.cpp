/*
 * Judges a follow by turning every card into a suit and a step on that suit's ladder, then
 * counting pairs and runs of neighbouring steps. IsLegalFollow classifies the lead, picks the led
 * suit out of follow and hand, and compares their tractors first and their pairs second. Nothing
 * is stored between calls, and the hand passed in must still contain the follow.
 */
#include "cards/shengji/rules/tests/follow_oracle.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace oracle {

namespace {

constexpr std::uint8_t kSmallJoker = 0x4E;
constexpr std::uint8_t kBigJoker = 0x4F;
// The jokers' high nibble is also 0x40, so Suit() puts them among the trumps whatever the trump
// suit is.
constexpr std::uint8_t kTrumps = 0x40;

int Face(std::uint8_t c) { return c & 0x0F; }
int Suit(std::uint8_t c) { return c & 0xF0; }

// Faces of a suit from low to high with the ace on top, the trump rank taken out.
std::vector<int> FaceLadder(const Trump& t) {
  std::vector<int> ladder;
  for (int f : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1})
    if (f != t.rank) ladder.push_back(f);
  return ladder;
}

// Taking the rank out closes its gap: at rank 5 the four is at 2 and the six at 3. The rank face
// itself yields the ladder's size.
int FacePos(const Trump& t, int face) {
  const std::vector<int> ladder = FaceLadder(t);
  return int(std::find(ladder.begin(), ladder.end(), face) - ladder.begin());
}

std::map<std::uint8_t, int> Counts(const Cards& cards) {
  std::map<std::uint8_t, int> m;
  for (std::uint8_t c : cards) ++m[c];
  return m;
}

// Compares copies, not just faces: a card missing from the hand starts at zero and fails on its
// first use.
bool Contains(const Cards& whole, const Cards& part) {
  std::map<std::uint8_t, int> have = Counts(whole);
  for (std::uint8_t c : part)
    if (--have[c] < 0) return false;
  return true;
}

Cards OfSuit(const Trump& t, const Cards& cards, std::uint8_t suit) {
  Cards out;
  for (std::uint8_t c : cards)
    if (SuitOf(t, c) == suit) out.push_back(c);
  return out;
}

}  // namespace

bool IsTrumpCard(const Trump& t, std::uint8_t card) {
  return Suit(card) == kTrumps || Suit(card) == t.suit || Face(card) == t.rank;
}

std::uint8_t SuitOf(const Trump& t, std::uint8_t card) {
  return IsTrumpCard(t, card) ? kTrumps : std::uint8_t(Suit(card));
}

int LadderPos(const Trump& t, std::uint8_t card) {
  // With hearts trump at rank 5 there are 12 plain steps: the ace is at 11, off-suit fives at 12,
  // the 5 of hearts at 13, the jokers at 14 and 15.
  const int plainSteps = int(FaceLadder(t).size());
  // The last test keeps jokers off the face ladder when t.suit is 0x40 and so equals their own
  // nibble.
  if (!IsTrumpCard(t, card) || (Suit(card) == t.suit && Face(card) != t.rank && Suit(card) < kTrumps))
    return FacePos(t, Face(card));
  // Above the trump suit's faces: every off-suit rank card on one step, then the trump
  // suit's own rank card (a step that is left out when no suit is trump), then the jokers.
  const bool suitStep = t.suit != kTrumps;
  if (card == kSmallJoker) return plainSteps + (suitStep ? 2 : 1);
  if (card == kBigJoker) return plainSteps + (suitStep ? 3 : 2);
  return Suit(card) == t.suit ? plainSteps + 1 : plainSteps;
}

// The final suit key separates off-suit rank cards that share a step, so equal cards end up side
// by side.
Cards Ordered(const Trump& t, Cards cards) {
  auto key = [&](std::uint8_t c) {
    return std::make_tuple(IsTrumpCard(t, c) ? 1 : 0, IsTrumpCard(t, c) ? 0 : Suit(c),
                           LadderPos(t, c), Suit(c));
  };
  std::sort(cards.begin(), cards.end(),
            [&](std::uint8_t a, std::uint8_t b) { return key(a) > key(b); });
  return cards;
}

Kind Classify(const Trump& t, const Cards& cards) {
  if (cards.empty()) return Kind::Invalid;
  for (std::uint8_t c : cards)
    if (SuitOf(t, c) != SuitOf(t, cards[0])) return Kind::Invalid;
  const std::map<std::uint8_t, int> counts = Counts(cards);
  for (const auto& [card, n] : counts)
    if (n > 2) return Kind::Invalid;
  if (cards.size() == 1) return Kind::Single;
  if (cards.size() == 2 && counts.size() == 1) return Kind::Pair;
  std::vector<int> positions;
  for (const auto& [card, n] : counts) {
    if (n != 2) return Kind::Throw;
    positions.push_back(LadderPos(t, card));
  }
  // The map runs by card code, where the ace comes first, so steps must be sorted before
  // neighbours are compared. Two off-suit rank pairs share a step and make a throw.
  std::sort(positions.begin(), positions.end());
  for (std::size_t i = 1; i < positions.size(); ++i)
    if (positions[i] != positions[i - 1] + 1) return Kind::Throw;
  return Kind::Tractor;
}

int PairCount(const Trump&, const Cards& cards) {
  int pairs = 0;
  for (const auto& [card, n] : Counts(cards)) pairs += n / 2;
  return pairs;
}

TractorInfo Tractors(const Trump& t, const Cards& cards) {
  // Pairs from the top of the hand down.
  Cards pairs;
  const std::map<std::uint8_t, int> counts = Counts(cards);
  for (std::uint8_t c : Ordered(t, cards))
    if (counts.at(c) >= 2 && std::find(pairs.begin(), pairs.end(), c) == pairs.end())
      pairs.push_back(c);

  TractorInfo info;
  std::vector<bool> used(pairs.size(), false);
  for (std::size_t p = 0; p + 1 < pairs.size(); ++p) {
    if (used[p]) continue;
    std::vector<std::size_t> run{p};
    for (std::size_t q = p + 1; q < pairs.size(); ++q) {
      if (used[q]) continue;
      const std::uint8_t last = pairs[run.back()];
      const bool adjacent = SuitOf(t, last) == SuitOf(t, pairs[q]) &&
                            LadderPos(t, last) == LadderPos(t, pairs[q]) + 1;
      if (adjacent) {
        run.push_back(q);
        continue;
      }
      // Rank cards that do not fit are stepped over; anything else ends the run.
      if (Face(pairs[q]) != t.rank) break;
    }
    // A lone pair stays unmarked. Of 5h 5h 5s 5s 5c 5c Ah Ah with hearts trump, 5h, 5s and Ah form
    // the run and 5c is left over.
    if (run.size() < 2) continue;
    for (std::size_t r : run) used[r] = true;
    info.cards += int(run.size()) * 2;
    info.longest = std::max(info.longest, int(run.size()));
  }
  return info;
}

bool IsLegalFollow(const Trump& t, const Cards& follow, const Cards& lead, const Cards& hand) {
  if (follow.size() != lead.size() || lead.empty()) return false;
  const Kind leadKind = Classify(t, lead);
  if (leadKind == Kind::Invalid || !Contains(hand, follow)) return false;

  const std::uint8_t suit = SuitOf(t, lead[0]);
  const Cards followSuit = OfSuit(t, follow, suit);
  const Cards handSuit = OfSuit(t, hand, suit);
  const bool allOfSuit = followSuit.size() == follow.size();
  if (leadKind != Kind::Throw && allOfSuit && Classify(t, follow) == leadKind) return true;
  // The follow is part of the hand, so equal counts mean that no card of the led suit was kept
  // back.
  if (!allOfSuit) return followSuit.size() == handSuit.size();

  const int leadTractorCards = Tractors(t, lead).cards;
  if (leadTractorCards > 0) {
    const TractorInfo mine = Tractors(t, followSuit);
    const TractorInfo held = Tractors(t, handSuit);
    // For a six-card lead answered with four tractor cards, a held three-pair tractor makes the
    // follow illegal, but two separate two-pair tractors do not.
    if (held.cards > mine.cards) {
      if (leadTractorCards > mine.cards + 2) return false;
      if (leadTractorCards == mine.cards + 2 && held.longest * 2 >= leadTractorCards) return false;
    }
  }
  const int leadPairs = PairCount(t, lead);
  if (leadPairs > 0) {
    const int mine = PairCount(t, followSuit);
    const int held = PairCount(t, handSuit);
    if (leadPairs > mine && held > mine) return false;
  }
  return true;
}

}  // namespace oracle
