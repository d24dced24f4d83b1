// The records against messages written at the protocol's offsets, their decoding and checks,
// and the requests the game sends, byte for byte.
#include <gtest/gtest.h>

#include "mahjong/kestova/game/tests/table_fixture.h"

namespace kestova::testing {
namespace {

using mahjong::MJ_ACT_GANG;
using mahjong::MJ_ACT_PENG;
using mahjong::MJ_ACT_PENG_GANG;

// The protocol's own decoding of a message that must pass it.
template <typename T>
T Decoded(const CBytes& b) {
  // Ties the length of the hand-written message to the size of the packed record. The check is not
  // fatal, so a mismatch is reported together with the refusal that follows from it.
  EXPECT_EQ(sizeof(T), b.size());
  // Zeroed so that after a refusal the callers compare against zeros instead of indeterminate
  // memory.
  T record = {};
  EXPECT_TRUE(kestova::Decode(b.data(), b.size(), record)) << "refused";
  return record;
}

// The helper takes the first die, 6, and then the second, 5, so a swap of the two fields would
// show. The number 0x01020304 has four different bytes and shows a wrong byte order. Reading the
// first and last entries of the hand and of the wall counts pins both ends of each array.
TEST(KestovaRecords, RoundStartFieldsLieAtTheirOffsets) {
  const CBytes b = RoundStart(1, 1, 0x50, {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x31, 0x31, 0x37, 0x09}, 2, 3,
                              {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 0x29, 0x01020304, 6, 5);
  const tagRoundStartNote n = Decoded<tagRoundStartNote>(b);
  EXPECT_EQ(5, n.cbSecondDie);
  EXPECT_EQ(6, n.cbFirstDie);
  EXPECT_EQ(1, n.wBankerChair);
  EXPECT_EQ(1, n.wCurrentChair);
  EXPECT_EQ(0x50, n.cbActionMask);
  EXPECT_EQ(0x01, n.cbHandTiles[0]);
  EXPECT_EQ(0x09, n.cbHandTiles[13]);
  EXPECT_EQ(2, n.wHeadChair);
  EXPECT_EQ(3, n.wTailChair);
  EXPECT_EQ(1, n.cbWallTaken[0][0]);
  EXPECT_EQ(8, n.cbWallTaken[3][1]);
  EXPECT_EQ(0x29, n.cbCiTile);
  EXPECT_EQ(0x01020304u, n.dwCiNumber);
}

// Neighbouring fields mostly get different values, so that a field read from its neighbour's
// offset fails. Where only one field of a notice matters, the record is decoded and read in a
// single expression.
TEST(KestovaRecords, SmallNoticesFieldsLieAtTheirOffsets) {
  const tagDiscardNote d = Decoded<tagDiscardNote>(Discard(3, 0x27));
  EXPECT_EQ(3, d.wChair);
  EXPECT_EQ(0x27, d.cbTile);
  const tagDrawNote w = Decoded<tagDrawNote>(Draw(0x15, 0x10, 2, 3, 1));
  EXPECT_EQ(0x15, w.cbTile);
  EXPECT_EQ(0x10, w.cbActionMask);
  EXPECT_EQ(2, w.wCurrentChair);
  EXPECT_EQ(3, w.wDrawChair);
  EXPECT_EQ(1, w.cbWallEnd);
  const tagClaimPrompt p = Decoded<tagClaimPrompt>(Prompt(0x18, 0x33));
  EXPECT_EQ(0x18, p.cbActionMask);
  EXPECT_EQ(0x33, p.cbTile);
  const tagClaimResult r = Decoded<tagClaimResult>(Result(1, 2, 0x08, 0x05, 0x06, 0x07));
  EXPECT_EQ(1, r.wOperateChair);
  EXPECT_EQ(2, r.wProvideChair);
  EXPECT_EQ(0x08, r.cbAction);
  EXPECT_EQ(0x07, r.cbTiles[2]);
  const tagTrusteeNote t = Decoded<tagTrusteeNote>(Trustee(1, 3));
  EXPECT_EQ(1, t.cbOn);
  EXPECT_EQ(3, t.wChair);
  EXPECT_EQ(1555u, Decoded<tagPhraseNote>(Phrase(2, 1555)).dwPhraseId);
  EXPECT_EQ(28u, Decoded<tagPictureNote>(Picture(2, 28)).dwPicture);
  EXPECT_EQ(2, Decoded<tagBankerChallengeNote>(Challenge(1, 2)).wChair);
  const tagRoundLimitNote l = Decoded<tagRoundLimitNote>(RoundLimit(7, 1, 3));
  EXPECT_EQ(7, l.cbLimitChoice);
  EXPECT_EQ(1, l.cbLimited);
  EXPECT_EQ(3u, l.dwRoundsLeft);
  const tagTaskDoneNote td = Decoded<tagTaskDoneNote>(TaskDone(1, 0));
  EXPECT_EQ(1, td.cbTaskDone);
  EXPECT_EQ(10u, td.dwValue[1]);
  EXPECT_EQ(10u, Decoded<tagTurnTimeNote>(TurnTime(10)).dwSeconds);
  const tagExitVoteNote e = Decoded<tagExitVoteNote>(ExitVote(1, 0xFFFF, 0, 1));
  EXPECT_EQ(1, e.wRequester);
  EXPECT_EQ(0xFFFF, e.wVoter);
  EXPECT_EQ(1, e.cbShowPanel);
  const tagDiceTextNote x = Decoded<tagDiceTextNote>(DiceText(2, 3, 6));
  EXPECT_EQ(3, x.cbFirstDie);
  EXPECT_EQ(6, x.cbSecondDie);
  EXPECT_EQ(9, x.cbSum);
  const tagTableRulesNote tr = Decoded<tagTableRulesNote>(TableRules(1, 1, 1, 4, 6));
  EXPECT_EQ(1, tr.cbOptionsFixed);
  EXPECT_EQ(1, tr.cbReadyCarriesFlag);
  EXPECT_EQ(4, tr.cbLimitChoice);
  EXPECT_EQ(6u, tr.dwRoundsLeft);
  // This message is written by hand: 20 bytes, with one byte at 0, three 32-bit values at 4, 8 and
  // 12, and the flag at 16. Reading back the last value and the flag shows that the bytes skipped
  // after offset 0 are accounted for in the record.
  CBytes task(20);
  task.U8(0, 2).U32(4, 11).U32(8, 12).U32(12, 13).U8(16, 1);
  const tagTaskNote tk = Decoded<tagTaskNote>(task);
  EXPECT_EQ(13u, tk.dwValue[2]);
  EXPECT_EQ(1, tk.cbFlag);
}

TEST(KestovaRecords, RoundEndFieldsLieAtTheirOffsets) {
  // The expected kong values 12 and 34 and the extra bytes 0xA1 and 0xB2 are not passed here; they
  // come from the helper, so changing them there breaks this test. Negative scores prove that the
  // score field is signed.
  CBytes b = RoundEnd(2, 0x19, {0, 0, 0x10, 0}, 0x11, {-4, -4, 12, -4});
  // Chair 3 is the last row, so its count and tiles land correctly only if the rows before it have
  // the right width.
  SetRoundEndHand(b, 3, {0x01, 0x02});
  const tagRoundEndNote n = Decoded<tagRoundEndNote>(b);
  EXPECT_EQ(12u, n.dwExposedKong);
  EXPECT_EQ(34u, n.dwConcealedKong);
  EXPECT_EQ(2, n.wProvideChair);
  EXPECT_EQ(0x19, n.cbWinTile);
  EXPECT_EQ(0x10u, n.dwWinKind[2]);
  EXPECT_EQ(0x11u, n.dwWinRights);
  EXPECT_EQ(0xA1, n.cbExtra[0]);
  EXPECT_EQ(0xB2, n.cbExtra[1]);
  EXPECT_EQ(-4, n.lScore[3]);
  EXPECT_EQ(12, n.lScore[2]);
  EXPECT_EQ(2, n.cbHandCount[3]);
  EXPECT_EQ(0x02, n.cbHandTiles[3][1]);
}

TEST(KestovaRecords, ScenesFieldsLieAtTheirOffsets) {
  // The limit choice 2 and the cell score 100 expected below are the helper's own values, not
  // arguments of this call.
  const tagIdleScene idle = Decoded<tagIdleScene>(IdleScene(3, 8, 1, 1, 1, 4));
  EXPECT_EQ(100u, idle.dwCellScore);
  EXPECT_EQ(3, idle.wBankerChair);
  EXPECT_EQ(1, idle.cbOptionsFixed);
  EXPECT_EQ(1, idle.cbReadyCarriesFlag);
  EXPECT_EQ(2, idle.cbLimitChoice);
  EXPECT_EQ(1, idle.cbLimited);
  EXPECT_EQ(4u, idle.dwRoundsLeft);
  EXPECT_EQ(8u, idle.dwTurnSeconds);

  CBytes b = PlayScene(1, 0xFFFF, {0x01, 0x02}, 0x03, 0x08, 0x04, 1, 15);
  // Adds fields the helper does not take: the trustee byte of chair 2 in the array at 23, the
  // discard count of chair 3 in the array at 35, and that chair's discards. Discards start at 39
  // with 60 bytes for each chair, so chair 3 begins at 39 + 180 = 219.
  b.U8(23 + 2, 1).U8(35 + 3, 2).Run(39 + 3 * 60, {0x31, 0x32});
  // A meld away from row and column zero checks the stride in both directions: chair 2, second
  // meld, provider 3.
  SetSceneMeld(b, 2, 1, {0x10, 0x07, 1, 3, {0x07, 0x07, 0x07, 0x07}});
  const tagPlayScene s = Decoded<tagPlayScene>(b);
  EXPECT_EQ(50u, s.dwCellScore);
  EXPECT_EQ(1, s.wBankerChair);
  EXPECT_EQ(0xFFFF, s.wCurrentChair);
  EXPECT_EQ(2, s.cbSecondDie);
  EXPECT_EQ(5, s.cbFirstDie);
  EXPECT_EQ(0x21, s.cbCiTile);
  EXPECT_EQ(3u, s.dwCiNumber);
  EXPECT_EQ(15u, s.dwTurnSeconds);
  EXPECT_EQ(0x04, s.cbActionTile);
  EXPECT_EQ(0x08, s.cbActionMask);
  EXPECT_EQ(60, s.cbTilesLeft);
  EXPECT_EQ(1, s.cbTrustee[2]);
  EXPECT_EQ(1, s.cbTurnClocksRun);
  EXPECT_EQ(2, s.cbDiscardCount[3]);
  EXPECT_EQ(0x32, s.cbDiscards[3][1]);
  EXPECT_EQ(2, s.cbHandCount);
  EXPECT_EQ(0x02, s.cbHandTiles[1]);
  EXPECT_EQ(0x03, s.cbDrawnTile);
  EXPECT_EQ(0x10, s.melds[2][1].kind);
  EXPECT_EQ(3, s.melds[2][1].provider);
  EXPECT_EQ(0x07, s.melds[2][1].tiles[3]);
  EXPECT_EQ(1, s.wHeadChair);
  EXPECT_EQ(2, s.wTailChair);
  EXPECT_EQ(4, s.cbWallTaken[3][0]);
  EXPECT_EQ(2, s.cbWallTaken[3][1]);
}

// ---- decoding and its checks ----------------------------------------------------------------

TEST(KestovaDecode, TakesAnUnalignedBodyAndRefusesAnyOtherSizeLeavingTheRecord) {
  const CBytes start = RoundStart(0, 0, 0x10, {0x01, 0x02}, 1, 2, {{0, 0}, {0, 0}, {0, 20}, {0, 0}});
  // One spare byte in front moves the body off its natural alignment, and one behind keeps the
  // call with size + 1 inside the buffer.
  std::vector<BYTE> shifted(1 + start.size() + 1, 0);
  std::memcpy(shifted.data() + 1, start.data(), start.size());
  tagRoundStartNote note = {};
  ASSERT_TRUE(kestova::Decode(shifted.data() + 1, start.size(), note));
  EXPECT_EQ(0x10, note.cbActionMask);
  EXPECT_EQ(20, note.cbWallTaken[2][1]);

  // The pattern 0xAB stands in for a record the caller already holds. The single memcmp at the end
  // covers all the refusals in between, so a decoder that copied first and checked afterwards
  // would fail there.
  tagRoundStartNote kept;
  std::memset(&kept, 0xAB, sizeof(kept));
  const tagRoundStartNote sentinel = kept;
  EXPECT_FALSE(kestova::Decode(shifted.data() + 1, WORD(start.size() - 1), kept));
  EXPECT_FALSE(kestova::Decode(shifted.data() + 1, WORD(start.size() + 1), kept));
  EXPECT_FALSE(kestova::Decode(nullptr, start.size(), kept));
  // Whole and in size, refused for a field: nothing is copied either.
  CBytes bad = start;
  // Chairs run from 0 to 3, so 4 is the smallest number that must be refused.
  bad.U16(2, 4);
  EXPECT_FALSE(kestova::Decode(bad.data(), bad.size(), kept));
  EXPECT_EQ(0, std::memcmp(&sentinel, &kept, sizeof(kept)));

  // Left uninitialised, since only the result of the refused call is looked at. The temporary
  // message lives until the end of the full expression, which keeps its data pointer valid during
  // the call.
  tagPlayScene scene;
  EXPECT_FALSE(kestova::Decode(PlayScene(1, 1, {0x01}, 0).data(), 471, scene));
}

// Reports only the verdict. The record stays uninitialised and is dropped, so nothing may be read
// from it here.
template <class T>
bool Accepts(const CBytes& b) {
  T record;
  return kestova::Decode(b.data(), b.size(), record);
}

struct tagDecodeCase {
  const char* name;
  // A plain function pointer, which lambdas without captures convert to. The message is therefore
  // built when the test runs, not when the case table is set up.
  bool (*accepts)();
  bool expected;
};
void PrintTo(const tagDecodeCase& c, std::ostream* os) { *os << c.name; }

class KestovaDecodeCases : public ::testing::TestWithParam<tagDecodeCase> {};

// Covers the checks that need nothing but the message itself. Whatever depends on the state of the
// table, such as which hand the receiver should hold, is accepted at this level.
TEST_P(KestovaDecodeCases, RecordAloneDecidesWhatItCan) { EXPECT_EQ(GetParam().expected, GetParam().accepts()); }

// A round start that decodes as it stands. The cases change one part of it, so a refusal can be
// put down to that change.
CBytes Start() { return RoundStart(0, 0, 0, kBankerHand, 1, 2, {{0, 0}, {0, 0}, {0, 20}, {0, 0}}); }
CBytes SceneOf(std::initializer_list<BYTE> hand) { return PlayScene(1, 1, hand, 0); }
CBytes SceneWithMeld(const tagSceneMeld& meld) {
  CBytes b = SceneOf({0x01, 0x02, 0x03});
  // Byte 296 is the entry for chair 1 and has to be set along with the meld written for that
  // chair.
  b.U8(296, 1);
  SetSceneMeld(b, 1, 0, meld);
  return b;
}

// Many cases stand in pairs around one rule. A ci tile of 255 passes while 0x38 is refused; an
// idle banker of 0xFFFF passes while 4 is refused; three tiles 0x05 with a zero fourth pass as a
// pung but not as a kong. Discards must carry a valid tile, whereas draws and prompts accept 0x00
// and 0x40. The case name becomes the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, KestovaDecodeCases,
    ::testing::Values(
        tagDecodeCase{"start_good", [] { return Accepts<tagRoundStartNote>(Start()); }, true},
        tagDecodeCase{"start_no_ci_tile", [] { return Accepts<tagRoundStartNote>(Start().U8(34, 255)); }, true},
        // Which hand the receiver holds depends on its chair: the game checks it.
        tagDecodeCase{"start_empty_hand", [] { return Accepts<tagRoundStartNote>(Start().Run(7, {0, 0, 0, 0})); }, true},
        tagDecodeCase{"start_second_die_7", [] { return Accepts<tagRoundStartNote>(Start().U8(0, 7)); }, false},
        tagDecodeCase{"start_current_4", [] { return Accepts<tagRoundStartNote>(Start().U16(4, 4)); }, false},
        tagDecodeCase{"start_head_4", [] { return Accepts<tagRoundStartNote>(Start().U16(22, 4)); }, false},
        tagDecodeCase{"start_flower_ci_tile", [] { return Accepts<tagRoundStartNote>(Start().U8(34, 0x38)); }, false},
        tagDecodeCase{"discard_no_tile", [] { return Accepts<tagDiscardNote>(Discard(1, 0)); }, false},
        tagDecodeCase{"draw_any_tile", [] { return Accepts<tagDrawNote>(Draw(0x00, 0, 1, 1)); }, true},
        tagDecodeCase{"prompt_any_tile", [] { return Accepts<tagClaimPrompt>(Prompt(MJ_ACT_PENG_GANG, 0x40)); }, true},
        tagDecodeCase{"result_pass", [] { return Accepts<tagClaimResult>(Result(1, 2, 0, 0)); }, true},
        tagDecodeCase{"result_chow_without_middle",
                      [] { return Accepts<tagClaimResult>(Result(1, 2, mahjong::MJ_ACT_CHI_LEFT, 0x05, 0x00, 0x07)); }, false},
        tagDecodeCase{"result_ci_is_no_meld", [] { return Accepts<tagClaimResult>(Result(1, 2, mahjong::MJ_ACT_CI, 0x05, 0x05, 0x05)); },
                      false},
        tagDecodeCase{"end_drawn_game", [] { return Accepts<tagRoundEndNote>(RoundEnd(0xFFFF, 0, {0, 0, 0, 0}, 0, {0, 0, 0, 0})); },
                      true},
        tagDecodeCase{"end_flower_win_tile",
                      [] { return Accepts<tagRoundEndNote>(RoundEnd(0, 0x38, {1, 0, 0, 0}, 0, {0, 0, 0, 0})); }, false},
        tagDecodeCase{"phrase_any_id", [] { return Accepts<tagPhraseNote>(Phrase(1, 99999)); }, true},
        tagDecodeCase{"exit_nobody", [] { return Accepts<tagExitVoteNote>(ExitVote(0xFFFF, 0xFFFF, 0, 0)); }, true},
        tagDecodeCase{"exit_voter_4", [] { return Accepts<tagExitVoteNote>(ExitVote(1, 4, 1, 0)); }, false},
        tagDecodeCase{"rules_13_bytes", [] { return Accepts<tagTableRulesNote>(CBytes(13)); }, false},
        tagDecodeCase{"idle_good", [] { return Accepts<tagIdleScene>(IdleScene(0, 10)); }, true},
        tagDecodeCase{"idle_no_banker", [] { return Accepts<tagIdleScene>(IdleScene(0xFFFF, 10)); }, true},
        tagDecodeCase{"idle_banker_4", [] { return Accepts<tagIdleScene>(IdleScene(4, 10)); }, false},
        tagDecodeCase{"idle_turn_time_100", [] { return Accepts<tagIdleScene>(IdleScene(0, 100)); }, false},
        tagDecodeCase{"scene_good", [] { return Accepts<tagPlayScene>(SceneOf({0x01, 0x02, 0x03})); }, true},
        tagDecodeCase{"scene_flower_drawn", [] { return Accepts<tagPlayScene>(SceneOf({0x01}).U8(294, 0x38)); }, false},
        tagDecodeCase{"scene_bad_action_tile", [] { return Accepts<tagPlayScene>(SceneOf({0x01}).U8(20, 0x0A)); }, false},
        tagDecodeCase{"scene_last_discard_4", [] { return Accepts<tagPlayScene>(SceneOf({0x01}).U16(32, 4)); }, false},
        tagDecodeCase{"scene_five_of_a_kind", [] { return Accepts<tagPlayScene>(SceneOf({0x05, 0x05, 0x05, 0x05, 0x05})); },
                      false},
        tagDecodeCase{"scene_pung_shows_three",
                      [] { return Accepts<tagPlayScene>(SceneWithMeld({MJ_ACT_PENG, 0x05, 1, 0, {0x05, 0x05, 0x05, 0}})); }, true},
        tagDecodeCase{"scene_kong_of_three",
                      [] { return Accepts<tagPlayScene>(SceneWithMeld({MJ_ACT_GANG, 0x05, 1, 0, {0x05, 0x05, 0x05, 0}})); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Requests, from the game's own actions.
class KestovaRequests : public ::testing::Test {
 protected:
  void SetUp() override { SeatFourPlayers(frame); }
  // Gives the body of the one request with this number. If none was sent it returns an empty body,
  // so the caller's comparison fails instead of reading past an empty list.
  std::vector<BYTE> OnlySent(WORD sub) {
    const std::vector<tagSentMessage> s = SentOf(frame, sub);
    EXPECT_EQ(1u, s.size()) << "sub " << sub;
    return s.empty() ? std::vector<BYTE>() : s[0].body;
  }
  // The second argument is the own chair, which is why the request bodies carry 1 as the sender.
  // The game holds on to frame and view, so both are declared before it and outlive it.
  CFakeFrame frame{4, 1};
  CFakeView view;
  CKestovaGame game{frame, view};
};

// All fields are little-endian. Phrase 1553 is 0x0611 and goes out as 0x11, 0x06 after the chair
// and two zero bytes.
TEST_F(KestovaRequests, PhrasePictureChallengeAndExitBodies) {
  game.SendPhrase(1553);
  game.SendPicture(12);
  game.ChallengeBanker();
  game.ExitVote(1);
  EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0, 0x11, 0x06, 0, 0}), OnlySent(MJ_REQ_PHRASE));
  EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0, 12, 0, 0, 0}), OnlySent(MJ_REQ_PICTURE));
  EXPECT_EQ((std::vector<BYTE>{1, 0, 1, 0}), OnlySent(MJ_REQ_BANKER_CHALLENGE));
  // A player's own exit request names chair 1 as requester and 0xFFFF as voter, meaning that
  // nobody has voted yet. Sending it also takes the exit button away.
  EXPECT_EQ((std::vector<BYTE>{1, 0, 0xFF, 0xFF, 0, 0}), OnlySent(MJ_REQ_EXIT));
  EXPECT_TRUE(HasLine(frame, "您申请了强退，请等待其他玩家同意……"));
  EXPECT_FALSE(game.Display().exitButton);
}

