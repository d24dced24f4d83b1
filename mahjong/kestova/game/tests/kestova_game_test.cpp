// Message checks and the own moves: claims, discards, clocks and trustee.
#include "mahjong/kestova/game/tests/table_fixture.h"

namespace kestova::testing {
namespace {

using mahjong::MJ_ACT_CI;
using mahjong::MJ_ACT_GANG;
using mahjong::MJ_ACT_HU;
using mahjong::MJ_ACT_PENG;

// ---- sizes ----------------------------------------------------------------------------------

struct tagSizeCase {
  // Names the notice whose record length is tested; the value goes unchanged into OnSubMessage.
  WORD sub;
  // The exact byte count the notice must have. The test sends this length minus one and plus one,
  // so for a 4-byte record it tries 3 and 5 bytes.
  WORD size;
};
// googletest finds this overload by argument-dependent lookup and uses it to show the parameter,
// so a failure reads "sub ... size ..." instead of a dump of raw bytes.
void PrintTo(const tagSizeCase& c, std::ostream* os) { *os << "sub " << c.sub << " size " << c.size; }

class KestovaSizes : public CTableFixture, public ::testing::WithParamInterface<tagSizeCase> {};

// Runs once per fixed-size record with a round already dealt, so an accepted notice would have
// state to alter. The return value, the snapshot and the dice counter together show that the
// length is checked before anything takes effect.
TEST_P(KestovaSizes, WrongSizeIsRefusedAndChangesNothing) {
  StartRound(0, 0);
  const tagState before = Snapshot();
  const int aborts = view.diceAborts;
  for (int delta : {-1, 1}) {
    // The WORD is promoted to int before delta is added, so -1 gives one byte less rather than
    // wrapping. The filler 0x01 has no meaning of its own, because the length must already cause
    // the refusal.
    std::vector<BYTE> body(std::size_t(GetParam().size + delta), 0x01);
    EXPECT_FALSE(game.OnSubMessage(GetParam().sub, body.data(), WORD(body.size()))) << "delta " << delta;
  }
  ExpectUnchanged(before);
  // Compared apart from the snapshot: a notice that is refused for its length must not stop the
  // dice either.
  EXPECT_EQ(aborts, view.diceAborts);
}

// MJ_EVT_TABLE_RULES and MJ_EVT_CI_CLAIMED are left out on purpose. They return true for lengths
// that differ from a fixed record, and the two tests that follow cover them. A new notice with a
// fixed record belongs in this list.
INSTANTIATE_TEST_SUITE_P(EveryFixedRecord, KestovaSizes,
                         ::testing::Values(tagSizeCase{MJ_EVT_ROUND_START, 40}, tagSizeCase{MJ_EVT_DISCARD, 4},
                                           tagSizeCase{MJ_EVT_DRAW, 8}, tagSizeCase{MJ_EVT_CLAIM_PROMPT, 4},
                                           tagSizeCase{MJ_EVT_CLAIM_RESULT, 8}, tagSizeCase{MJ_EVT_ROUND_END, 116},
                                           tagSizeCase{MJ_EVT_TRUSTEE, 4}, tagSizeCase{MJ_EVT_PHRASE, 8},
                                           tagSizeCase{MJ_EVT_PICTURE, 8}, tagSizeCase{MJ_EVT_BANKER_CHALLENGE, 4},
                                           tagSizeCase{MJ_EVT_ROUND_LIMIT, 8}, tagSizeCase{MJ_EVT_TASK, 20},
                                           tagSizeCase{MJ_EVT_TASK_DONE, 12}, tagSizeCase{MJ_EVT_TURN_TIME, 4},
                                           tagSizeCase{MJ_EVT_EXIT_VOTE, 6}, tagSizeCase{MJ_EVT_DICE_TEXT, 6}));

// TEST_F on a fixture that also carries a parameter works as long as the body never calls
// GetParam(), which googletest permits in TEST_P bodies alone.
TEST_F(KestovaSizes, TableRulesShorterThanItsRecordIsAcceptedAndIgnored) {
  StartRound(0, 0);
  const tagState before = Snapshot();
  const int offers = view.offers;
  const CBytes rules = TableRules(1, 1, 1, 1, 4);
  EXPECT_TRUE(game.OnSubMessage(MJ_EVT_TABLE_RULES, nullptr, 0));
  // 11 bytes is one short of the 12-byte record. The call still returns true, but neither the
  // state nor the offer count may move. The same buffer at its full 12 bytes then sets roundsLeft
  // to 4, which shows that the length alone made the difference.
  EXPECT_TRUE(game.OnSubMessage(MJ_EVT_TABLE_RULES, rules.data(), 11));
  ExpectUnchanged(before);
  EXPECT_EQ(offers, view.offers);
  EXPECT_TRUE(game.OnSubMessage(MJ_EVT_TABLE_RULES, rules.data(), 12));
  EXPECT_EQ(4u, game.Display().roundsLeft);
}

// Two kinds of leniency: an unknown sub command returns true and changes nothing, while the ci
// notice takes effect whatever its body is. A caller therefore can't read true as "something
// happened".
TEST_F(KestovaSizes, UnknownSubCommandsAndAnyCiNoticeAreAccepted) {
  StartRound(0, 0);
  const tagState before = Snapshot();
  const BYTE body[3] = {1, 2, 3};
  // The WORD casts give the braced list a single element type, without which the range-for could
  // not deduce it.
  for (WORD sub : {WORD(103), WORD(108), WORD(0), WORD(9999)}) EXPECT_TRUE(game.OnSubMessage(sub, body, 3)) << sub;
  ExpectUnchanged(before);
  EXPECT_TRUE(game.OnSubMessage(MJ_EVT_CI_CLAIMED, body, 3));
  // A null body of length 0 counts like the 3-byte one, so the handler must not read the body.
  // Both calls flash, which is why two flashes are expected.
  EXPECT_TRUE(game.OnSubMessage(MJ_EVT_CI_CLAIMED, nullptr, 0));
  EXPECT_TRUE(game.Display().ciFlag);
  EXPECT_EQ(2, view.ciFlashes);
}

// The idle scene is 28 bytes and the playing scene 472. The five calls try each scene one byte
// short, each scene under the other's status, and a full playing scene under status 100, which is
// neither. No round is started, so the snapshot is that of a fresh table.
TEST_F(KestovaSizes, ScenesNeedTheirStatusAndExactSize) {
  const tagState before = Snapshot();
  const CBytes idle = IdleScene(0, 10);
  const CBytes play = PlayScene(0, 0, {0x01}, 0);
  EXPECT_FALSE(game.OnSceneMessage(MJ_STATUS_IDLE, false, idle.data(), 27));
  EXPECT_FALSE(game.OnSceneMessage(MJ_STATUS_PLAYING, false, idle.data(), 28));
  EXPECT_FALSE(game.OnSceneMessage(MJ_STATUS_IDLE, false, play.data(), 472));
  EXPECT_FALSE(game.OnSceneMessage(MJ_STATUS_PLAYING, false, play.data(), 471));
  EXPECT_FALSE(game.OnSceneMessage(100, false, play.data(), 472));
  ExpectUnchanged(before);
}

// ---- fields out of range --------------------------------------------------------------------

struct tagFieldCase {
  // Also becomes the test's name through the generator at the end of the list, so it must be
  // unique and hold nothing but letters, digits and underscores.
  const char* name;
  WORD sub;  // 0: a playing scene
  // A plain function pointer, so the lambdas in the list can't capture anything. The record is
  // built when the test runs, not when the list is set up.
  CBytes (*make)();
};
void PrintTo(const tagFieldCase& c, std::ostream* os) { *os << c.name; }

class KestovaFields : public CTableFixture, public ::testing::WithParamInterface<tagFieldCase> {};

// Each record has the right length, so the refusal has to come from its contents. The round is
// started with own chair 0 and banker 0, and cases about the own hand rely on that: a draw for
// chair 0 is refused because this hand is already full.
TEST_P(KestovaFields, OutOfRangeFieldIsRefusedAndChangesNothing) {
  StartRound(0, 0);
  const tagState before = Snapshot();
  const int aborts = view.diceAborts;
  const CBytes b = GetParam().make();
  // Without braces the else still binds to this if, because the googletest macros expand to a
  // complete statement with its own else.
  if (GetParam().sub == 0) EXPECT_FALSE(Scene(MJ_STATUS_PLAYING, b));
  else EXPECT_FALSE(Sub(GetParam().sub, b));
  ExpectUnchanged(before);
  EXPECT_EQ(aborts, view.diceAborts) << "a refused notice stopped the dice";
}

// The valid start that the start_ cases spoil; RefusedNoticesLeaveTheDiceRunning asserts that it
// is accepted as it stands. Its hand begins at byte 7, so byte 19 is the thirteenth tile, which
// start_no_tile_in_hand sets to 0.
CBytes GoodStart() { return RoundStart(1, 1, 0, kPlayerHand, 1, 2, {{0, 0}, {0, 0}, {0, 20}, {0, 0}}); }
// Base for the scene_ cases that patch single bytes. The per-chair meld counts start at byte 295,
// so byte 296 belongs to chair 1.
CBytes GoodScene() { return PlayScene(1, 1, {0x01, 0x02, 0x03}, 0); }

// Limits are probed just past their edge. For example, start_wall_over_34 writes 30 and 5 into
// neighbouring bytes, 35 in sum against a limit of 34, though neither number alone is too large.
// In result_two_bits, 0x18 joins 0x08 and 0x10, two actions where a result must carry one.
INSTANTIATE_TEST_SUITE_P(
    Cases, KestovaFields,
    ::testing::Values(
        tagFieldCase{"start_banker_4", MJ_EVT_ROUND_START, [] { return GoodStart().U16(2, 4); }},
        tagFieldCase{"start_tail_none", MJ_EVT_ROUND_START, [] { return GoodStart().U16(24, 0xFFFF); }},
        tagFieldCase{"start_wall_over_34", MJ_EVT_ROUND_START, [] { return GoodStart().U8(28, 30).U8(29, 5); }},
        tagFieldCase{"start_tail_end_untaken", MJ_EVT_ROUND_START, [] { return GoodStart().U8(31, 0); }},
        tagFieldCase{"start_flower_in_hand", MJ_EVT_ROUND_START, [] { return GoodStart().U8(7, 0x38); }},
        tagFieldCase{"start_no_tile_in_hand", MJ_EVT_ROUND_START, [] { return GoodStart().U8(19, 0); }},
        tagFieldCase{"start_five_of_a_kind", MJ_EVT_ROUND_START,
                     [] { return GoodStart().Run(7, {0x05, 0x05, 0x05, 0x05, 0x05}); }},
        tagFieldCase{"start_die_7", MJ_EVT_ROUND_START, [] { return GoodStart().U8(1, 7); }},
        tagFieldCase{"discard_chair_4", MJ_EVT_DISCARD, [] { return Discard(4, 0x01); }},
        tagFieldCase{"discard_tile_0x0A", MJ_EVT_DISCARD, [] { return Discard(1, 0x0A); }},
        tagFieldCase{"draw_drawer_5", MJ_EVT_DRAW, [] { return Draw(0x01, 0, 1, 5); }},
        tagFieldCase{"draw_current_none", MJ_EVT_DRAW, [] { return Draw(0x01, 0, 0xFFFF, 1); }},
        tagFieldCase{"draw_wall_end_2", MJ_EVT_DRAW, [] { return Draw(0x01, 0, 1, 1, 2); }},
        tagFieldCase{"own_draw_full_hand", MJ_EVT_DRAW, [] { return Draw(0x05, 0, 0, 0); }},
        tagFieldCase{"own_draw_no_tile", MJ_EVT_DRAW, [] { return Draw(0x00, 0, 0, 0); }},
        tagFieldCase{"prompt_bad_tile", MJ_EVT_CLAIM_PROMPT, [] { return Prompt(MJ_ACT_PENG, 0x40); }},
        tagFieldCase{"result_operator_4", MJ_EVT_CLAIM_RESULT, [] { return Result(4, 1, MJ_ACT_PENG, 0x05, 0x05, 0x05); }},
        tagFieldCase{"result_provider_none", MJ_EVT_CLAIM_RESULT, [] { return Result(1, 0xFFFF, MJ_ACT_PENG, 0x05, 0x05, 0x05); }},
        tagFieldCase{"result_listen_action", MJ_EVT_CLAIM_RESULT, [] { return Result(1, 2, 0x20, 0x05, 0x05, 0x05); }},
        tagFieldCase{"result_two_bits", MJ_EVT_CLAIM_RESULT, [] { return Result(1, 2, 0x18, 0x05, 0x05, 0x05); }},
        tagFieldCase{"result_own_pung_tiles_missing", MJ_EVT_CLAIM_RESULT,
                     [] { return Result(0, 1, MJ_ACT_PENG, 0x09, 0x09, 0x09); }},
        tagFieldCase{"result_bad_kong_tile", MJ_EVT_CLAIM_RESULT, [] { return Result(1, 1, MJ_ACT_GANG, 0x00); }},
        tagFieldCase{"end_provider_4", MJ_EVT_ROUND_END, [] { return RoundEnd(4, 0x01, {1, 0, 0, 0}, 0, {0, 0, 0, 0}); }},
        tagFieldCase{"end_hand_count_15", MJ_EVT_ROUND_END,
                     [] { return RoundEnd(0, 0x01, {1, 0, 0, 0}, 0, {0, 0, 0, 0}).U8(57, 15); }},
        tagFieldCase{"end_bad_hand_tile", MJ_EVT_ROUND_END,
                     [] {
                       CBytes b = RoundEnd(0, 0x01, {1, 0, 0, 0}, 0, {0, 0, 0, 0});
                       // The first tile is an ordinary one and the second is the bad one, so a
                       // check that stops after the first tile would let this record through.
                       SetRoundEndHand(b, 2, {0x01, 0x3F});
                       return b;
                     }},
        tagFieldCase{"trustee_chair_4", MJ_EVT_TRUSTEE, [] { return Trustee(1, 4); }},
        tagFieldCase{"trustee_state_2", MJ_EVT_TRUSTEE, [] { return Trustee(2, 1); }},
        tagFieldCase{"picture_chair_none", MJ_EVT_PICTURE, [] { return Picture(0xFFFF, 3); }},
        tagFieldCase{"picture_0", MJ_EVT_PICTURE, [] { return Picture(1, 0); }},
        tagFieldCase{"picture_29", MJ_EVT_PICTURE, [] { return Picture(1, 29); }},
        tagFieldCase{"challenge_chair_4", MJ_EVT_BANKER_CHALLENGE, [] { return Challenge(1, 4); }},
        tagFieldCase{"turn_time_0", MJ_EVT_TURN_TIME, [] { return TurnTime(0); }},
        tagFieldCase{"turn_time_100", MJ_EVT_TURN_TIME, [] { return TurnTime(100); }},
        tagFieldCase{"exit_requester_5", MJ_EVT_EXIT_VOTE, [] { return ExitVote(5, 0xFFFF, 0, 1); }},
        tagFieldCase{"dice_text_chair_9", MJ_EVT_DICE_TEXT, [] { return DiceText(9, 1, 2); }},
        tagFieldCase{"scene_banker_none", 0, [] { return GoodScene().U16(4, 0xFFFF); }},
        tagFieldCase{"scene_melds_5", 0, [] { return GoodScene().U8(296, 5); }},
        tagFieldCase{"scene_discards_61", 0, [] { return GoodScene().U8(36, 61); }},
        tagFieldCase{"scene_bad_discard", 0, [] { return GoodScene().U8(35, 1).U8(39, 0x0F); }},
        tagFieldCase{"scene_hand_15", 0, [] { return GoodScene().U8(279, 15); }},
        tagFieldCase{"scene_bad_meld", 0,
                     [] {
                       // Raises chair 1's meld count to 1, so that the meld written next is looked
                       // at.
                       CBytes b = GoodScene().U8(296, 1);
                       // The 7 is what spoils this meld: other melds in these tests carry 1 or 2
                       // in that place, and chairs run from 0 to 3. Kind and tiles are those of a
                       // proper pung.
                       SetSceneMeld(b, 1, 0, {MJ_ACT_PENG, 0x05, 1, 7, {0x05, 0x05, 0x05, 0}});
                       return b;
                     }},
        tagFieldCase{"scene_own_hand_and_melds_too_many", 0,
                     [] {
                       // Eleven hand tiles fit in a hand by themselves, and so do two melds.
                       // Together they make 11 + 2 * 3 = 17 tiles, over the 14 a player can hold.
                       // KongOnOwnExposedPungTakesOneTileAndUpgradesTheMeld loads the allowed
                       // edge, 11 + 3 = 14.
                       CBytes b = PlayScene(1, 1, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x12}, 0);
                       // Byte 295 is the meld count of chair 0, the own chair in this test. It
                       // must be 2, or the two melds below would not count.
                       b.U8(295, 2);
                       SetSceneMeld(b, 0, 0, {MJ_ACT_PENG, 0x21, 1, 1, {0x21, 0x21, 0x21, 0}});
                       SetSceneMeld(b, 0, 1, {MJ_ACT_PENG, 0x22, 1, 1, {0x22, 0x22, 0x22, 0}});
                       return b;
                     }},
        tagFieldCase{"scene_wall_over_34", 0, [] { return GoodScene().U8(464, 33); }},
        tagFieldCase{"scene_turn_time_0", 0, [] { return GoodScene().U32(16, 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KestovaFields, RefusedNoticesLeaveTheDiceRunning) {
  // OnDiceDone is deliberately not called, so the dice are still rolling when the bad notices
  // arrive.
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_START, GoodStart()));
  ASSERT_TRUE(view.diceRunning);
  const int aborts = view.diceAborts;
  // Sizes right, contents wrong: by the record alone, or by what the own hand holds.
  EXPECT_FALSE(Sub(MJ_EVT_DISCARD, Discard(4, 0x01)));
  EXPECT_FALSE(Sub(MJ_EVT_TRUSTEE, Trustee(1, 7)));
  EXPECT_FALSE(Sub(MJ_EVT_PICTURE, Picture(1, 29)));
  // This draw and the claim result after it can't be refused by looking at the record's ranges
  // alone. The draw gives the own player no tile, and the pung needs two 0x09 that the own hand
  // lacks. Checks against the hand must therefore also run before the dice are stopped.
  EXPECT_FALSE(Sub(MJ_EVT_DRAW, Draw(0x00, 0, 0, 0)));
  EXPECT_FALSE(Sub(MJ_EVT_CLAIM_RESULT, Result(0, 1, MJ_ACT_PENG, 0x09, 0x09, 0x09)));
  EXPECT_TRUE(view.diceRunning);
  EXPECT_EQ(aborts, view.diceAborts);
  // The first notice taken ends them.
  EXPECT_TRUE(Sub(MJ_EVT_DICE_TEXT, DiceText(1, 3, 4)));
  EXPECT_FALSE(view.diceRunning);
  // Exactly one more abort than before: the five refusals added none and the accepted notice added
  // one.
  EXPECT_EQ(aborts + 1, view.diceAborts);
}

// ---- notices --------------------------------------------------------------------------------

TEST_F(KestovaFields, PhraseNoticesPlayOnlyThePhraseSoundsWithSoundOn) {
  // 1550 and 1562 are accepted but play nothing, while 1551 plays. The last call, 1561, is made
  // with sound off and must also return true without being recorded. Leaving the phrase range is
  // thus no error, just silence.
  EXPECT_TRUE(Sub(MJ_EVT_PHRASE, Phrase(1, 1550)));
  EXPECT_TRUE(Sub(MJ_EVT_PHRASE, Phrase(1, 1562)));
  EXPECT_TRUE(Sub(MJ_EVT_PHRASE, Phrase(1, 1551)));
  frame.soundEnabled = false;
  EXPECT_TRUE(Sub(MJ_EVT_PHRASE, Phrase(1, 1561)));
  EXPECT_EQ((std::vector<DWORD>{1551}), view.phrases);
}

// Every notice here must be accepted, but those about own chair 2 add no chat line. That is why
// five notices produce three lines, in the order in which they arrived.
TEST_F(KestovaFields, OthersTrusteeAndChallengeAreWrittenOwnAreNot) {
  frame.meChair = 2;
  EXPECT_TRUE(Sub(MJ_EVT_TRUSTEE, Trustee(1, 3)));
  EXPECT_TRUE(Sub(MJ_EVT_TRUSTEE, Trustee(0, 3)));
  EXPECT_TRUE(Sub(MJ_EVT_TRUSTEE, Trustee(1, 2)));
  EXPECT_TRUE(Sub(MJ_EVT_BANKER_CHALLENGE, Challenge(1, 0)));
  EXPECT_TRUE(Sub(MJ_EVT_BANKER_CHALLENGE, Challenge(1, 2)));
  EXPECT_EQ((std::vector<std::string>{"玩家[P3]选择了托管功能.", "玩家[P3]取消了托管功能.",
                                      "由于玩家[P0]选择了顶庄，该玩家与庄家的分数将是双倍输赢"}),
            frame.lines);
  // Own chair 2 sits at seat 2; chair 3 at seat 3, chair 0 at seat 0.
  EXPECT_TRUE(game.Display().seats[2].trustee);
  // Chair 3 was switched on and off again, so its mark has to be cleared by the second notice.
  EXPECT_FALSE(game.Display().seats[3].trustee);
  EXPECT_TRUE(game.Display().seats[0].challenge);
}

TEST_F(KestovaFields, ChatLinesOfTheTableNotices) {
  // Chair 3's later exit vote is expected to print "玩家[]", so a null player must be handled before
  // its name is read.
  frame.SetPlayer(3, nullptr);  // an empty chair shows an empty name
  EXPECT_TRUE(Sub(MJ_EVT_ROUND_LIMIT, RoundLimit(1, 1, 3)));
  EXPECT_TRUE(Sub(MJ_EVT_ROUND_LIMIT, RoundLimit(0, 0, 0)));
  EXPECT_TRUE(Sub(MJ_EVT_TURN_TIME, TurnTime(8)));
  EXPECT_TRUE(Sub(MJ_EVT_DICE_TEXT, DiceText(1, 2, 5)));
  EXPECT_TRUE(Sub(MJ_EVT_EXIT_VOTE, ExitVote(1, 2, 1, 0)));
  EXPECT_TRUE(Sub(MJ_EVT_EXIT_VOTE, ExitVote(1, 3, 0, 0)));
  EXPECT_EQ((std::vector<std::string>{"本桌为限制局数，还剩下3局", "本桌为非限制局数", "本桌限制时间为8秒",
                                      " [ P1 ]  骰子点数2 5 骰子和7 ", "玩家[P2]同意玩家[P1]进行正常退出.",
                                      "玩家[]不同意玩家[P1]进行正常退出."}),
            frame.lines);
  // The notices are not just text: the 8 seconds replace the turn time and the first field of the
  // exit vote is kept as the requester.
  EXPECT_EQ(8u, game.GetTurnSeconds());
  EXPECT_EQ(1, game.GetExitRequester());
}

TEST_F(KestovaFields, NameFillingItsFieldIsCutNotOverRead) {
  // Filling the whole array leaves no terminating zero, so the name's length has to come from the
  // size of the field. The expected line holds 31 letters.
  std::memset(frame.Player(2)->szUserName, 'A', sizeof(frame.Player(2)->szUserName));
  EXPECT_TRUE(Sub(MJ_EVT_TRUSTEE, Trustee(1, 2)));
  ASSERT_EQ(1u, frame.lines.size());
  EXPECT_EQ("玩家[" + std::string(31, 'A') + "]选择了托管功能.", frame.lines[0]);
}

TEST_F(KestovaFields, PictureTaskAndTaskDoneReachTheView) {
  frame.meChair = 1;
  EXPECT_TRUE(Sub(MJ_EVT_PICTURE, Picture(3, 17)));
  // The seat comes from (chair + 4 - own + 2) % 4, here (3 + 4 - 1 + 2) % 4 = 0. By the same rule
  // the own chair is shown at seat 2, whichever chair it is.
  EXPECT_EQ(0, view.pictureSeat);  // chair 3 is opposite own chair 1
  EXPECT_EQ(17u, view.pictureNumber);
  // Twenty bytes are what the task record needs to pass the length check. The visible effect
  // tested here is that the view is told to hide its task once.
  EXPECT_TRUE(Sub(MJ_EVT_TASK, CBytes(20)));
  EXPECT_EQ(1, view.taskHides);
  EXPECT_TRUE(Sub(MJ_EVT_TASK_DONE, TaskDone(1, 1)));
  EXPECT_TRUE(game.Display().taskDone);
  EXPECT_TRUE(game.Display().randomTaskDone);
}

// ---- the frame's other slots ----------------------------------------------------------------

class KestovaSlots : public CTableFixture {};

TEST_F(KestovaSlots, InitGameWindowLoadsTheViewsResourcesAndGoesOn) {
  // Calling through the base reference tests the entry that the interface offers, not merely a
  // method of that name on the class.
  IKaldrisGame& slots = game;
  EXPECT_TRUE(slots.InitGameWindow());
  EXPECT_EQ(1, view.resourceLoads);
}

struct tagOptionsCase {
  const char* name;
  // Whether the dialog is closed with OK. When it is false, the choice must be dropped altogether.
  bool ok;
  // What the user leaves ticked, in the order sound, look-on, animations.
  tagKestovaOptions choice;
  bool sound, lookon, animations;  // afterwards
  // Expected calls to stop the wave players. It is 1 when sound goes from on to off and 0 when it
  // stays on or the dialog is cancelled.
  int waveStops;
};
void PrintTo(const tagOptionsCase& c, std::ostream* os) { *os << c.name; }

class KestovaOptions : public CTableFixture, public ::testing::WithParamInterface<tagOptionsCase> {};

// Every case starts from sound on, look-on off and animations on. The test first checks that the
// dialog was offered exactly these settings, and then what is left once it closes.
TEST_P(KestovaOptions, TheDialogShowsTheSettingsAndOkAppliesThem) {
  const tagOptionsCase& c = GetParam();
  frame.soundEnabled = true;
  frame.allowUserLookon = false;
  view.animations = true;
  view.optionDialogOk = c.ok;
  view.optionChoice = c.choice;
  static_cast<IKaldrisGame&>(game).ApplyGameOptions();
  ASSERT_EQ(1, view.optionDialogs);
  EXPECT_TRUE(view.offeredOptions.sound);
  EXPECT_FALSE(view.offeredOptions.allowLookon);
  EXPECT_TRUE(view.offeredOptions.animations);
  EXPECT_EQ(c.sound, frame.IsEnableSound());
  EXPECT_EQ(c.lookon, frame.IsAllowUserLookon());
  EXPECT_EQ(c.animations, view.animations);
  EXPECT_EQ(c.waveStops, view.waveStops);
  // The look-on right goes to every watcher at once, and only on OK.
  if (c.ok) {
    // The ASSERT has to come first, since indexing a map with a missing key would insert a default
    // entry and hide that nothing was sent.
    ASSERT_EQ(1u, frame.lookonRights.count(0));
    EXPECT_EQ(c.lookon, frame.lookonRights[0]);
  } else {
    // Cancel must not even send the unchanged right again.
    EXPECT_TRUE(frame.lookonRights.empty());
  }
}

// The first two cases carry the same choice {false, true, false} and differ in OK alone, so their
// different outcomes come down to that flag.
INSTANTIATE_TEST_SUITE_P(Cases, KestovaOptions,
                         ::testing::Values(tagOptionsCase{"cancel_changes_nothing", false, {false, true, false}, true, false, true, 0},
                                           tagOptionsCase{"sound_off_stops_the_players", true, {false, true, false}, false, true, false, 1},
                                           tagOptionsCase{"ok_unchanged", true, {true, false, true}, true, false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KestovaSlots, SoundSwitchedOffSilencesTheDialogsOwnPlayers) {
  // Turns sound off and leaves the other two at look-on off and animations on. The test depends on
  // the fake dialog answering OK without being told to.
  view.optionChoice = {false, false, true};
  game.ApplyGameOptions();
  ASSERT_TRUE(Sub(MJ_EVT_ROUND_START, RoundStart(1, 1, 0, kPlayerHand, 1, 2, {{0, 0}, {0, 0}, {0, 20}, {0, 0}})));
  EXPECT_FALSE(frame.IsEnableSound());
  EXPECT_TRUE(view.waves.empty());  // no "GAME_START" from the dialog's own player
}

// ---- claims ---------------------------------------------------------------------------------

class KestovaClaims : public CTableFixture {
 protected:
  // Own chair 1; chair 0 (banker) has discarded 0x05 and the own player may claim it.
  void OfferOnDiscard(BYTE mask, BYTE tile = 0x05) {
    // With the own chair 1 not being the banker, a claim is the own player's one way into the turn
    // here. The hand dealt holds two 0x05, enough for a pung of the default tile.
    StartRound(1, 0);
    // A failed ASSERT leaves this helper but not the test that called it, so the tests assert the
    // clock or the hand again where they depend on it.
    ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, tile)));
    ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(mask, tile)));
    // Forgets what the setup sent, so that the tests count the claim's own messages. The running
    // clock is not affected.
    ClearRecords(frame);
  }
};

