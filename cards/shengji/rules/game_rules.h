// The Shengji rule engine of Halvista and RaVedor: card order under the trump suit and rank,
// play classes, pair and tractor search, the follow test and the play suggestion. It never
// compares plays or judges throws; the server does. Order and classes are in game_rules.cpp,
// the pair and tractor search in tractors.cpp, the follow test in follow_rules.cpp and the
// suggestion in hints.cpp.
//
// Every card list comes from a server message or the player's pick, so each entry point checks
// the count and the card bytes before it touches its own buffers, and refuses what does not fit.
#pragma once

#include "cards/shared/card_byte.h"
#include "wire/types.h"

namespace shengji {

// Longest list handled: the banker's hand with the bottom is 33 cards; 35 leaves room.
constexpr int SHJ_MAX_CARDS = 35;
constexpr BYTE SHJ_GROUP_WIDTH = 2;

// A tractor entry takes 2 + 2 x length bytes. 35 cards hold at most 17 pairs, and so at most
// 8 tractors (16 head bytes) covering 17 pairs (34 card bytes).
constexpr int SHJ_TRACTOR_AREA = 50;

constexpr BYTE SHJ_TRUMP_UNKNOWN = 255;  // trump suit not yet called
constexpr BYTE SHJ_NO_TRUMP_SUIT = 0x40; // jokers and trump-rank cards only
constexpr BYTE SHJ_SUIT_NONE = 255;      // PlaySuit of a list mixing effective suits

enum : BYTE {
  SHJ_PLAY_INVALID = 0,
  SHJ_PLAY_SINGLE = 1,
  SHJ_PLAY_PAIR = 2,
  SHJ_PLAY_TRACTOR = SHJ_GROUP_WIDTH + 3,
  SHJ_PLAY_THROW = 8,
};

// Halvista is the regional program (joker-coloured suit calls, counter-trump phase);
// RaVedor the plain one. The play rules are the same; the calls differ (call_rules.h).
enum class EShjEdition : BYTE { Halvista, RaVedor };

struct tagShjSameCards {
  BYTE total;       // cards in groups
  BYTE groupCount;
  BYTE cards[SHJ_MAX_CARDS];  // the groups one behind the other, in list order
};

struct tagShjTractors {
  BYTE total;          // cards in tractors
  BYTE count;          // tractors
  BYTE longestOffset;  // offset of the longest tractor's entry in the entry area
  BYTE longestLength;  // its length in pairs
  // Entries: BYTE length in pairs, BYTE group width, then the cards, highest pair first.
  BYTE entries[SHJ_TRACTOR_AREA];
};

struct tagShjPlaySplit {
  BYTE suit;  // effective suit of the play
  BYTE singleCount;
  BYTE singleCount2;  // the same value again, as the record has always carried it
  BYTE singles[SHJ_MAX_CARDS];
  tagShjSameCards pairs;
  tagShjTractors tractors;
};

struct tagShjSuggestion {
  BYTE count;
  BYTE cards[SHJ_MAX_CARDS];
};

// A list the engine will work on: at most SHJ_MAX_CARDS real card bytes.
bool IsCardList(const BYTE* cards, BYTE n);

class CGameRules {
 public:
  explicit CGameRules(EShjEdition edition = EShjEdition::Halvista);
  virtual ~CGameRules() = default;

  EShjEdition GetEdition() const { return m_edition; }
  BYTE GetDeckCount() const { return m_deckCount; }
  BYTE GetCardsPerPlayer() const { return m_cardsPerPlayer; }
  BYTE GetTrumpSuit() const { return m_trumpSuit; }
  BYTE GetTrumpRank() const { return m_trumpRank; }
  BYTE GetSuitBase(int suitIndex) const;

  // 1 or 2; anything else changes nothing.
  void SetDeckCount(BYTE decks);
  // A suit nibble 0x00..0x40 or SHJ_TRUMP_UNKNOWN; false and unchanged otherwise.
  bool SetTrumpSuit(BYTE suit);
  // 0 (unknown) to 13; false and unchanged otherwise.
  bool SetTrumpRank(BYTE rank);

  // Display order, higher first. A byte that is no card sorts lowest (0).
  BYTE SortKey(BYTE card) const;
  // Adjacency value: two pairs are adjacent in a tractor when their values differ by one.
  BYTE RunValue(BYTE card) const;
  // The card's suit nibble, or 0x40 for a trump.
  BYTE EffectiveSuit(BYTE card) const;
  bool IsTrump(BYTE card) const { return EffectiveSuit(card) == SHJ_NO_TRUMP_SUIT; }

  // Effective suit of a sorted list when its first and last cards share it, else SHJ_SUIT_NONE.
  BYTE PlaySuit(const BYTE* cards, BYTE n) const;
  // Copies the first contiguous run of cards of the effective suit into out (room for n).
  BYTE CollectSuitRun(const BYTE* cards, BYTE n, BYTE suit, BYTE* out) const;

  // 5 for each five, 10 for each ten and king.
  static int CountPoints(const BYTE* cards, BYTE n);
  // Copies the fives, tens and kings in order, at most capacity of them; returns how many.
  static BYTE ExtractPointCards(const BYTE* cards, BYTE n, BYTE* out, BYTE capacity);
  // Removes one occurrence of each card, keeping order; false with the hand unchanged when the
  // hand is longer than SHJ_MAX_CARDS or a card is missing. The caller lowers its count.
  static bool RemoveCards(const BYTE* remove, BYTE removeCount, BYTE* hand, BYTE handCount);

  BYTE ClassifyPlay(const BYTE* cards, BYTE n) const;
  BYTE FindSameCards(const BYTE* cards, BYTE n, BYTE width, tagShjSameCards* out) const;
  BYTE FindTractors(const BYTE* cards, BYTE n, BYTE width, tagShjTractors* out) const;
  bool SplitPlay(const BYTE* cards, BYTE n, tagShjPlaySplit* out) const;
  // Sorts in place by SortKey, descending. False (list unchanged) for a list that is too long
  // or holds a byte that is no card.
  bool SortHand(BYTE* cards, BYTE n) const;

  // follow: the selection; lead: the trick's first play; hand: the whole hand with the selection.
  bool IsLegalFollow(const BYTE* follow, BYTE followCount, const BYTE* lead, BYTE leadCount,
                     const BYTE* hand, BYTE handCount) const;
  // A lead when leadCount is 0, else a follow. False (empty suggestion) only for a hand or lead
  // that is no card list.
  bool SuggestPlay(const BYTE* hand, BYTE handCount, const BYTE* lead, BYTE leadCount,
                   tagShjSuggestion* out) const;

 private:
  void RebuildSuitBases();
  // Sorted copy of a checked list; false when the list is refused.
  bool SortedCopy(const BYTE* cards, BYTE n, BYTE* out) const;
  BYTE ClassifySorted(const BYTE* cards, BYTE n) const;
  void SuggestFollow(const BYTE* hand, BYTE hn, const BYTE* lead, BYTE ln,
                     tagShjSuggestion* out) const;
  bool LegalFollowSorted(const BYTE* follow, BYTE fn, const BYTE* lead, BYTE ln,
                         const BYTE* hand, BYTE hn) const;

  EShjEdition m_edition;
  BYTE m_deckCount = 0;
  BYTE m_cardsPerPlayer = 0;
  BYTE m_trumpSuit = SHJ_TRUMP_UNKNOWN;
  BYTE m_trumpRank = 0;
  BYTE m_suitBases[5] = {0, 40, 80, 120, 160};
};

}  // namespace shengji