TEST_F(KestovaRequests, ExitVotesAnswerTheStoredRequester) {
  // Without a stored requester a vote has nobody to refer to, so nothing may be sent.
  game.ExitVote(2);  // no request known yet
  EXPECT_TRUE(frame.sent.empty());
  // The notice makes chair 3 the requester and asks for the panel. It has to come before the
  // votes, because their bodies and chat lines take the chair and its name from it.
  ASSERT_TRUE(game.OnSubMessage(MJ_EVT_EXIT_VOTE, ExitVote(3, 0xFFFF, 0, 1).data(), 6));
  EXPECT_TRUE(view.exitPanelShown);
  EXPECT_EQ("P3", view.exitName);
  game.ExitVote(2);
  game.ExitVote(3);
  const std::vector<tagSentMessage> s = SentOf(frame, MJ_REQ_EXIT);
  ASSERT_EQ(2u, s.size());
  // Requester 3, voter 1, then the answer: argument 2 agrees and sends 1, argument 3 declines and
  // sends 0.
  EXPECT_EQ((std::vector<BYTE>{3, 0, 1, 0, 1, 0}), s[0].body);
  EXPECT_EQ((std::vector<BYTE>{3, 0, 1, 0, 0, 0}), s[1].body);
  EXPECT_TRUE(HasLine(frame, "您同意了玩家 [P3] 进行退出."));
  EXPECT_TRUE(HasLine(frame, "您不同意了玩家 [P3] 进行退出."));
}