TEST_F(KestovaClaims, PromptShowsButtonsAndStartsTheOwnClock) {
  StartRound(1, 0);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x05)));
  ClearRecords(frame);
  ASSERT_FALSE(frame.HasClock(MJ_CLOCK_TURN));  // the discard stopped the banker's
  // Taken after the discard, so the increase of one below can be due to the prompt alone.
  const int activations = frame.activations;
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_PENG | MJ_ACT_HU, 0x05)));
  EXPECT_EQ(MJ_ACT_PENG | MJ_ACT_HU, game.Display().claimButtons);
  EXPECT_EQ(0x05, game.GetActionTile());
  EXPECT_EQ(1, ClockChair(MJ_CLOCK_TURN));
  EXPECT_EQ(15u, ClockSeconds(MJ_CLOCK_TURN));  // the time chosen at the ready request
  EXPECT_EQ(activations + 1, frame.activations);
  // The claim clock runs on the own chair but is not shown at any seat, so other code must not use
  // clockSeat to tell whether a clock is running.
  EXPECT_EQ(MJ_NO_SEAT, game.Display().clockSeat);
}

// Both prompts return true, so they count as handled. An empty mask offers nothing, and a watcher
// must get no buttons or clock even though the mask has a bit.
TEST_F(KestovaClaims, PromptWithoutBitsOrWhileWatchingIsIgnored) {
  StartRound(1, 0);
  const tagState before = Snapshot();
  EXPECT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(0, 0x05)));
  frame.lookon = true;
  EXPECT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_PENG, 0x05)));
  ExpectUnchanged(before);
}

