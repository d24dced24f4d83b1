/*
 * Checks that the record decoders read fields from the right bytes and refuse anything malformed.
 * The fixtures build each message as raw bytes, a decoder turns them into a struct or returns
 * false, and the tests compare the fields or the verdict. Two editions share most records but
 * differ in the play start and the calling scene, so those decoders also take the edition. The
 * refusal test is a table: a good record must decode first, then a copy with one thing spoilt must
 * fail. Offsets written in the table's edits are positions in the raw message and must follow any
 * change of a record's layout.
 */
#include "cards/shengji/game/shengji_protocol.h"

#include <gtest/gtest.h>

#include <functional>

#include "cards/shengji/game/tests/shengji_fixtures.h"

namespace shengji {
namespace {

using testing::Bytes;
using testing::PutWord;

// The ace and the three of each suit, with the suit in the high digit. All eight values differ, so
// a card read from the wrong place shows up, as in the checks of index 7 against 0x33.
const Bytes kBottom8 = {0x01, 0x11, 0x21, 0x31, 0x03, 0x13, 0x23, 0x33};

TEST(ShjProtocol, FieldsAtTheirOffsets) {
  tagShjGameStart start;
  Bytes b = testing::GameStartMsg(2, 2, 5, 3, 7);
  ASSERT_TRUE(DecodeGameStart(b.data(), WORD(b.size()), start));
  EXPECT_EQ(start.wBanker, 2);
  EXPECT_EQ(start.cbDeckCount, 2);
  EXPECT_EQ(start.cbTrumpRank, 5);
  EXPECT_EQ(start.cbTeamRanks[1], 7);

  tagShjBottom bottom;
  b = testing::BottomMsg(0x30, 1, 3, kBottom8);
  // The count is at byte 6 and the cards fill 7 to 14, so the record has one byte more than its
  // fields need and its size is still 16.
  ASSERT_TRUE(DecodeBottom(b.data(), 16, bottom));
  EXPECT_EQ(bottom.cbTrumpSuit, 0x30);
  EXPECT_EQ(bottom.wBanker, 1);
  EXPECT_EQ(bottom.wCurrent, 3);
  EXPECT_EQ(bottom.cbCount, 8);
  EXPECT_EQ(bottom.cbCards[7], 0x33);

  // A trick of 4 cards is 11 bytes; the cards start at 6.
  tagShjPlayEvent play;
  b = testing::PlayMsg(3, 0, {0x01, 0x01, 0x02, 0x02});
  ASSERT_EQ(b.size(), 11u);
  ASSERT_TRUE(DecodePlay(b.data(), 11, play));
  EXPECT_EQ(play.head.wChair, 3);
  EXPECT_EQ(play.head.wCurrent, 0);
  EXPECT_EQ(play.cbCards[3], 0x02);
  // The size is 6 + 4 cards + 1 closing byte. Ten bytes hold all the cards, yet the record is
  // refused, because the size must match the count exactly.
  EXPECT_FALSE(DecodePlay(b.data(), 10, play));

  // Last trick of 2 cards each: 14 bytes, chair 2's cards at 10 and 11.
  tagShjLastTrickEvent last;
  b = testing::LastTrickMsg(1, 2, {{0x01, 0x02}, {0x03, 0x04}, {0x05, 0x06}, {0x07, 0x08}});
  ASSERT_EQ(b.size(), 14u);
  // Cards are packed by chair, count bytes each, so chair 2 starts at 6 + 2 * 2 = 10. With another
  // count the same chair starts elsewhere.
  EXPECT_EQ(b[10], 0x05);
  ASSERT_TRUE(DecodeLastTrick(b.data(), 14, last));
  EXPECT_EQ(last.cbCards[2][0], 0x05);
  EXPECT_EQ(last.cbCards[2][1], 0x06);
  EXPECT_EQ(last.head.wPlayedChair, 1);
  EXPECT_EQ(last.head.wWinner, 2);

  tagShjThrowEvent thr;
  b = testing::ThrowMsg(0, 1, {0x0D, 0x0C, 0x0C}, {0x0D});
  // Two lists of different length follow the 6 byte head: the cards tried, then the ones that
  // stand. Here the standing card comes at 6 + 3 = 9, so its place depends on the first count.
  ASSERT_TRUE(DecodeThrowResult(b.data(), WORD(b.size()), thr));
  EXPECT_EQ(thr.head.cbTried, 3);
  EXPECT_EQ(thr.cbStanding[0], 0x0D);

  tagShjGameEnd end;
  b = testing::GameEndMsg({-30, 30, -30, 30}, 85, 4, 20, kBottom8);
  // Four signed scores take 16 bytes and three words follow, which puts the bottom count at 22 and
  // its cards from 23. The size stays 32 even when no bottom cards are sent.
  ASSERT_TRUE(DecodeGameEnd(b.data(), 32, end));
  EXPECT_EQ(end.lScores[0], -30);
  EXPECT_EQ(end.wGamePoints, 85);
  EXPECT_EQ(end.wBottomMultiple, 4);
  EXPECT_EQ(end.wBottomPoints, 20);
  EXPECT_EQ(end.cbBottom[0], 0x01);

  tagShjTrumpFixed fixed;
  b = testing::TrumpFixedMsg(1, 0x25, 2, 3, 5, 4, 6, 8);
  ASSERT_TRUE(DecodeTrumpFixed(b.data(), 10, fixed));
  EXPECT_EQ(fixed.wCaller, 1);
  EXPECT_EQ(fixed.cbCard, 0x25);
  EXPECT_EQ(fixed.wBanker, 3);
  EXPECT_EQ(fixed.cbTeamRanks[0], 4);
  // 8 is the highest slot accepted; the table of bad records shows 9 refused.
  EXPECT_EQ(fixed.cbBottomSlot, 8);
}

TEST(ShjProtocol, EditionsDifferInPlayStartAndCallingScene) {
  tagShjPlayStartEvent ps;
  Bytes half = testing::PlayStartMsg(2);
  Bytes plain = testing::PlayStartPlainMsg(3, kBottom8);
  // This edition's play start is just the current chair, so the decoder has to report a bottom
  // count of 0 itself. The other edition's record has 12 bytes and carries the bottom too. Each
  // size is refused under the wrong edition.
  EXPECT_TRUE(DecodePlayStart(EShjEdition::Halvista, half.data(), 2, ps));
  EXPECT_EQ(ps.wCurrent, 2);
  EXPECT_EQ(ps.cbBottomCount, 0);
  EXPECT_FALSE(DecodePlayStart(EShjEdition::RaVedor, half.data(), 2, ps));
  EXPECT_FALSE(DecodePlayStart(EShjEdition::Halvista, plain.data(), 12, ps));
  ASSERT_TRUE(DecodePlayStart(EShjEdition::RaVedor, plain.data(), 12, ps));
  EXPECT_EQ(ps.wCurrent, 3);
  EXPECT_EQ(ps.cbBottomCount, 8);
  EXPECT_EQ(ps.cbBottom[7], 0x33);

  testing::tagCallingScene s;
  s.hand = {0x01, 0x02};
  s.caller = 1;
  s.called = 0x22;
  s.copies = 1;
  s.counterOpen = 1;
  s.counterChair = 3;
  s.trustee = {0, 1, 0, 1};
  tagShjSceneCalling r;
  // The flag picks the layout: false gives the 56 byte record with the counter fields, true the 52
  // byte one without them.
  Bytes b = testing::SceneCallingMsg(s, false);
  ASSERT_TRUE(DecodeSceneCalling(EShjEdition::Halvista, b.data(), 56, r));
  EXPECT_EQ(r.wCounterChair, 3);
  EXPECT_EQ(r.cbTrustee[3], 1);
  EXPECT_FALSE(DecodeSceneCalling(EShjEdition::RaVedor, b.data(), 56, r));
  b = testing::SceneCallingMsg(s, true);
  ASSERT_TRUE(DecodeSceneCalling(EShjEdition::RaVedor, b.data(), 52, r));
  // The shorter record has no counter fields, and r was filled with counter chair 3 by the first
  // decode. The decoder must therefore write these defaults itself, or a stale chair would stay in
  // the struct.
  EXPECT_EQ(r.cbCounterOpen, 0);
  EXPECT_EQ(r.wCounterChair, SHJ_NO_CHAIR);
  EXPECT_EQ(r.cbTrustee[1], 1);
  EXPECT_EQ(r.wCaller, 1);
  // The size alone tells the layouts apart, so a record of the other edition fails instead of
  // being read with shifted trustee flags.
  EXPECT_FALSE(DecodeSceneCalling(EShjEdition::Halvista, b.data(), 52, r));

  EXPECT_TRUE(IsEditionEvent(EShjEdition::Halvista, SHJ_EVT_BOTTOM_BURIED));
  EXPECT_FALSE(IsEditionEvent(EShjEdition::RaVedor, SHJ_EVT_COUNTER_CHANCE));
  EXPECT_TRUE(IsEditionEvent(EShjEdition::RaVedor, SHJ_EVT_LAST_TRICK));
  // The sizes for scene 101 must agree with the 56 and 52 bytes that DecodeSceneCalling accepts
  // above.
  EXPECT_EQ(SceneSize(EShjEdition::Halvista, 101), 56);
  EXPECT_EQ(SceneSize(EShjEdition::RaVedor, 101), 52);
  EXPECT_EQ(SceneSize(EShjEdition::RaVedor, 103), 378);
  EXPECT_EQ(SceneSize(EShjEdition::RaVedor, 100), 0);
}

TEST(ShjProtocol, LeaveReasonIsAlwaysTerminated) {
  // The text fills all 128 bytes after the chair, leaving no zero in the message. The struct needs
  // room for one more character and the decoder has to end the text there, or building the string
  // below would read past it.
  Bytes b = testing::LeaveRequestMsg(2, std::string(128, 'x'));
  tagShjLeaveRequestEvent r;
  ASSERT_TRUE(DecodeLeaveRequest(b.data(), 130, r));
  EXPECT_EQ(std::string(r.szReason).size(), 128u);
  EXPECT_EQ(r.wChair, 2);
}

// Each case is a well-formed record made wrong in one field or size.
struct tagBadCase {
  // The table fills these members by position, so their order is part of its format.
  const char* name;
  // Hides the record type, so that decoders of different structs fit in one table.
  std::function<bool(const Bytes&)> decode;
  Bytes good;
  // Changes the record in place. It may overwrite a field, resize the record or replace it as a
  // whole.
  std::function<void(Bytes&)> spoil;
};

// T is named by the caller, as it cannot be deduced, while F is. The decoded struct is thrown
// away, since the table needs only the verdict.
template <class T, class F>
std::function<bool(const Bytes&)> Dec(F f) {
  // f is captured by value because the returned function outlives this call.
  return [f](const Bytes& b) {
    T out;
    return f(b.data(), WORD(b.size()), out);
  };
}

// Dec cannot wrap this decoder, which takes the edition as an extra first argument, so the edition
// is bound here.
std::function<bool(const Bytes&)> DecPlayStart(EShjEdition e) {
  return [e](const Bytes& b) {
    tagShjPlayStartEvent out;
    return DecodePlayStart(e, b.data(), WORD(b.size()), out);
  };
}
std::function<bool(const Bytes&)> DecCalling(EShjEdition e) {
  return [e](const Bytes& b) {
    tagShjSceneCalling out;
    return DecodeSceneCalling(e, b.data(), WORD(b.size()), out);
  };
}

// The added byte is zero and lies behind all the fields, so only the size is wrong.
void Grow(Bytes& b) { b.push_back(0); }
// The record must not be empty, as pop_back on an empty vector is undefined.
void Shrink(Bytes& b) { b.pop_back(); }

TEST(ShjProtocol, MalformedRecordsAreRefused) {
  testing::tagCallingScene calling;
  // 0x4F is a joker, so the good record also proves that the card check accepts values above the
  // four suits.
  calling.hand = {0x01, 0x4F};
  testing::tagBuryingScene burying;
  burying.hand = {0x01, 0x02};
  burying.bottom = kBottom8;
  testing::tagPlayingScene playing;
  playing.hand = {0x01, 0x02};
  // A five, a ten and a king, the faces that count as points. The table later turns the first of
  // them, at byte 350, into a six.
  playing.points = {0x05, 0x0A, 0x0D};
  const auto start = Dec<tagShjGameStart>(DecodeGameStart);
  const auto deal = Dec<tagShjDealEvent>(DecodeDeal);
  const auto call = Dec<tagShjCall>(DecodeCall);
  const auto bottom = Dec<tagShjBottom>(DecodeBottom);
  const auto play = Dec<tagShjPlayEvent>(DecodePlay);
  const auto thr = Dec<tagShjThrowEvent>(DecodeThrowResult);
  const auto trick = Dec<tagShjTrickEnd>(DecodeTrickEnd);
  const auto end = Dec<tagShjGameEnd>(DecodeGameEnd);
  const auto trustee = Dec<tagShjTrustee>(DecodeTrustee);
  const auto leave = Dec<tagShjLeaveRequestEvent>(DecodeLeaveRequest);
  const auto last = Dec<tagShjLastTrickEvent>(DecodeLastTrick);
  // This record is a single chair number, so it decodes into a plain WORD instead of a struct.
  const auto chance = Dec<WORD>(DecodeCounterChance);
  const auto fixed = Dec<tagShjTrumpFixed>(DecodeTrumpFixed);
  const auto counter = Dec<tagShjCounterCall>(DecodeCounterCall);
  const auto buried = Dec<tagShjBottomBuried>(DecodeBottomBuried);
  const auto free = Dec<tagShjSceneFree>(DecodeSceneFree);
  const auto bury = Dec<tagShjSceneBurying>(DecodeSceneBurying);
  const auto playScene = Dec<tagShjScenePlaying>(DecodeScenePlaying);
  // The banker 0xFFFF is accepted here as no banker yet, while the table shows that chair 4 is
  // not. Other records refuse 0xFFFF, so a shared chair check must know whether none is allowed.
  const Bytes startMsg = testing::GameStartMsg(0xFFFF, 2, 2, 2, 2);
  const Bytes dealMsg = testing::DealMsg({0x01, 0x02, 0x4E});
  const Bytes callMsg = testing::CallMsg(0x22, 1, 3);
  const Bytes bottomMsg = testing::BottomMsg(0x20, 0, 0, kBottom8);
  const Bytes playMsg = testing::PlayMsg(1, 2, {0x01, 0x01});
  // The standing card lies at 6 + 2 = 8, the byte the table changes to a card that was not led.
  const Bytes throwMsg = testing::ThrowMsg(0, 1, {0x0D, 0x0C}, {0x0C});
  // A bottom count of 0 is valid at the end of a game.
  const Bytes endMsg = testing::GameEndMsg({0, 0, 0, 0}, 0, 1, 0, {});
  // One card per chair makes 6 + 4 = 10 bytes, so byte 9 is chair 3's card.
  const Bytes lastMsg = testing::LastTrickMsg(0, 1, {{0x01}, {0x02}, {0x03}, {0x04}});
  const Bytes fixedMsg = testing::TrumpFixedMsg(0, 0x22, 1, 0, 2, 2, 2, 0);
  // The same scene in both layouts, because byte 48 means the counter flag in one and the first
  // trustee flag in the other.
  const Bytes callingMsg = testing::SceneCallingMsg(calling, false);
  const Bytes plainMsg = testing::SceneCallingMsg(calling, true);
  const Bytes buryMsg = testing::SceneBuryingMsg(burying);
  const Bytes playingMsg = testing::ScenePlayingMsg(playing);

  // Cases with too large a count also resize the record where the size depends on it, such as 6 +
  // 4 * 36 bytes for the last trick. Otherwise the size check would refuse them and the limit on
  // the count would go untested. Some cases break a relation between fields, not a range: a caller
  // without a called card, an open counter call with no chair, or one hidden card among seven
  // shown.
  const std::vector<tagBadCase> cases = {
      {"start long", start, startMsg, Grow},
      {"start short", start, startMsg, Shrink},
      {"start banker 4", start, startMsg, [](Bytes& b) { PutWord(b, 0, 4); }},
      {"start three decks", start, startMsg, [](Bytes& b) { b[2] = 3; }},
      {"start rank 14", start, startMsg, [](Bytes& b) { b[3] = 14; }},
      {"start team rank 0", start, startMsg, [](Bytes& b) { b[5] = 0; }},
      {"deal size 0", deal, dealMsg, [](Bytes& b) { b.clear(); }},
      {"deal count 0", deal, dealMsg, [](Bytes& b) { b = {0}; }},
      {"deal count beyond size", deal, dealMsg, [](Bytes& b) { b[0] = 4; }},
      {"deal 36 cards", deal, dealMsg, [](Bytes& b) { b.assign(37, 0x01); b[0] = 36; }},
      {"deal no card", deal, dealMsg, [](Bytes& b) { b[1] = 0x0E; }},
      {"deal third copy", deal, dealMsg, [](Bytes& b) { b = {3, 0x01, 0x01, 0x01}; }},
      {"call chair 4", call, callMsg, [](Bytes& b) { PutWord(b, 2, 4); }},
      {"call copies 0", call, callMsg, [](Bytes& b) { b[1] = 0; }},
      {"call copies 3", call, callMsg, [](Bytes& b) { b[1] = 3; }},
      {"call no card", call, callMsg, [](Bytes& b) { b[0] = 0x50; }},
      {"bottom short", bottom, bottomMsg, Shrink},
      {"bottom count 9", bottom, bottomMsg, [](Bytes& b) { b[6] = 9; }},
      {"bottom count 7", bottom, bottomMsg, [](Bytes& b) { b[6] = 7; }},
      {"bottom suit 0x50", bottom, bottomMsg, [](Bytes& b) { b[0] = 0x50; }},
      {"bottom suit with a face", bottom, bottomMsg, [](Bytes& b) { b[0] = 0x21; }},
      {"bottom current none", bottom, bottomMsg, [](Bytes& b) { PutWord(b, 4, 0xFFFF); }},
      {"bottom half hidden", bottom, bottomMsg, [](Bytes& b) { b[7] = 0; }},
      {"play start 2 bytes for RaVedor", DecPlayStart(EShjEdition::RaVedor), testing::PlayStartPlainMsg(0, {}),
       [](Bytes& b) { b.resize(2); }},
      {"play start current none", DecPlayStart(EShjEdition::Halvista), testing::PlayStartMsg(0),
       [](Bytes& b) { PutWord(b, 0, 0xFFFF); }},
      {"plain play start bottom 9", DecPlayStart(EShjEdition::RaVedor), testing::PlayStartPlainMsg(0, kBottom8),
       [](Bytes& b) { b[2] = 9; }},
      {"play without filler", play, playMsg, Shrink},
      {"play long", play, playMsg, Grow},
      {"play count 0", play, playMsg, [](Bytes& b) { b = testing::PlayMsg(1, 2, {}); }},
      {"play chair none", play, playMsg, [](Bytes& b) { PutWord(b, 2, 0xFFFF); }},
      {"play current 5", play, playMsg, [](Bytes& b) { PutWord(b, 4, 5); }},
      {"play a back", play, playMsg, [](Bytes& b) { b[6] = 0; }},
      {"throw standing not led", thr, throwMsg, [](Bytes& b) { b[8] = 0x0B; }},
      {"throw nothing stands", thr, throwMsg, [](Bytes& b) { b = testing::ThrowMsg(0, 1, {0x0D}, {}); }},
      {"throw more stands than led", thr, throwMsg,
       [](Bytes& b) { b = testing::ThrowMsg(0, 1, {0x0D}, {0x0D, 0x0D}); }},
      {"throw size", thr, throwMsg, Grow},
      {"throw 36 led", thr, throwMsg, [](Bytes& b) { b[4] = 36; b.resize(6 + 36 + 1, 0x01); }},
      {"trick winner none", trick, testing::TrickEndMsg(0, 1), [](Bytes& b) { PutWord(b, 0, 0xFFFF); }},
      {"trick next 4", trick, testing::TrickEndMsg(0, 1), [](Bytes& b) { PutWord(b, 2, 4); }},
      {"end short", end, endMsg, Shrink},
      {"end bottom 9", end, endMsg, [](Bytes& b) { b[22] = 9; }},
      {"end bottom no card", end, endMsg, [](Bytes& b) { b[22] = 1; b[23] = 0x3E; }},
      {"trustee chair 4", trustee, testing::TrusteeMsg(0, 1), [](Bytes& b) { PutWord(b, 0, 4); }},
      {"trustee flag 2", trustee, testing::TrusteeMsg(0, 1), [](Bytes& b) { b[2] = 2; }},
      {"leave short", leave, testing::LeaveRequestMsg(1, "x"), Shrink},
      {"leave chair none", leave, testing::LeaveRequestMsg(1, "x"), [](Bytes& b) { PutWord(b, 0, 0xFFFF); }},
      {"last trick count 0", last, lastMsg, [](Bytes& b) { b.resize(6); b[0] = 0; }},
      {"last trick size", last, lastMsg, Grow},
      {"last trick count 36", last, lastMsg, [](Bytes& b) { b[0] = 36; b.resize(6 + 144, 0x01); }},
      {"last trick winner 4", last, lastMsg, [](Bytes& b) { PutWord(b, 4, 4); }},
      {"last trick a back", last, lastMsg, [](Bytes& b) { b[9] = 0; }},
      {"counter chance none", chance, testing::CounterChanceMsg(1), [](Bytes& b) { PutWord(b, 0, 0xFFFF); }},
      {"trump fixed slot 9", fixed, fixedMsg, [](Bytes& b) { b[9] = 9; }},
      {"trump fixed banker none", fixed, fixedMsg, [](Bytes& b) { PutWord(b, 4, 0xFFFF); }},
      {"trump fixed rank 0", fixed, fixedMsg, [](Bytes& b) { b[6] = 0; }},
      {"counter call copies 0", counter, testing::CounterCallMsg(1, 0x23, 1), [](Bytes& b) { b[3] = 0; }},
      {"buried count 9", buried, testing::BottomBuriedMsg(kBottom8), [](Bytes& b) { b[0] = 9; }},
      {"free trustee 2", free, testing::SceneFreeMsg(), [](Bytes& b) { b[4] = 2; }},
      {"free long", free, testing::SceneFreeMsg(), Grow},
      {"calling hand 36", DecCalling(EShjEdition::Halvista), callingMsg, [](Bytes& b) { b[6] = 36; }},
      {"calling hand no card", DecCalling(EShjEdition::Halvista), callingMsg, [](Bytes& b) { b[7] = 0x5F; }},
      {"calling caller without card", DecCalling(EShjEdition::Halvista), callingMsg,
       [](Bytes& b) { PutWord(b, 46, 1); }},
      {"calling counter open for none", DecCalling(EShjEdition::Halvista), callingMsg, [](Bytes& b) { b[48] = 1; }},
      {"calling counter chair 4", DecCalling(EShjEdition::Halvista), callingMsg, [](Bytes& b) { PutWord(b, 50, 4); }},
      {"plain calling size 56", DecCalling(EShjEdition::RaVedor), plainMsg, [](Bytes& b) { b.resize(56); }},
      {"plain calling trustee 2", DecCalling(EShjEdition::RaVedor), plainMsg, [](Bytes& b) { b[48] = 2; }},
      {"burying current none", bury, buryMsg, [](Bytes& b) { PutWord(b, 12, 0xFFFF); }},
      {"burying bottom 9", bury, buryMsg, [](Bytes& b) { b[50] = 9; }},
      {"burying hand 36", bury, buryMsg, [](Bytes& b) { b[14] = 36; }},
      {"burying suit unknown", bury, buryMsg, [](Bytes& b) { b[2] = 0xFF; }},
      {"playing points 25", playScene, playingMsg, [](Bytes& b) { b[349] = 25; }},
      {"playing point card not a point", playScene, playingMsg, [](Bytes& b) { b[350] = 0x06; }},
      {"playing trick count 36", playScene, playingMsg, [](Bytes& b) { b[62] = 36; }},
      {"playing last count 36", playScene, playingMsg, [](Bytes& b) { b[347] = 36; }},
      {"playing leader none", playScene, playingMsg, [](Bytes& b) { PutWord(b, 10, 0xFFFF); }},
      {"playing trick card a back", playScene, playingMsg, [](Bytes& b) { b[61] = 1; b[65] = 0; }},
      {"playing short", playScene, playingMsg, Shrink},
  };
  for (const tagBadCase& c : cases) {
    // Without this check a badly built fixture would be refused for its own fault, and the case
    // would pass without testing the spoilt field.
    EXPECT_TRUE(c.decode(c.good)) << c.name << " (good record)";
    // The case is const, so the edit works on a copy.
    Bytes bad = c.good;
    c.spoil(bad);
    EXPECT_FALSE(c.decode(bad)) << c.name;
  }
  // An empty vector may hand over a null pointer together with size 0.
  EXPECT_FALSE(start(Bytes{}));
  tagShjGameStart out;
  // The size is right here, so only the check of the pointer can refuse the call.
  EXPECT_FALSE(DecodeGameStart(nullptr, 6, out));
}

}  // namespace
}  // namespace shengji