// The byte sent is the opposite of the argument: false sends 1 and true sends 0.
TEST_F(KestovaRequests, TrusteeToggleSendsTheNewState) {
  game.ToggleTrustee(false);
  game.ToggleTrustee(true);
  const std::vector<tagSentMessage> s = SentOf(frame, MJ_REQ_TRUSTEE);
  ASSERT_EQ(2u, s.size());
  EXPECT_EQ((std::vector<BYTE>{1}), s[0].body);
  EXPECT_EQ((std::vector<BYTE>{0}), s[1].body);
  // Comparing the whole list shows that switching on writes a line and switching off writes none.
  EXPECT_EQ((std::vector<std::string>{"您选择了托管功能."}), frame.lines);
  EXPECT_EQ(MJ_TRUSTEE_IMAGE_OFF, game.Display().trusteeImage);
}

struct tagReadyCase {
  const char* name;
  BYTE fixed;
  BYTE carriesFlag;
  tagStartChoice choice;
  std::vector<BYTE> roundLimit;  // empty: not sent
  std::vector<BYTE> turnTime;
  // Unlike in the two vectors above, empty here means a ready signal without a body; the signal
  // itself is expected in every case.
  std::vector<BYTE> ready;
};

void PrintTo(const tagReadyCase& c, std::ostream* os) { *os << c.name; }