TEST_F(KestovaClaims, PassOnADiscardSendsZerosAndStopsTheClock) {
  OfferOnDiscard(MJ_ACT_PENG);
  ASSERT_TRUE(frame.HasClock(MJ_CLOCK_TURN));
  game.SubmitClaim(0, false);
  ASSERT_EQ(1u, SentOf(frame, MJ_REQ_CLAIM).size());
  // A pass is a real message of four zero bytes, so the server learns of the refusal at once
  // instead of waiting for the clock.
  EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0}), SentOf(frame, MJ_REQ_CLAIM)[0].body);
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_TURN));
  EXPECT_EQ(0, game.Display().claimButtons);
  EXPECT_EQ(0, game.GetActionMask());
}

// Here the own player is the banker and must still discard. Sending a pass or stopping the clock
// would end a turn that has not been played, so clock and current chair both stay at 0.
TEST_F(KestovaClaims, PassInTheOwnTurnOnlyHidesTheButtons) {
  StartRound(0, 0, MJ_ACT_GANG);
  ASSERT_EQ(MJ_ACT_GANG, game.Display().claimButtons);
  game.SubmitClaim(0, false);
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_EQ(0, ClockChair(MJ_CLOCK_TURN));
  EXPECT_EQ(0, game.Display().claimButtons);
  EXPECT_EQ(0, game.GetCurrentChair());
}

