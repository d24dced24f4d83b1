// A small Shengji server for the model's tests: a seeded two-deck deal, the order of the tricks,
// every other chair's play chosen and checked with the rules, each own play the model sends
// checked with the rules and answered, and the points of the tricks the team against the
// banker wins. Who wins a trick is the script's (the rules never judge it).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "cards/shengji/game/shengji_game.h"
#include "cards/shengji/game/tests/shengji_fixtures.h"
#include "platform/kaldris/testing/fake_frame.h"

namespace shengji::testing {

class CQuietView : public IShjViewPort {
 public:
  void UpdateGameView() override { ++updates; }
  bool RunSettingsDialog(tagShjSettings& settings) override {
    ++settingsRuns;
    shown = settings;
    if (!answerOk) return false;
    settings = answer;
    return true;
  }
  void ShowLeaveRequestDialog() override { ++leaveDialogs; }
  void OpenLeaveReply(unsigned id, const char* question, const char* reason) override {
    replies.push_back({id, question, reason});
  }
  struct tagReplyDialog {
    unsigned id;
    std::string question, reason;
  };
  int updates = 0;
  int settingsRuns = 0;
  int leaveDialogs = 0;
  bool answerOk = false;
  tagShjSettings shown, answer;
  std::vector<tagReplyDialog> replies;
};

// The 108 cards of two decks.
inline Bytes TwoDecks() {
  Bytes deck;
  for (int d = 0; d < 2; ++d) {
    for (BYTE suit = 0; suit <= 0x30; suit = BYTE(suit + 0x10))
      for (BYTE face = 1; face <= 13; ++face) deck.push_back(BYTE(suit | face));
    deck.push_back(cards::CARD_SMALL_JOKER);
    deck.push_back(cards::CARD_BIG_JOKER);
  }
  return deck;
}

inline bool TakeCards(Bytes& hand, const Bytes& cards) {
  for (BYTE c : cards) {
    auto it = std::find(hand.begin(), hand.end(), c);
    if (it == hand.end()) return false;
    hand.erase(it);
  }
  return true;
}

class CScriptServer {
 public:
  CScriptServer(EShjEdition edition, kaldris_testing::CFakeFrame& frame, CShengjiGame& game)
      : edition_(edition), frame_(frame), game_(game), rules_(edition) {}

  // Deals seeded hands; `own` cards go to the own chair first. Bottom: the last 8.
  void Shuffle(unsigned seed, const Bytes& own) {
    Bytes deck = TwoDecks();
    ASSERT_TRUE(TakeCards(deck, own));
    std::mt19937 rng(seed);
    std::shuffle(deck.begin(), deck.end(), rng);
    const WORD me = frame_.meChair;
    hands[me] = own;
    std::size_t at = 0;
    for (WORD c = 0; c < 4; ++c) {
      while (hands[c].size() < 25) hands[c].push_back(deck[at++]);
    }
    bottom.assign(deck.begin() + at, deck.end());
    ASSERT_EQ(bottom.size(), 8u);
  }

  void Send(WORD sub, const Bytes& b) { ASSERT_TRUE(game_.OnSubMessage(sub, b.data(), WORD(b.size()))) << sub; }

  void SetTrump(BYTE suit, BYTE rank) {
    rules_.SetDeckCount(2);
    rules_.SetTrumpRank(rank);
    rules_.SetTrumpSuit(suit);
  }

  // The last play the model sent, taken from the frame's record; empty for none.
  Bytes TakeOwnPlay() {
    Bytes play;
    for (const auto& m : frame_.sent)
      if (m.sub == SHJ_REQ_PLAY) play.assign(m.body.begin() + 1, m.body.end());
    frame_.sent.erase(std::remove_if(frame_.sent.begin(), frame_.sent.end(),
                                     [](const kaldris_testing::tagSentMessage& m) { return m.sub == SHJ_REQ_PLAY; }),
                      frame_.sent.end());
    return play;
  }

  // Plays one trick from `leader`. The own chair's play comes from `ownPlay` (which makes the
  // model send it); every play is checked with the rules. Returns the winner.
  WORD PlayTrick(WORD leader, const std::function<void()>& ownPlay, WORD winner) {
    const WORD me = frame_.meChair;
    Bytes lead;
    for (int k = 0; k < 4; ++k) {
      const WORD chair = WORD((leader + k) % 4);
      Bytes cards;
      rules_.SortHand(hands[chair].data(), BYTE(hands[chair].size()));
      if (chair == me && !frame_.lookon) {
        EXPECT_EQ(game_.Current(), me);
        ownPlay();
        cards = TakeOwnPlay();
        EXPECT_FALSE(cards.empty()) << "the model played nothing";
        if (cards.empty()) return 0xFFFF;
      } else {
        tagShjSuggestion s = {};
        rules_.SuggestPlay(hands[chair].data(), BYTE(hands[chair].size()), lead.data(), BYTE(lead.size()), &s);
        cards.assign(s.cards, s.cards + s.count);
      }
      rules_.SortHand(cards.data(), BYTE(cards.size()));
      if (k == 0) {
        EXPECT_NE(rules_.ClassifyPlay(cards.data(), BYTE(cards.size())), SHJ_PLAY_INVALID);
        lead = cards;
      } else {
        EXPECT_TRUE(rules_.IsLegalFollow(cards.data(), BYTE(cards.size()), lead.data(), BYTE(lead.size()),
                                         hands[chair].data(), BYTE(hands[chair].size())))
            << "chair " << chair << " followed against the rules";
      }
      EXPECT_TRUE(TakeCards(hands[chair], cards));
      trick[chair] = cards;
      const WORD next = k == 3 ? WORD(0xFFFF) : WORD((chair + 1) % 4);
      Send(SHJ_EVT_PLAY, PlayMsg(chair, next, cards));
    }
    if (!SameTeam(winner, banker))
      for (const Bytes& t : trick)
        for (BYTE c : t) points += CGameRules::CountPoints(&c, 1);
    Send(SHJ_EVT_TRICK_END, TrickEndMsg(winner, winner));
    return winner;
  }

  static bool SameTeam(WORD a, WORD b) { return a < 4 && b < 4 && (a & 1) == (b & 1); }

  EShjEdition edition_;
  kaldris_testing::CFakeFrame& frame_;
  CShengjiGame& game_;
  CGameRules rules_;
  Bytes hands[4];
  Bytes bottom;
  Bytes trick[4];
  WORD banker = 0;
  int points = 0;
};

}  // namespace shengji::testing