// Takes only the parameter interface from gtest, because TestWithParam would bring in a second
// Test base beside the one from KestovaRequests.
class KestovaReady : public KestovaRequests, public ::testing::WithParamInterface<tagReadyCase> {};

TEST_P(KestovaReady, ReadSendsTheChosenOptionsThenTheReadySignal) {
  const tagReadyCase& c = GetParam();
  // The rules have to arrive first: they decide whether options are sent at all and whether the
  // ready signal carries the flag.
  ASSERT_TRUE(game.OnSubMessage(MJ_EVT_TABLE_RULES, TableRules(c.fixed, c.carriesFlag, 0, 0, 0).data(), 12));
  view.choice = c.choice;
  // Drops what was recorded during the setup, so the counts below belong to RequestStart alone.
  ClearRecords(frame);
  game.RequestStart();
  const std::vector<tagSentMessage> limit = SentOf(frame, MJ_REQ_ROUND_LIMIT);
  const std::vector<tagSentMessage> time = SentOf(frame, MJ_REQ_TURN_TIME);
  // An empty expectation turns into a required count of zero, so an option sent against the rules
  // fails here. The check is fatal, and the body is read only when there is a message.
  ASSERT_EQ(c.roundLimit.empty() ? 0u : 1u, limit.size());
  if (!limit.empty()) {
    EXPECT_EQ(c.roundLimit, limit[0].body);
  }
  ASSERT_EQ(c.turnTime.empty() ? 0u : 1u, time.size());
  if (!time.empty()) {
    EXPECT_EQ(c.turnTime, time[0].body);
  }
  ASSERT_EQ(1u, frame.CountSent(CFakeFrame::kReadySub));
  EXPECT_EQ(c.ready, frame.LastSent(CFakeFrame::kReadySub)->body);
  EXPECT_EQ(1, view.startCloses);
  EXPECT_TRUE(game.Display().seats[2].readySent);
}

// The last choice index goes out plus one: 0, 1 and 2 become turn time bytes 1, 2 and 3. The
// limited case puts 1 into the second byte of the round limit, the unlimited ones leave it 0. With
// fixed rules neither option is sent, though the ready signal still carries its flag as four
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, KestovaReady,
    ::testing::Values(
        tagReadyCase{"free_unlimited_15s", 0, 0, {1, 1, 2}, {0, 0, 0, 0, 0, 0, 0, 0}, {3}, {}},
        tagReadyCase{"free_limited_8s_flag", 0, 1, {0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0}, {1}, {1, 0, 0, 0}},
        tagReadyCase{"free_10s", 0, 0, {1, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0}, {2}, {}},
        tagReadyCase{"fixed_sends_no_option", 1, 1, {0, 0, 0}, {}, {}, {1, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestova::testing