TEST_F(KestovaClaims, SinglePungOptionIsSentAtOnce) {
  OfferOnDiscard(MJ_ACT_PENG);
  ASSERT_TRUE(frame.HasClock(MJ_CLOCK_TURN));
  game.SubmitClaim(MJ_ACT_PENG, false);
  ASSERT_EQ(1u, SentOf(frame, MJ_REQ_CLAIM).size());
  // The first byte is the action, 0x08 for a pung, and the claimed tile follows three times. With
  // a single option there is nothing to choose, so choice mode is skipped.
  EXPECT_EQ((std::vector<BYTE>{0x08, 0x05, 0x05, 0x05}), SentOf(frame, MJ_REQ_CLAIM)[0].body);
  EXPECT_FALSE(game.Display().choiceMode);
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_TURN));
}

// Shows both bodies in one go. The kong repeats the tile, while the win sends zeros because the
// action byte says it all.
TEST_F(KestovaClaims, KongOnADiscardAndWinAreSentAtOnce) {
  OfferOnDiscard(MJ_ACT_GANG | MJ_ACT_HU);
  game.SubmitClaim(MJ_ACT_GANG, false);
  game.SubmitClaim(MJ_ACT_HU, false);
  const std::vector<tagSentMessage> s = SentOf(frame, MJ_REQ_CLAIM);
  ASSERT_EQ(2u, s.size());
  EXPECT_EQ((std::vector<BYTE>{0x10, 0x05, 0x05, 0x05}), s[0].body);
  EXPECT_EQ((std::vector<BYTE>{0x40, 0, 0, 0}), s[1].body);
}

