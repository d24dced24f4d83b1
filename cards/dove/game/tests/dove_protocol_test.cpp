/*
 * Feeds built messages to the Check functions and looks at what they unpack or refuse. The first
 * half builds valid messages with the fixture functions, passes them with their exact sizes and
 * compares the decoded fields. The second half is one parameterised test: a table entry pairs a
 * function that builds a bad message with a checker for its type, and the test expects false. Some
 * entries put the bad value in through the builder, others overwrite a byte at a fixed offset with
 * WithByte, so these offsets must follow the message layout.
 */
#include "cards/dove/game/dove_protocol.h"

#include <gtest/gtest.h>

#include <functional>

#include "cards/dove/game/tests/dove_fixtures.h"

namespace dove {
namespace {

using testing::Bytes;

// Three different valid cards, so a message built with them is not refused on their account.
const Bytes kBack = {0x4F, 0x01, 0x32};

// Gives n bytes counting up from first: Seq(0x01, 13) is 0x01 to 0x0D. The values are not checked
// to be cards, so the caller has to pick a range that holds only valid ones.
Bytes Seq(BYTE first, int n) {
  Bytes b;
  for (int i = 0; i < n; ++i) b.push_back(BYTE(first + i));
  return b;
}

TEST(DoveProtocol, DealFieldsAtTheirOffsets) {
  testing::Hands hands = {Bytes(17, 0), Seq(0x01, 13), Bytes(17, 0)};
  // 13 + 4 makes the 17 cards of a dealt hand, with 0x4E at index 16 to prove that the last place
  // is read. The other two hands are zeros, which a deal accepts for cards that are not shown to
  // this player.
  hands[1].insert(hands[1].end(), {0x11, 0x12, 0x13, 0x4E});
  const Bytes b = testing::DealMsg(2, hands, {0, 1, 0});
  tagDdzDeal r;
  ASSERT_TRUE(CheckDeal(b.data(), WORD(b.size()), r));
  EXPECT_EQ(r.wFirstBidder, 2);
  EXPECT_EQ(r.cbCards[1][0], 0x01);
  EXPECT_EQ(r.cbCards[1][16], 0x4E);
  EXPECT_EQ(r.cbShown[1], 1);
  EXPECT_EQ(r.cbShown[0], 0);
}

TEST(DoveProtocol, BidAndResultsFieldsAtTheirOffsets) {
  Bytes b = testing::BidMsg(1, 2, 3, 3, 0, 1, {0, 1, 0});
  tagDdzBid bid;
  // The size is written as a number here and below, so the test also fixes the message length the
  // check accepts and not just the fields.
  ASSERT_TRUE(CheckBid(b.data(), 12, bid));
  EXPECT_EQ(bid.wChair, 1);
  EXPECT_EQ(bid.wNextChair, 2);
  EXPECT_EQ(bid.cbAnswer, 3);
  EXPECT_EQ(bid.cbBankLevel, 3);
  EXPECT_EQ(bid.cbPhase, 0);
  EXPECT_EQ(bid.cbNextPhase, 1);
  EXPECT_EQ(bid.cbFlags[1], 1);

  b = testing::SnatchResultMsg(2, 255, 4, 2);
  tagDdzSnatchResult snatch;
  ASSERT_TRUE(CheckSnatchResult(b.data(), 6, snatch));
  EXPECT_EQ(snatch.wChair, 2);
  // 255 is the refusing answer and must pass the range check, although an answer of 6 is refused
  // in a bid.
  EXPECT_EQ(snatch.cbAnswer, 255);
  EXPECT_EQ(snatch.cbMultiple, 4);
  EXPECT_EQ(snatch.cbPhase, 2);

  b = testing::BackCardsMsg(1, kBack, 0, 5);
  tagDdzBackCards back;
  ASSERT_TRUE(CheckBackCards(b.data(), 8, back));
  EXPECT_EQ(back.cbDoubleAllowed, 1);
  EXPECT_EQ(back.cbBackCards[0], 0x4F);
  EXPECT_EQ(back.cbBackCards[2], 0x32);
  EXPECT_EQ(back.wBanker, 0);
  EXPECT_EQ(back.cbBankLevel, 5);

  b = testing::DoubleResultMsg(1, 1, 6);
  tagDdzDoubleResult dbl;
  ASSERT_TRUE(CheckDoubleResult(b.data(), 4, dbl));
  EXPECT_EQ(dbl.wChair, 1);
  EXPECT_EQ(dbl.cbChoice, 1);
  EXPECT_EQ(dbl.cbBankLevel, 6);

  b = testing::ShowCardsMsg(0, 1);
  tagDdzShowCards show;
  ASSERT_TRUE(CheckShowCards(b.data(), 4, show));
  EXPECT_EQ(show.wChair, 0);
  EXPECT_EQ(show.cbShown, 1);

  b = testing::TrusteeMsg(2, 1);
  tagDdzTrustee tr;
  ASSERT_TRUE(CheckTrustee(b.data(), 4, tr));
  EXPECT_EQ(tr.wChair, 2);
  EXPECT_EQ(tr.cbTrustee, 1);
}

TEST(DoveProtocol, GameStartPlayAndPassFields) {
  Bytes b = testing::GameStartMsg(2, 3, 2, 1, kBack, {1, 0, 1});
  tagDdzGameStart gs;
  ASSERT_TRUE(CheckGameStart(b.data(), 14, gs));
  EXPECT_EQ(gs.wBanker, 2);
  EXPECT_EQ(gs.cbBankLevel, 3);
  EXPECT_EQ(gs.wFirstPlayer, 2);
  EXPECT_EQ(gs.cbBankerShown, 1);
  EXPECT_EQ(gs.cbShown[2], 1);
  EXPECT_EQ(gs.cbBackCards[1], 0x01);

  // The builder takes the playing chair first and the next player second. Two cards make 8 bytes,
  // so 6 bytes stand before the cards.
  b = testing::PlayMsg(0, 1, {0x4E, 0x4F});
  tagDdzPlayEvent play;
  ASSERT_TRUE(CheckPlay(b.data(), 8, play));
  EXPECT_EQ(play.head.cbCount, 2);
  EXPECT_EQ(play.head.wCurrentPlayer, 1);
  EXPECT_EQ(play.head.wPlayChair, 0);
  EXPECT_EQ(play.cbCards[0], 0x4E);
  EXPECT_EQ(play.cbCards[1], 0x4F);

  b = testing::PassMsg(2, 0, 1);
  tagDdzPass pass;
  ASSERT_TRUE(CheckPass(b.data(), 6, pass));
  EXPECT_EQ(pass.cbTableCleared, 1);
  EXPECT_EQ(pass.wPassChair, 2);
  EXPECT_EQ(pass.wCurrentPlayer, 0);
}

TEST(DoveProtocol, GameEndUnpacksEachChairsCards) {
  const Bytes second = Seq(0x01, 13);
  Bytes mid = second;
  mid.insert(mid.end(), {0x11, 0x12, 0x13, 0x14});
  // The cards are packed without gaps, while the decoded event has a row for each chair. Tax and
  // scores fill bytes 0 to 15, the counts 16 to 18, and 57 card bytes follow, which makes 76. The
  // first chair holds none, so the second chair's 17 cards begin right at 19.
  const Bytes b = testing::GameEndMsg(-7, {-20, 10, 10}, {{}, mid, {0x21, 0x22}});
  tagDdzEndEvent end;
  ASSERT_TRUE(CheckGameEnd(b.data(), 76, end));
  EXPECT_EQ(end.record.lTax, -7);
  EXPECT_EQ(end.record.lScores[0], -20);
  EXPECT_EQ(end.record.cbCounts[1], 17);
  EXPECT_EQ(b[19], 0x01);  // the second chair's cards start at 19
  EXPECT_EQ(b[36], 0x21);  // the third chair's at 19 + 17
  EXPECT_EQ(Bytes(end.cbCards[1], end.cbCards[1] + 17), mid);
  EXPECT_EQ(end.cbCards[2][0], 0x21);
  EXPECT_EQ(end.cbCards[2][1], 0x22);
  // A chair without cards gets a zeroed row, not the bytes of the next chair.
  EXPECT_EQ(end.cbCards[0][0], 0);
}

TEST(DoveProtocol, ScenesFieldsAtTheirOffsets) {
  testing::Hands hands = {Bytes(17, 0), Seq(0x01, 13), Bytes(17, 0)};
  hands[1].insert(hands[1].end(), {0x11, 0x12, 0x13, 0x4E});
  Bytes b = testing::SceneBiddingMsg(2, 50, 0, {3, 0, 255}, hands, {0, 1, 0}, 1, 2, {0, 0, 1});
  tagDdzSceneBidding bid;
  ASSERT_TRUE(CheckSceneBidding(b.data(), 84, bid));
  EXPECT_EQ(bid.cbHighestBid, 2);
  EXPECT_EQ(bid.lBaseScore, 50);
  EXPECT_EQ(bid.wCurrentChair, 0);
  // A refusal is kept as 255 among the answers, so a player who joins in the middle of the bidding
  // can still be shown it.
  EXPECT_EQ(bid.cbAnswers[2], 255);
  EXPECT_EQ(bid.cbCards[1][16], 0x4E);
  EXPECT_EQ(bid.cbTrustee[1], 1);
  EXPECT_EQ(bid.cbPhase, 1);
  EXPECT_EQ(bid.cbMultiple, 2);
  EXPECT_EQ(bid.cbShown[2], 1);

  // The hands have 5, 2 and 3 cards, and only the middle one has known values. The zeros in the
  // others are accepted as hidden cards, but their counts still have to come through.
  b = testing::ScenePlayingMsg(1, 4, 10, 3, 2, 0, kBack, {Bytes(5, 0), {0x21, 0x22}, Bytes(3, 0)}, {0x03, 0x13},
                               {1, 0, 0}, 2, {0, 1, 0});
  tagDdzScenePlaying pl;
  ASSERT_TRUE(CheckScenePlaying(b.data(), 108, pl));
  EXPECT_EQ(pl.wBanker, 1);
  EXPECT_EQ(pl.wBombMultiple, 4);
  EXPECT_EQ(pl.lBaseScore, 10);
  EXPECT_EQ(pl.cbBankLevel, 3);
  EXPECT_EQ(pl.wTableChair, 2);
  EXPECT_EQ(pl.wCurrentPlayer, 0);
  EXPECT_EQ(pl.cbBackCards[2], 0x32);
  EXPECT_EQ(pl.cbCards[1][1], 0x22);
  EXPECT_EQ(pl.cbCounts[0], 5);
  EXPECT_EQ(pl.cbTableCount, 2);
  EXPECT_EQ(pl.cbTableCards[1], 0x13);
  EXPECT_EQ(pl.cbTrustee[0], 1);
  EXPECT_EQ(pl.cbMultiple, 2);
  EXPECT_EQ(pl.cbShown[1], 1);

  b = testing::SceneDoublingMsg(2, 5, 4, kBack, {Bytes(17, 0), {0x21}, Bytes(20, 0)}, {0, 0, 1}, 1, {1, 0, 0},
                                {0, 1, 1});
  tagDdzSceneDoubling db;
  ASSERT_TRUE(CheckSceneDoubling(b.data(), 88, db));
  EXPECT_EQ(db.wBanker, 2);
  EXPECT_EQ(db.lBaseScore, 5);
  EXPECT_EQ(db.cbBankLevel, 4);
  EXPECT_EQ(db.cbBackCards[0], 0x4F);
  EXPECT_EQ(db.cbCards[1][0], 0x21);
  // 20 is the largest hand, 17 dealt cards and the 3 back cards; the damage table below refuses
  // 21.
  EXPECT_EQ(db.cbCounts[2], 20);
  EXPECT_EQ(db.cbTrustee[2], 1);
  EXPECT_EQ(db.cbDoubleAllowed, 1);
  EXPECT_EQ(db.cbDoubles[0], 1);
  EXPECT_EQ(db.cbShown[1], 1);

  b = testing::SceneFreeMsg(-3, {1, 0, 0});
  tagDdzSceneFree fr;
  ASSERT_TRUE(CheckSceneFree(b.data(), 8, fr));
  EXPECT_EQ(fr.lBaseScore, -3);
  EXPECT_EQ(fr.cbShown[0], 1);
}

// Out-of-range fields: each case takes a valid message and damages one field.
struct tagDamage {
  const char* name;
  std::function<Bytes()> build;
  std::function<bool(const Bytes&)> check;
};

// Wraps a Check function so that those with different output types fit in one table. T has to be
// named by the caller because it cannot be deduced from f. The decoded value is dropped, as only
// the verdict matters here.
template <class T, class F>
std::function<bool(const Bytes&)> Checker(F f) {
  return [f](const Bytes& b) {
    T out;
    return f(b.data(), WORD(b.size()), out);
  };
}

class DoveProtocolDamage : public ::testing::TestWithParam<tagDamage> {};

// Only the refusal is tested, not which rule caused it. A new entry should therefore be valid
// apart from its one bad field, or it may pass for another reason.
TEST_P(DoveProtocolDamage, IsRefused) {
  const tagDamage& d = GetParam();
  EXPECT_FALSE(d.check(d.build())) << d.name;
}

// Works on its own copy, so the message passed in stays as it was. The offset is not checked and
// must lie inside the message.
Bytes WithByte(Bytes b, std::size_t at, BYTE v) {
  b[at] = v;
  return b;
}

const auto kPlay = Checker<tagDdzPlayEvent>(CheckPlay);
const auto kPass = Checker<tagDdzPass>(CheckPass);
const auto kBid = Checker<tagDdzBid>(CheckBid);
const auto kEnd = Checker<tagDdzEndEvent>(CheckGameEnd);
const auto kDeal = Checker<tagDdzDeal>(CheckDeal);
const auto kStart = Checker<tagDdzGameStart>(CheckGameStart);
const auto kPlaying = Checker<tagDdzScenePlaying>(CheckScenePlaying);
const auto kDoubling = Checker<tagDdzSceneDoubling>(CheckSceneDoubling);
const auto kBidding = Checker<tagDdzSceneBidding>(CheckSceneBidding);

// The base for the damaged playing scenes. The chairs and the bomb multiple are small numbers, so
// their high bytes are zero and changing the low byte alone sets the whole field: byte 12 turns
// the current player from 2 to 3. The hand counts begin at 77, the table count is at 80 and the
// table's cards start at 81.
Bytes ValidPlaying() {
  return testing::ScenePlayingMsg(1, 1, 1, 1, 0, 2, kBack, {Bytes(5, 0), {0x21}, Bytes(3, 0)}, {0x03}, {0, 0, 0}, 1,
                                  {0, 0, 0});
}

INSTANTIATE_TEST_SUITE_P(
    Fields, DoveProtocolDamage,
    ::testing::Values(
        tagDamage{"play count 0", [] { return WithByte(testing::PlayMsg(0, 1, {0x03}), 0, 0); }, kPlay},
        tagDamage{"play count above size", [] { return WithByte(testing::PlayMsg(0, 1, {0x03}), 0, 2); }, kPlay},
        tagDamage{"play size 5", [] { return Bytes(5, 0); }, kPlay},
        tagDamage{"play of 21 cards", [] {
                    // 0x01 to 0x0D and 0x11 to 0x18 are 13 + 8 = 21 different cards, so the count
                    // is the only thing wrong.
                    Bytes cards = Seq(0x01, 13);
                    for (BYTE c : Seq(0x11, 8)) cards.push_back(c);
                    return testing::PlayMsg(0, 1, cards);
                  }, kPlay},
        tagDamage{"play chair 3", [] { return testing::PlayMsg(3, 1, {0x03}); }, kPlay},
        tagDamage{"play current 3", [] { return testing::PlayMsg(0, 3, {0x03}); }, kPlay},
        tagDamage{"play of a non-card", [] { return testing::PlayMsg(0, 1, {0x0E}); }, kPlay},
        tagDamage{"play of a back", [] { return testing::PlayMsg(0, 1, {0x00}); }, kPlay},
        tagDamage{"play of one card twice", [] { return testing::PlayMsg(0, 1, {0x03, 0x03}); }, kPlay},
        tagDamage{"pass chair 0xFFFF", [] { return testing::PassMsg(0xFFFF, 1, 0); }, kPass},
        tagDamage{"pass current 7", [] { return testing::PassMsg(0, 7, 0); }, kPass},
        tagDamage{"bid chair 3", [] { return testing::BidMsg(3, 0, 3, 3, 0, 1); }, kBid},
        tagDamage{"bid next 3", [] { return testing::BidMsg(0, 3, 3, 3, 0, 1); }, kBid},
        tagDamage{"bid phase 3", [] { return testing::BidMsg(0, 1, 3, 3, 3, 1); }, kBid},
        tagDamage{"bid next phase 4", [] { return testing::BidMsg(0, 1, 3, 3, 0, 4); }, kBid},
        tagDamage{"bid answer 6", [] { return testing::BidMsg(0, 1, 6, 3, 0, 1); }, kBid},
        tagDamage{"end count 21", [] { return WithByte(testing::GameEndMsg(0, {0, 0, 0}, {{}, {}, {}}), 16, 21); }, kEnd},
        tagDamage{"end counts over 57", [] {
                    Bytes b = testing::GameEndMsg(0, {0, 0, 0}, {{}, {}, {}});
                    // No single count is above 20, but 20 + 20 + 18 = 58 is one more than the 57
                    // card bytes the message has.
                    b[16] = 20; b[17] = 20; b[18] = 18;
                    return b;
                  }, kEnd},
        tagDamage{"end with a bad card", [] { return testing::GameEndMsg(0, {0, 0, 0}, {{0x3E}, {}, {}}); }, kEnd},
        tagDamage{"deal first bidder 3", [] { return testing::DealMsg(3, {Bytes(17, 0), Bytes(17, 0), Bytes(17, 0)}); }, kDeal},
        tagDamage{"deal card 0x5F", [] { return testing::DealMsg(0, {Bytes(17, 0), {0x5F}, Bytes(17, 0)}); }, kDeal},
        tagDamage{"deal card in two hands", [] { return testing::DealMsg(0, {{0x21}, {0x21}, Bytes(17, 0)}); }, kDeal},
        tagDamage{"start banker 3", [] { return testing::GameStartMsg(3, 1, 0, 0, kBack); }, kStart},
        tagDamage{"start first player 0xFFFF", [] { return testing::GameStartMsg(0, 1, 0xFFFF, 0, kBack); }, kStart},
        tagDamage{"start back card 0", [] { return testing::GameStartMsg(0, 1, 0, 0, {0x01, 0x00, 0x02}); }, kStart},
        tagDamage{"playing current 3", [] { return WithByte(ValidPlaying(), 12, 3); }, kPlaying},
        tagDamage{"playing banker 9", [] { return WithByte(ValidPlaying(), 0, 9); }, kPlaying},
        tagDamage{"playing bomb multiple 0", [] { return WithByte(ValidPlaying(), 2, 0); }, kPlaying},
        tagDamage{"playing count 21", [] { return WithByte(ValidPlaying(), 77, 21); }, kPlaying},
        tagDamage{"playing table count 21", [] { return WithByte(ValidPlaying(), 80, 21); }, kPlaying},
        tagDamage{"playing table chair 3", [] { return WithByte(ValidPlaying(), 10, 3); }, kPlaying},
        tagDamage{"playing table card 0x10", [] { return WithByte(ValidPlaying(), 81, 0x10); }, kPlaying},
        tagDamage{"doubling count 21", [] {
                    Bytes b = testing::SceneDoublingMsg(0, 1, 1, kBack, {{}, {}, {}}, {0, 0, 0}, 0, {0, 0, 0}, {0, 0, 0});
                    // Byte 73 is one of the three hand counts; the message is otherwise built with
                    // empty hands.
                    b[73] = 21;
                    return b;
                  }, kDoubling},
        tagDamage{"doubling banker 3", [] {
                    return testing::SceneDoublingMsg(3, 1, 1, kBack, {{}, {}, {}}, {0, 0, 0}, 0, {0, 0, 0}, {0, 0, 0});
                  }, kDoubling},
        tagDamage{"bidding current 3", [] {
                    return testing::SceneBiddingMsg(0, 1, 3, {0, 0, 0}, {{}, {}, {}}, {0, 0, 0}, 0, 1, {0, 0, 0});
                  }, kBidding},
        tagDamage{"bidding phase 3", [] {
                    return testing::SceneBiddingMsg(0, 1, 0, {0, 0, 0}, {{}, {}, {}}, {0, 0, 0}, 3, 1, {0, 0, 0});
                  }, kBidding}),
    [](const ::testing::TestParamInfo<tagDamage>& info) {
      std::string name;
      // GoogleTest accepts only letters, digits and underscores here, so "play count 0" becomes
      // play_count_0. Names must stay unique after this change: two that differ only in
      // punctuation would clash. The cast is needed because isalnum is undefined for negative char
      // values.
      for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

}  // namespace
}  // namespace dove
