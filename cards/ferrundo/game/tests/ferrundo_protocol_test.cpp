/*
 * Checks the decoders that turn raw message bodies into typed records. Sound bodies from the
 * fixtures are decoded first and their fields compared, which pins the byte offsets and sizes.
 * Then a table of altered bodies is run through the same decoders, wrapped by Into so that one
 * loop can call them all; each must be refused with the output record untouched. The sound bodies
 * are decoded again at the end as a control.
 */
#include "cards/ferrundo/game/ferrundo_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "cards/ferrundo/game/tests/ferrundo_fixtures.h"

namespace ferrundo {
namespace {

using testing::Bytes;

// 27 cards, a full hand. The big joker 0x4F is already here twice, so writing it over one more
// card makes the third copy that the malformed cases need.
const Bytes kHand = {0x01, 0x11, 0x21, 0x31, 0x02, 0x12, 0x22, 0x32, 0x03, 0x13, 0x23, 0x33, 0x04, 0x14,
                     0x24, 0x34, 0x05, 0x15, 0x25, 0x35, 0x06, 0x16, 0x26, 0x36, 0x4E, 0x4F, 0x4F};

TEST(FerrundoProtocol, GameStartFieldsAtTheirOffsets) {
  tagFerGameStart r;
  ASSERT_TRUE(CheckGameStart(testing::GameStartMsg(7, 5, 9, 3, kHand).data(), 52, r));
  EXPECT_EQ(7, r.cbLevel);
  EXPECT_EQ(5, r.cbSideLevels[0]);
  EXPECT_EQ(9, r.cbSideLevels[1]);
  EXPECT_EQ(3, r.wCurrentPlayer);
  // The two values in the last record differ from each other, so a read that slips by one word
  // shows up.
  EXPECT_EQ(31, r.records[3].wValues[0]);
  EXPECT_EQ(32, r.records[3].wValues[1]);
  EXPECT_EQ(0, std::memcmp(r.cbCards, kHand.data(), 27));
}

TEST(FerrundoProtocol, PlayCarriesItsCardsListsAndDeskScore) {
  tagFerPlayEvent r;
  // The 39 bytes are a 37 byte head and two cards, so the first card sits at offset 37. Three
  // lists are given; the empty second and the absent fourth both have to read back as length 0.
  const Bytes b = testing::PlayMsg(1, 2, {0x05, 0x15}, 25, {Bytes{0x0D, 0x1D}, Bytes{}, Bytes{0x4F}});
  ASSERT_EQ(39u, b.size());
  ASSERT_TRUE(CheckPlay(b.data(), WORD(b.size()), r));
  EXPECT_EQ(2, r.head.cbCount);
  EXPECT_EQ(2, r.head.wCurrentPlayer);
  EXPECT_EQ(1, r.head.wPlayChair);
  EXPECT_EQ(25, r.head.lDeskScore);
  EXPECT_EQ(0x15, r.cbCards[1]);
  EXPECT_EQ(2, CardListLength(r.head.lists, 0));
  EXPECT_EQ(0, CardListLength(r.head.lists, 1));
  EXPECT_EQ(1, CardListLength(r.head.lists, 2));
  EXPECT_EQ(0, CardListLength(r.head.lists, 3));
}

TEST(FerrundoProtocol, PassEndAndScenesAtTheirOffsets) {
  tagFerPass p;
  ASSERT_TRUE(CheckPass(testing::PassMsg(3, 0, 1, 15, {1, -2, 3, -4}).data(), 28, p));
  EXPECT_EQ(1, p.cbNewTurn);
  EXPECT_EQ(0, p.wCurrentPlayer);
  EXPECT_EQ(3, p.wPassChair);
  EXPECT_EQ(15, p.lDeskScore);
  // Negative points make sure the field is read as signed.
  EXPECT_EQ(-4, p.lPoints[3]);

  tagFerGameEnd e;
  const Bytes end = testing::GameEndMsg(5, {10, 20, 30, 40}, {-2, 2, -2, 2}, {Bytes{0x01}, Bytes{}, Bytes{0x4E, 0x4E}, Bytes{}});
  ASSERT_TRUE(CheckGameEnd(end.data(), 168, e));
  EXPECT_EQ(40, e.lPoints[3]);
  EXPECT_EQ(-2, e.lScores[2]);
  EXPECT_EQ(21, e.records[2].wValues[0]);
  EXPECT_EQ(2, e.cbCounts[2]);
  EXPECT_EQ(0x4E, e.cbCards[2][1]);

  tagFerSceneContinue c;
  ASSERT_TRUE(CheckSceneContinue(testing::SceneContinueMsg(9, {1, 0, 0, 1}, 4, 4, 6, {0, 1, 0, 0}).data(), 36, c));
  EXPECT_EQ(9u, c.dwBaseScore);
  EXPECT_EQ(1, c.cbContinued[3]);
  EXPECT_EQ(4, c.cbLevel);
  EXPECT_EQ(6, c.cbSideLevels[1]);
  EXPECT_EQ(1, c.cbTrustee[1]);

  testing::tagScene s;
  s.current = 2;
  s.finished = {1};
  s.counts = {5, 0, 3, 9};
  s.hand = {0x01, 0x02, 0x03, 0x04, 0x05};
  s.tableChair = 3;
  s.tableType = FER_PLAY_PAIR;
  s.table = {0x07, 0x17};
  tagFerPlayingScene ps;
  // The 0 is the viewing chair. It still holds 5 cards, so the hand in the scene is its own.
  ASSERT_TRUE(CheckScenePlaying(testing::ScenePlayingMsg(s).data(), 160, 0, ps));
  EXPECT_EQ(5, ps.cbHandCount);
  EXPECT_FALSE(ps.partnerHand);
  EXPECT_EQ(1, ps.record.wFinishCount);
  EXPECT_EQ(1, ps.record.wFinishOrder[0]);
  EXPECT_EQ(3, ps.record.wTableChair);
  EXPECT_EQ(0x17, ps.record.cbTableCompared[1]);
  // The same scene for chair 1, which is out: it carries chair 3's hand.
  s.hand = {0x08, 0x18, 0x09, 0x19, 0x0A, 0x1A, 0x0B, 0x1B, 0x0C};
  // Now chair 1 views. Its count is 0, so the hand is read as its partner's and its length is
  // counts[3] = 9. ps is reused, so partnerHand must be written by this call and not left from the
  // last one.
  ASSERT_TRUE(CheckScenePlaying(testing::ScenePlayingMsg(s).data(), 160, 1, ps));
  EXPECT_TRUE(ps.partnerHand);
  EXPECT_EQ(9, ps.cbHandCount);
}

// Every listed record with a body that does not fit is refused and the output stays as it was.
struct tagBad {
  const char* what;
  std::function<bool(const Bytes&, Bytes&)> check;  // decodes into an output, returns the result
  Bytes body;
};

// Gives a decoder the common signature of tagBad. The record is filled with 0xA5 before the call
// and copied out whole afterwards, padding included, so the caller can see a write to any byte.
// The fill needs T to be a plain record that memset may overwrite.
template <class T, class F>
std::function<bool(const Bytes&, Bytes&)> Into(F f) {
  return [f](const Bytes& body, Bytes& out) {
    T r;
    std::memset(&r, 0xA5, sizeof(r));
    const bool ok = f(body.data(), WORD(body.size()), r);
    out.assign(reinterpret_cast<const BYTE*>(&r), reinterpret_cast<const BYTE*>(&r) + sizeof(r));
    return ok;
  };
}

// Takes the body by value, so the shared sound body stays as it was. The offset must lie inside
// the body, since the index is not checked.
Bytes With(Bytes b, std::size_t at, BYTE v) {
  b[at] = v;
  return b;
}
Bytes WithWord(Bytes b, std::size_t at, WORD v) {
  testing::PutWord(b, at, v);
  return b;
}

TEST(FerrundoProtocol, MalformedRecordsAreRefusedWithNothingCopied) {
  const Bytes start = testing::GameStartMsg(2, 2, 2, 0, kHand);
  const Bytes play = testing::PlayMsg(1, 2, {0x05, 0x15});
  const Bytes pass = testing::PassMsg(1, 2, 0);
  const Bytes end = testing::GameEndMsg(0, {}, {}, {Bytes{0x01}, Bytes{}, Bytes{}, Bytes{}});
  testing::tagScene sc;
  sc.hand = kHand;
  sc.counts = {27, 27, 27, 27};
  const Bytes scene = testing::ScenePlayingMsg(sc);
  auto gs = Into<tagFerGameStart>(CheckGameStart);
  auto pl = Into<tagFerPlayEvent>(CheckPlay);
  auto ps = Into<tagFerPass>(CheckPass);
  auto pc = Into<tagFerPartnerCards>(CheckPartnerCards);
  auto ge = Into<tagFerGameEnd>(CheckGameEnd);
  auto co = Into<tagFerContinue>(CheckContinue);
  auto tr = Into<tagFerTrustee>(CheckTrustee);
  auto sf = Into<tagFerSceneFree>(CheckSceneFree);
  auto sco = Into<tagFerSceneContinue>(CheckSceneContinue);
  // CheckScenePlaying also wants the viewing chair; the lambda fixes it at 0 to fit the three
  // arguments Into passes.
  auto spl = Into<tagFerPlayingScene>([](const void* d, WORD n, tagFerPlayingScene& r) {
    return CheckScenePlaying(d, n, 0, r);
  });
  // One byte less than the 37 byte head.
  Bytes playShort(play.begin(), play.begin() + 36);
  // The count of 3 agrees with the three cards, which leaves the third copy of 0x01 as the reason
  // to refuse.
  Bytes scene3 = testing::ScenePlayingMsg([] {
    testing::tagScene s;
    s.counts = {3, 27, 27, 27};
    s.hand = {0x01, 0x01, 0x01};
    return s;
  }());
  // Neither hand has more than two copies of 0x01; the third appears when the hands are counted
  // together.
  Bytes endTriple = testing::GameEndMsg(0, {}, {}, {Bytes{0x01, 0x01}, Bytes{0x01}, Bytes{}, Bytes{}});
  // Some cases change several bytes so that an earlier check does not hide the one meant. Table
  // type 18, for instance, also gets count 1 at offset 65, a card at 66 and 94, and chair 1 at 62.
  // In the end record offset 53 is chair 1's count: raising it to 1 makes an empty card place
  // count as a card.
  const tagBad cases[] = {
      {"start one byte short", gs, Bytes(start.begin(), start.end() - 1)},
      {"start one byte long", gs, [&] { Bytes b = start; b.push_back(0); return b; }()},
      {"start level 0", gs, With(start, 0, 0)},
      {"start level 14", gs, With(start, 0, 14)},
      {"start side level 0", gs, With(start, 2, 0)},
      {"start chair 4", gs, WithWord(start, 22, 4)},
      {"start no chair", gs, WithWord(start, 22, FER_NO_CHAIR)},
      {"start card 0", gs, With(start, 30, 0)},
      {"start card 0x3E", gs, With(start, 30, 0x3E)},
      {"start a third big joker", gs, With(start, 24, 0x4F)},
      {"play of 36 bytes", pl, playShort},
      {"play count above its body", pl, With(play, 0, 3)},
      {"play count below its body", pl, With(play, 0, 1)},
      {"play of no cards", pl, testing::PlayMsg(1, 2, {})},
      {"play of 28 cards", pl, testing::PlayMsg(1, 2, Bytes(28, 0x01))},
      {"play by chair 4", pl, WithWord(play, 4, 4)},
      {"play by no chair", pl, WithWord(play, 4, FER_NO_CHAIR)},
      {"play next chair 5", pl, WithWord(play, 2, 5)},
      {"play card 0x50", pl, With(play, 37, 0x50)},
      {"play list card 0x0E", pl, With(play, 12, 0x0E)},
      {"play list card thrice", pl, [&] { Bytes b = play; b[20] = b[21] = b[22] = 0x4E; return b; }()},
      {"pass short", ps, Bytes(pass.begin(), pass.end() - 1)},
      {"pass by chair 4", ps, WithWord(pass, 4, 4)},
      {"pass next chair 4", ps, WithWord(pass, 2, 4)},
      {"pass new-turn 2", ps, With(pass, 0, 2)},
      {"partner cards empty", pc, Bytes{}},
      {"partner count above its body", pc, Bytes{3, 0x01, 0x02}},
      {"partner count 28", pc, [] { Bytes b(29, 0x01); b[0] = 28; return b; }()},
      {"partner card 0", pc, Bytes{2, 0x01, 0x00}},
      {"end short", ge, Bytes(end.begin(), end.end() - 1)},
      {"end count 28", ge, With(end, 52, 28)},
      {"end card 0 in a counted place", ge, With(end, 53, 1)},
      {"end a card three times", ge, endTriple},
      {"continue chair 4", co, testing::ContinueMsg(4)},
      {"continue long", co, Bytes{0, 0, 0}},
      {"trustee flag 2", tr, Bytes{0, 2, 0, 0}},
      {"trustee short", tr, Bytes{0, 0, 0}},
      {"free scene flag 5", sf, testing::SceneFreeMsg(1, {0, 0, 5, 0})},
      {"free scene long", sf, Bytes(9, 0)},
      {"continue scene level 0", sco, testing::SceneContinueMsg(1, {0, 0, 0, 0}, 0, 2, 2)},
      {"continue scene side level 14", sco, testing::SceneContinueMsg(1, {0, 0, 0, 0}, 2, 14, 2)},
      {"continue scene flag 3", sco, testing::SceneContinueMsg(1, {0, 3, 0, 0}, 2, 2, 2)},
      {"playing scene short", spl, Bytes(scene.begin(), scene.end() - 1)},
      {"playing scene current 4", spl, WithWord(scene, 4, 4)},
      {"playing scene level 0", spl, With(scene, 46, 0)},
      {"playing scene count 28", spl, With(scene, 151, 28)},
      {"playing scene own hand card 0", spl, With(scene, 140, 0)},
      {"playing scene a card three times", spl, scene3},
      {"playing scene finish count 5", spl, WithWord(scene, 52, 5)},
      {"playing scene finisher with cards", spl, [&] { Bytes b = WithWord(scene, 52, 1); return WithWord(b, 54, 1); }()},
      {"playing scene finisher chair 4", spl, [&] { Bytes b = WithWord(scene, 52, 1); b[151] = 0; return WithWord(b, 54, 4); }()},
      {"playing scene table count 28", spl, [&] { Bytes b = With(scene, 65, 28); b[64] = 1; return WithWord(b, 62, 1); }()},
      {"playing scene table type 18", spl, [&] { Bytes b = With(scene, 65, 1); b[66] = b[94] = 1; b[64] = 18; return WithWord(b, 62, 1); }()},
      {"playing scene table without its chair", spl, [&] { Bytes b = With(scene, 65, 1); b[66] = b[94] = 1; b[64] = 1; return b; }()},
      {"playing scene table card 0", spl, [&] { Bytes b = With(scene, 65, 1); b[64] = 1; return WithWord(b, 62, 1); }()},
      {"playing scene type without cards", spl, With(scene, 64, 2)},
  };
  for (const tagBad& c : cases) {
    Bytes out;
    EXPECT_FALSE(c.check(c.body, out)) << c.what;
    // Without this an empty output would pass the byte loop below unchecked.
    ASSERT_FALSE(out.empty());
    for (BYTE b : out) ASSERT_EQ(0xA5, b) << c.what;
  }
  // The bodies the cases were made from are sound.
  Bytes out;
  // If one of these were refused, the cases built from it would pass for the wrong reason.
  EXPECT_TRUE(gs(start, out));
  EXPECT_TRUE(pl(play, out));
  EXPECT_TRUE(ps(pass, out));
  EXPECT_TRUE(ge(end, out));
  EXPECT_TRUE(spl(scene, out));
  EXPECT_TRUE(pc(Bytes{0}, out));  // a partner with nothing left
  EXPECT_TRUE(co(testing::ContinueMsg(3), out));
  tagFerGameStart none;
  // The length is the right one, so the null pointer alone must cause the refusal.
  EXPECT_FALSE(CheckGameStart(nullptr, 52, none));
}

}  // namespace
}  // namespace ferrundo