TEST_F(KestovaClaims, CiClaimIsAnnouncedFirstWithTheOwnViewSeat) {
  OfferOnDiscard(MJ_ACT_HU | MJ_ACT_CI);
  game.SubmitClaim(MJ_ACT_HU, true);
  ASSERT_EQ(2u, frame.sent.size());
  EXPECT_EQ(MJ_REQ_CI_CLAIM, frame.sent[0].sub);
  // The 2 is the own view seat, not chair 1. The remaining seven bytes stay zero.
  EXPECT_EQ((std::vector<BYTE>{2, 0, 0, 0, 0, 0, 0, 0}), frame.sent[0].body);
  EXPECT_EQ(MJ_REQ_CLAIM, frame.sent[1].sub);
  // The call passed MJ_ACT_HU, 0x40, but the second argument turns the claim into 0x80. The table
  // in KestovaVariant sends the same claim as a plain win.
  EXPECT_EQ((std::vector<BYTE>{0x80, 0, 0, 0}), frame.sent[1].body);
  EXPECT_TRUE(game.Display().ciFlag);
}

TEST_F(KestovaClaims, OwnTurnKongsOfferAChoiceAndTheClockClaimsTheFirst) {
  // Own banker hand holds three 0x01; draw... the own turn from the deal has 0x01 x3, so give
  // a hand with two kongs through a playing scene instead.
  frame.meChair = 0;
  // Fourteen tiles with four 0x01 and four 0x02, so two kongs are possible in the own turn.
  ASSERT_TRUE(Scene(MJ_STATUS_PLAYING, PlayScene(0, 0, {0x01, 0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
                                                 0x08, MJ_ACT_GANG, 0x01)));
  ClearRecords(frame);
  game.SubmitClaim(MJ_ACT_GANG, false);
  // With two kongs the claim has to wait for a choice. Sending now would pick one on the player's
  // behalf.
  EXPECT_TRUE(frame.sent.empty());
  ASSERT_TRUE(game.Display().choiceMode);
  ASSERT_EQ(2, game.Display().optionCount);
  EXPECT_EQ(0x02, game.Display().options[1].tile);
  EXPECT_EQ(4, game.Display().options[1].count);
  // Opening the choice does not use up the turn. It ends further down, when the claim has gone out
  // and waiting is set instead.
  EXPECT_TRUE(game.Display().ownTurn);
  // A time-out in choice mode claims the hovered option, else the first.
  game.SetHoveredOption(1);
  game.OnGameClock(0, 0, MJ_CLOCK_TURN);
  ASSERT_EQ(1u, SentOf(frame, MJ_REQ_CLAIM).size());
  EXPECT_EQ((std::vector<BYTE>{0x10, 0x02, 0x02, 0x02}), SentOf(frame, MJ_REQ_CLAIM)[0].body);
  EXPECT_FALSE(game.Display().choiceMode);
  EXPECT_TRUE(game.Display().waiting);
  EXPECT_FALSE(game.Display().ownTurn);
}

TEST_F(KestovaClaims, KongOnOwnExposedPungTakesOneTileAndUpgradesTheMeld) {
  frame.meChair = 0;
  // Eleven hand tiles and one pung make 14, a full hand in the own turn. The fourth 0x21 is the
  // tile just drawn.
  CBytes scene = PlayScene(0, 0, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x11, 0x21}, 0x21);
  scene.U8(295, 1);
  SetSceneMeld(scene, 0, 0, {MJ_ACT_PENG, 0x21, 1, 2, {0x21, 0x21, 0x21, 0}});
  ASSERT_TRUE(Scene(MJ_STATUS_PLAYING, scene));
  game.SubmitClaim(MJ_ACT_GANG, false);
  ASSERT_EQ(1u, SentOf(frame, MJ_REQ_CLAIM).size());
  // Differs from the kong on a discard, which repeats the tile three times: here it appears twice
  // and the last byte is zero.
  EXPECT_EQ((std::vector<BYTE>{0x10, 0x21, 0x21, 0x00}), SentOf(frame, MJ_REQ_CLAIM)[0].body);

  // Operator and provider are both chair 0, since the tile comes from the own hand.
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(0, 0, MJ_ACT_GANG, 0x21)));
  // Still one meld: the pung is turned into a kong in place. Adding a new meld would leave the old
  // pung beside it.
  ASSERT_EQ(1, game.GetMeldCount(0));
  const tagMeldItem& meld = game.GetMelds(0)[0];
  EXPECT_EQ(MJ_ACT_GANG, meld.kind);
  // The meld stays exposed although the own player supplied the fourth tile, because it grew from
  // an open pung. For that reason it is not drawn face down either.
  EXPECT_EQ(1, meld.exposed);
  EXPECT_EQ(0x21, meld.tiles[3]);
  EXPECT_EQ(0, game.GetHandCount(0x21));
  // Nobody is on turn until the replacement tile is drawn, so a discard must not be possible in
  // between.
  EXPECT_EQ(MJ_NO_CHAIR, game.GetCurrentChair());
  EXPECT_FALSE(game.Display().seats[2].melds[0].faceDown);
}

struct tagResultCase {
  const char* name;
  WORD op, provider;
  BYTE action;
  BYTE meldExposed;
  BYTE hidden;  // backs of the operator's hidden hand afterwards
  // True when one more tile stands apart from the hidden row. After a pung that makes 10 + 1 = 11
  // tiles, the 13 less the two laid down; after a kong the row is 10 with no extra tile until the
  // replacement arrives.
  bool drawnPlace;
  // Also the chair expected to own the turn clock. After a kong both are MJ_NO_CHAIR.
  WORD current;
  bool faceDown;
};
void PrintTo(const tagResultCase& c, std::ostream* os) { *os << c.name; }

class KestovaOtherResults : public CTableFixture, public ::testing::WithParamInterface<tagResultCase> {};

TEST_P(KestovaOtherResults, AnotherChairsMeldShowsOnItsSeat) {
  const tagResultCase& c = GetParam();
  StartRound(1, 0);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x29)));
  ASSERT_EQ(1, game.Display().seats[1].discardCount);  // chair 0 sits right of own chair 1
  // The concealed case names the same chair as operator and provider, which is how a kong from the
  // own hand is told from one on a discard.
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(c.op, c.provider, c.action, 0x29, 0x29, 0x29)));
  // The seat rule with own chair 1: operator 3 gives 8 % 4 = 0 and operator 2 gives 7 % 4 = 3.
  // Adding 4 keeps the sum from going negative for low chairs.
  const tagSeatShow& seat = game.Display().seats[(c.op + 4 - 1 + 2) % 4];
  ASSERT_EQ(1, seat.meldCount);
  EXPECT_EQ(c.action, seat.melds[0].item.kind);
  EXPECT_EQ(c.meldExposed, seat.melds[0].item.exposed);
  EXPECT_EQ(c.faceDown, seat.melds[0].faceDown);
  EXPECT_EQ(c.hidden, seat.hiddenCount);
  EXPECT_EQ(c.drawnPlace, seat.hiddenDrawn);
  EXPECT_EQ(c.current, game.GetCurrentChair());
  EXPECT_EQ(c.action, seat.operation);
  // The taken discard leaves the provider's area.
  EXPECT_EQ(c.provider == 0 ? 0 : 1, game.Display().seats[1].discardCount);
  // A pung's claimer must discard on its clock; a kong waits for its replacement without one.
  EXPECT_EQ(c.current, ClockChair(MJ_CLOCK_TURN));
}

INSTANTIATE_TEST_SUITE_P(Cases, KestovaOtherResults,
                         ::testing::Values(tagResultCase{"pung", 3, 0, MJ_ACT_PENG, 1, 10, true, 3, false},
                                           tagResultCase{"exposed_kong", 2, 0, MJ_ACT_GANG, 1, 10, false, MJ_NO_CHAIR, false},
                                           tagResultCase{"concealed_kong", 2, 2, MJ_ACT_GANG, 0, 10, false, MJ_NO_CHAIR, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KestovaClaims, OwnPungTakesTheTwoHandTiles) {
  OfferOnDiscard(MJ_ACT_PENG, 0x05);
  ASSERT_EQ(2, game.GetHandCount(0x05));
  // Runs the clock from 15 to 14 first. Without this tick, a clock that was merely left running
  // would also read 15 below and the restart would go untested.
  ASSERT_TRUE(frame.TickClocks(game));  // the claim window's clock has run a second
  ASSERT_EQ(14u, ClockSeconds(MJ_CLOCK_TURN));
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(1, 0, MJ_ACT_PENG, 0x05, 0x05, 0x05)));
  EXPECT_EQ(0, game.GetHandCount(0x05));
  // Thirteen tiles less the two that join the claimed one in the meld. The claimed tile itself
  // never enters the hand.
  EXPECT_EQ(11, game.Display().handCount);
  EXPECT_EQ(1, game.GetCurrentChair());
  EXPECT_TRUE(game.Display().ownTurn);
  EXPECT_EQ(std::vector<std::string>{"GIRL_PENG"}, frame.sounds);  // chair 1 is a woman
  // The turn clock starts afresh for the claimer's discard.
  EXPECT_EQ(1, ClockChair(MJ_CLOCK_TURN));
  EXPECT_EQ(15u, ClockSeconds(MJ_CLOCK_TURN));
}

// ---- the own discard ------------------------------------------------------------------------

TEST_F(KestovaClaims, OwnDiscardSendsTheTileAndLandsIt) {
  StartRound(0, 0);
  // The hand holds two 0x31, so one must remain after the discard.
  game.DiscardTile(0x31);
  ASSERT_EQ(1u, SentOf(frame, MJ_REQ_DISCARD).size());
  EXPECT_EQ((std::vector<BYTE>{0x31}), SentOf(frame, MJ_REQ_DISCARD)[0].body);
  EXPECT_EQ(1, game.GetHandCount(0x31));
  // The move is shown at once, without waiting for the server, and the turn closes with it, so a
  // second discard can't follow.
  EXPECT_EQ(MJ_NO_CHAIR, game.GetCurrentChair());
  EXPECT_EQ(1, game.Display().seats[2].discardCount);
  EXPECT_EQ(2, game.Display().lastDiscardSeat);
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_TURN));
  // The server's notice of it is ignored.
  const tagState before = Snapshot();
  ClearRecords(frame);
  // The tile has already landed locally. Applying the notice as well would take the second 0x31
  // from the hand and put two tiles in the discard area.
  EXPECT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x31)));
  ExpectUnchanged(before);
}

// 0x29 is not in the hand and 0x00 is no tile. Neither may send anything or close the turn, or the
// player would be left without a move.
TEST_F(KestovaClaims, DiscardOfATileNotHeldLeavesTheTurnOpen) {
  StartRound(0, 0);
  const tagState before = Snapshot();
  game.DiscardTile(0x29);
  game.DiscardTile(0x00);
  ExpectUnchanged(before);
  EXPECT_EQ(0, game.GetCurrentChair());
}

TEST_F(KestovaClaims, DiscardOutsideTheOwnTurnIsIgnored) {
  StartRound(1, 0);
  const tagState before = Snapshot();
  // The tile is one the hand does hold, so the refusal is due to the turn and not to a missing
  // tile.
  game.DiscardTile(0x05);
  ExpectUnchanged(before);
}

// ---- clocks and trustee ---------------------------------------------------------------------

TEST_F(KestovaClaims, ThreeTimeOutsSwitchTrusteeOnAndTheThirdStillMoves) {
  StartRound(1, 0);
  // Rounds one and two leave the counter at 1 and 2. The third time-out reaches the limit: it
  // switches trustee on, tells the server and sets the counter back to 0.
  for (int round = 1; round <= 3; ++round) {
    ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x09)));
    ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_PENG, 0x09)));
    ClearRecords(frame);
    game.OnGameClock(1, 2, MJ_CLOCK_TURN);  // a warning only
    EXPECT_EQ(std::vector<std::string>{"GAME_WARN"}, frame.sounds);
    EXPECT_TRUE(frame.sent.empty());
    game.OnGameClock(1, 0, MJ_CLOCK_TURN);
    const std::vector<tagSentMessage> claims = SentOf(frame, MJ_REQ_CLAIM);
    ASSERT_EQ(1u, claims.size()) << round;
    // Checked in every round, the third included: switching to trustee must not replace the pass
    // that is due.
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0, 0}), claims[0].body);
    if (round < 3) {
      EXPECT_FALSE(game.IsTrustee());
      EXPECT_EQ(round, game.GetTimeouts());
      EXPECT_TRUE(SentOf(frame, MJ_REQ_TRUSTEE).empty());
    }
  }
  EXPECT_TRUE(game.IsTrustee());
  EXPECT_EQ(0, game.GetTimeouts());
  // The records were cleared at the start of the third round, so this one request was sent during
  // it.
  ASSERT_EQ(1u, SentOf(frame, MJ_REQ_TRUSTEE).size());
  EXPECT_EQ((std::vector<BYTE>{1}), SentOf(frame, MJ_REQ_TRUSTEE)[0].body);
  EXPECT_EQ(std::vector<std::string>{"由于您多次超时，切换为“系统托管”模式."}, frame.lines);
  EXPECT_EQ(MJ_TRUSTEE_IMAGE_ON, game.Display().trusteeImage);
}

struct tagTrusteeCase {
  const char* name;
  BYTE mask;
  // The expected sub commands in sending order, since the ci announcement has to precede the
  // claim.
  std::vector<WORD> subs;
  // The body of the last message sent, which is the claim itself.
  std::vector<BYTE> claim;
};
void PrintTo(const tagTrusteeCase& c, std::ostream* os) { *os << c.name; }

class KestovaTrusteeTick : public CTableFixture, public ::testing::WithParamInterface<tagTrusteeCase> {};

TEST_P(KestovaTrusteeTick, TrusteeActsAtTheFirstTick) {
  StartRound(1, 0);
  game.ToggleTrustee(true);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x05)));
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_PROMPT, Prompt(GetParam().mask, 0x05)));
  ClearRecords(frame);
  // Nine seconds are left, so this is not a time-out. Trustee moves on any tick of its clock, and
  // for that reason the time-out counter has to stay at 0.
  game.OnGameClock(1, 9, MJ_CLOCK_TURN);
  std::vector<WORD> subs;
  for (const tagSentMessage& s : frame.sent) subs.push_back(s.sub);
  EXPECT_EQ(GetParam().subs, subs);
  // Must stop the test when nothing was sent, because back() on an empty vector is undefined.
  ASSERT_FALSE(frame.sent.empty());
  EXPECT_EQ(GetParam().claim, frame.sent.back().body);
  EXPECT_EQ(0, game.GetTimeouts());
}

// The priority is ci, then win, then pass. A pung is never claimed: alone it is passed on, and
// next to a win it is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, KestovaTrusteeTick,
    ::testing::Values(tagTrusteeCase{"ci_before_win", MJ_ACT_HU | MJ_ACT_CI, {MJ_REQ_CI_CLAIM, MJ_REQ_CLAIM}, {0x80, 0, 0, 0}},
                      tagTrusteeCase{"win", MJ_ACT_HU | MJ_ACT_PENG, {MJ_REQ_CLAIM}, {0x40, 0, 0, 0}},
                      tagTrusteeCase{"pass_otherwise", MJ_ACT_PENG, {MJ_REQ_CLAIM}, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KestovaClaims, OwnTurnTimeOutDiscardsTheDrawnTile) {
  StartRound(1, 0);
  ASSERT_TRUE(Sub(MJ_EVT_DISCARD, Discard(0, 0x29)));
  ASSERT_TRUE(Sub(MJ_EVT_DRAW, Draw(0x17, 0, 1, 1)));
  EXPECT_EQ(0x17, game.Display().drawnTile);
  ClearRecords(frame);
  // With a drawn tile on hand, the time-out throws that tile and leaves the rest of the hand as it
  // was.
  game.OnGameClock(1, 0, MJ_CLOCK_TURN);
  ASSERT_EQ(1u, SentOf(frame, MJ_REQ_DISCARD).size());
  EXPECT_EQ((std::vector<BYTE>{0x17}), SentOf(frame, MJ_REQ_DISCARD)[0].body);
}

TEST_F(KestovaClaims, TimeOutAfterAClaimedPungDiscardsTheLastTile) {
  OfferOnDiscard(MJ_ACT_PENG, 0x05);
  ASSERT_TRUE(Sub(MJ_EVT_CLAIM_RESULT, Result(1, 0, MJ_ACT_PENG, 0x05, 0x05, 0x05)));
  // A pung gives the turn without a draw, so there is no drawn tile to throw. The time-out has to
  // fall back on the last tile of the hand, 0x33.
  ASSERT_EQ(0, game.Display().drawnTile);
  ClearRecords(frame);
  game.OnGameClock(1, 0, MJ_CLOCK_TURN);
  ASSERT_EQ(1u, SentOf(frame, MJ_REQ_DISCARD).size());
  EXPECT_EQ((std::vector<BYTE>{0x33}), SentOf(frame, MJ_REQ_DISCARD)[0].body);
}

TEST_F(KestovaClaims, OtherChairsTurnClockAndWatchersOnlyCount) {
  StartRound(1, 0);
  // Chair 0's clock runs out while the own player sits at chair 1, and then the own clock runs out
  // while watching. Neither may send a move or count towards trustee.
  game.OnGameClock(0, 0, MJ_CLOCK_TURN);
  frame.lookon = true;
  game.OnGameClock(1, 0, MJ_CLOCK_TURN);
  EXPECT_TRUE(frame.sent.empty());
  EXPECT_EQ(0, game.GetTimeouts());
}

TEST_F(KestovaClaims, ReadyClockWarnsHidesTheSnapshotAndClosesAtZero) {
  ASSERT_TRUE(Scene(MJ_STATUS_IDLE, IdleScene(0, 15)));
  EXPECT_EQ(0, ClockChair(MJ_CLOCK_READY));
  EXPECT_EQ(30u, ClockSeconds(MJ_CLOCK_READY));
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ(0, view.snapshot);  // hidden at 29 seconds left
  ClearRecords(frame);
  // Stops one second before the warnings begin, so the five sounds counted next belong to seconds
  // 5, 4, 3, 2 and 1.
  frame.RunClockTo(game, MJ_CLOCK_READY, 6);
  EXPECT_TRUE(frame.sounds.empty());
  frame.RunClockTo(game, MJ_CLOCK_READY, 1);
  EXPECT_EQ(std::vector<std::string>(5, "GAME_WARN"), frame.sounds);  // 5 to 1 seconds left
  EXPECT_EQ(0, frame.closes);
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ(1, frame.closes);
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_READY));
  // Running out of time closes the table and does not count as getting ready.
  EXPECT_EQ(0u, Readies());
}

TEST_F(KestovaClaims, ReadyTickEndsTheChallengeClock) {
  // Sets the challenge clock by hand, to show that a ready tick with plenty of time left, here 20
  // seconds, still clears a leftover window and its button.
  frame.SetGameTimer(0, MJ_CLOCK_CHALLENGE, 5);
  game.OnGameClock(0, 20, MJ_CLOCK_READY);
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_CHALLENGE));
  EXPECT_FALSE(game.Display().challengeButton);
}

// The opposite of letting the clock run out: with trustee on, the first tick sends ready, stops
// the clock and leaves the table open.
TEST_F(KestovaClaims, ReadyClockWithTrusteeGetsReadyAtOnce) {
  ASSERT_TRUE(Scene(MJ_STATUS_IDLE, IdleScene(0, 15)));
  game.ToggleTrustee(true);
  ASSERT_TRUE(frame.TickClocks(game));
  EXPECT_EQ(1u, Readies());
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_READY));
  EXPECT_EQ(0, frame.closes);
}

// A program on these rules with its own table: the deal at the dice's end with the challenge
// window running during it, no start options, an immediate restart, a ci claim sent as a win.
TEST(KestovaVariant, ChallengeDuringTheDealAndAnImmediateRestart) {
  CFakeFrame frame(4, 1);
  SeatFourPlayers(frame);
  CFakeView view;
  // Filled by position, so reordering the fields of the struct would silently change the rules
  // tested here. The 10 is the length of the challenge window in seconds, as the clock check below
  // shows.
  const tagKestovaVariant variant = {10, true, false, true, true, false};
  CKestovaGame game(frame, view, variant);
  // Passes each record with its true length, so the length checks are met and the results depend
  // on contents and order.
  auto sub = [&](WORD s, const CBytes& b) { return game.OnSubMessage(s, b.data(), b.size()); };
  const CBytes idle = IdleScene(0, 20, 0, 0, 1, 2);
  ASSERT_TRUE(game.OnSceneMessage(MJ_STATUS_IDLE, false, idle.data(), idle.size()));
  EXPECT_EQ(0, view.offers);
  EXPECT_EQ(0, frame.activations);
  ClearRecords(frame);
  game.RequestStart();
  EXPECT_EQ(0, view.startCloses);
  EXPECT_EQ(0u, frame.CountSent(MJ_REQ_ROUND_LIMIT));
  EXPECT_EQ(0u, frame.CountSent(MJ_REQ_TURN_TIME));
  EXPECT_EQ(1u, frame.CountSent(CFakeFrame::kReadySub));
  ASSERT_TRUE(sub(MJ_EVT_ROUND_START, RoundStart(0, 0, 0, {0x05, 0x05, 0x06, 0x07, 0x08, 0x14, 0x15, 0x16, 0x24, 0x25, 0x26, 0x33, 0x33},
                                                1, 2, {{2, 0}, {0, 0}, {0, 20}, {0, 0}})));
  game.OnDiceDone();
  // Dealt at once; the window runs ten seconds and no turn clock yet.
  EXPECT_EQ(13, game.Display().handCount);
  EXPECT_TRUE(game.Display().challengeButton);
  EXPECT_EQ(10u, frame.Clock(MJ_CLOCK_CHALLENGE)->seconds);
  // Tiles are on the table, but the turn clocks must wait for the window to end. Its clock
  // reaching zero is what starts the banker's turn clock.
  EXPECT_FALSE(game.TurnClocksRun());
  frame.RunClockTo(game, MJ_CLOCK_CHALLENGE, 0);
  EXPECT_TRUE(game.TurnClocksRun());
  EXPECT_FALSE(game.Display().challengeButton);
  // Has to be an ASSERT, because the next line dereferences the same pointer.
  ASSERT_NE(nullptr, frame.Clock(MJ_CLOCK_TURN));
  EXPECT_EQ(0, frame.Clock(MJ_CLOCK_TURN)->chair);
  EXPECT_EQ(13, game.Display().handCount);  // not dealt twice
  // A ci claim: announced, then a plain win.
  ASSERT_TRUE(sub(MJ_EVT_DISCARD, Discard(0, 0x33)));
  ASSERT_TRUE(sub(MJ_EVT_CLAIM_PROMPT, Prompt(MJ_ACT_HU | MJ_ACT_CI, 0x33)));
  ClearRecords(frame);
  game.SubmitClaim(MJ_ACT_HU, true);
  ASSERT_EQ(2u, frame.sent.size());
  EXPECT_EQ(MJ_REQ_CI_CLAIM, frame.sent[0].sub);
  // Under these rules the claim goes out as MJ_ACT_HU, while the announcement before it is the
  // same as on the default table.
  EXPECT_EQ((std::vector<BYTE>{MJ_ACT_HU, 0, 0, 0}), frame.sent[1].body);
  // Rounds left: the next ready goes with the round end, no restart clock.
  ClearRecords(frame);
  ASSERT_TRUE(sub(MJ_EVT_ROUND_END, RoundEnd(0, 0x33, {0, 1, 0, 0}, 1, {-8, 8, 0, 0})));
  // Ready is sent while the round end is being handled, so no clock is needed to trigger it.
  EXPECT_EQ(1u, frame.CountSent(CFakeFrame::kReadySub));
  EXPECT_FALSE(frame.HasClock(MJ_CLOCK_AUTO_RESTART));
}

TEST(KestovaVariant, RoundLimitButtonsAndTheStartWithTheReadyOption) {
  CFakeFrame frame(4, 1);
  SeatFourPlayers(frame);
  CFakeView view;
  CKestovaGame game(frame, view, {10, true, false, true, true, false});
  auto sub = [&](WORD s, const CBytes& b) { return game.OnSubMessage(s, b.data(), b.size()); };
  ASSERT_TRUE(sub(MJ_EVT_TABLE_RULES, TableRules(0, 0, 0, 1, 0)));
  // The rules leave the options open, and they stay so until the start is requested, after which
  // OptionsFixed turns true.
  EXPECT_FALSE(game.OptionsFixed());
  EXPECT_FALSE(game.ReadyCarriesFlag());
  EXPECT_EQ(1, game.GetLimitChoice());
  ClearRecords(frame);
  game.SendRoundLimit(true);
  // The choice shows on the display as soon as it is sent, with no answer from the server.
  EXPECT_EQ((std::vector<BYTE>{0, 1, 0, 0, 0, 0, 0, 0}), frame.LastSent(MJ_REQ_ROUND_LIMIT)->body);
  EXPECT_TRUE(game.Display().limited);
  game.RequestStartWithOption();
  EXPECT_TRUE(game.OptionsFixed());
  // Starting with the option sets the first byte of the ready body to 1, although ReadyCarriesFlag
  // was false after the table rules.
  EXPECT_EQ((std::vector<BYTE>{1, 0, 0, 0}), frame.LastSent(CFakeFrame::kReadySub)->body);
}

}  // namespace
}  // namespace kestova::testing
