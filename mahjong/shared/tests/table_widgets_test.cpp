/*
 * Checks the table's widgets without opening a window: the models under test hand back button
 * states, rectangles, draw operations and texts as plain values, which are compared with fixed
 * numbers. The dice tests drive a state machine from a start through frame ticks to a pause, then
 * on to a second throw or the end. The score panel tests set a round's data first and read the
 * layout afterwards, since a refused round must leave the panel as it was. Builders supply valid
 * rounds, which single tests then spoil in one place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "mahjong/shared/table_widgets.h"

using namespace mahjong;

// The same offer bits enable different buttons by rule set. 0x40 alone enables the HU button in
// Dremasol, but 0x50 (0x40 with 0x10) enables CI in its place; Bortelan keeps HU for the same
// 0x50.
TEST(OperatePanel, ButtonsFollowTheOffer) {
  struct Case {
    enRuleSet program;
    BYTE offered;
    std::set<WORD> enabled;  // give up aside
  } cases[] = {
      {RULES_DREMASOL, 0x50, {MJ_BTN_GANG, MJ_BTN_CI}},
      {RULES_DREMASOL, 0x40, {MJ_BTN_HU}},
      {RULES_DREMASOL, 0x18, {MJ_BTN_PENG, MJ_BTN_GANG}},
      {RULES_DREMASOL, 0x20, {MJ_BTN_LISTEN}},
      {RULES_DREMASOL, 0x04, {MJ_BTN_CHI}},
      {RULES_DREMASOL, 0x80, {}},
      {RULES_BORTELAN, 0x02, {MJ_BTN_CHI}},
      {RULES_BORTELAN, 0x50, {MJ_BTN_GANG, MJ_BTN_HU}},
      {RULES_BORTELAN, 0x28, {MJ_BTN_PENG, MJ_BTN_LISTEN}},
  };
  for (const Case& c : cases) {
    std::set<WORD> enabled;
    for (const tagPanelButton& b : PanelButtons(c.program)) {
      // Give up is checked apart because it must be enabled for whatever is offered, even 0x80,
      // which enables no other button. The else belongs to this if: gtest's macros are built to
      // stand in an unbraced branch.
      if (b.id == MJ_BTN_GIVE_UP) EXPECT_TRUE(PanelButtonEnabled(c.program, b.id, c.offered));
      else if (PanelButtonEnabled(c.program, b.id, c.offered)) enabled.insert(b.id);
    }
    // Comparing whole sets catches a button enabled by mistake as well as one that is missing.
    EXPECT_EQ(enabled, c.enabled) << c.program << " offer " << int(c.offered);
    EXPECT_TRUE(PanelVisible(c.offered));
  }
  EXPECT_FALSE(PanelVisible(0));
  EXPECT_TRUE(PanelButtons(RULES_KESTOVA).empty());
  // An id that is no button stays disabled even with all eight offer bits set.
  EXPECT_FALSE(PanelButtonEnabled(RULES_DREMASOL, 999, 0xFF));
}

TEST(OperatePanel, ButtonsPostTheirClaim) {
  for (const tagPanelButton& b : PanelButtons(RULES_DREMASOL)) {
    // CI posts the same action as a win, so lParam is what tells the two apart; the other buttons
    // must leave it 0.
    if (b.id == MJ_BTN_CI) {
      EXPECT_EQ(b.action, MJ_ACT_HU);
      EXPECT_EQ(b.lParam, 1106);
    } else {
      EXPECT_EQ(b.lParam, 0);
    }
    if (b.id == MJ_BTN_LISTEN) {
      EXPECT_EQ(b.action, MJ_ACT_LISTEN);
    }
    if (b.id == MJ_BTN_GIVE_UP) {
      EXPECT_EQ(b.action, 0);
    }
  }
}

TEST(OperatePanel, LayoutPutsActionsInARowAndGiveUpInTheCorner) {
  // The arguments are the action button's size (50 by 40), the give up button's size (60 by 30)
  // and the panel's size. Dremasol's actions touch: the third starts at 10 + 2 * 50 = 110. Give up
  // is measured from the far corner, 12 in and 5 up, so its left edge is 400 - 60 - 12 = 328.
  const auto d = PanelLayout(RULES_DREMASOL, 50, 40, 60, 30, 400, 120);
  ASSERT_EQ(d.size(), PanelButtons(RULES_DREMASOL).size());
  EXPECT_EQ(d[0], (tagTableRect{10, 11, 60, 51}));
  EXPECT_EQ(d[2], (tagTableRect{110, 11, 160, 51}));
  EXPECT_EQ(d.back(), (tagTableRect{400 - 60 - 12, 120 - 30 - 5, 400 - 12, 120 - 5}));
  // Bortelan steps by 58 for a button 50 wide, which leaves a gap of 8 and puts the second button
  // at 68.
  const auto b = PanelLayout(RULES_BORTELAN, 50, 40, 60, 30, 400, 120);
  EXPECT_EQ(b[1], (tagTableRect{10 + 58, 11, 10 + 58 + 50, 51}));
}

TEST(Dice, KestovaRollsNineFramesThenPausesOnce) {
  CDiceRoll roll(RULES_KESTOVA);
  // The high byte is the first die and the low byte the second. Each die has its own run of
  // images: 3 gives 196 + 3 = 199 and 5 gives 202 + 5 = 207.
  roll.Start(0x0305);
  WORD a, b;
  int cell;
  ASSERT_TRUE(roll.DiceToPaint(a, b, cell));
  EXPECT_EQ(a, 199);
  EXPECT_EQ(b, 207);
  EXPECT_EQ(cell, 0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(roll.OnFrame(), DICE_STEP_REDRAW);
  EXPECT_EQ(roll.Frame(), 9);
  ASSERT_TRUE(roll.DiceToPaint(a, b, cell));
  EXPECT_EQ(cell, 8);  // the throw stays shown while the window waits
  // The tenth tick asks for the pause instead of a redraw; the roll then waits until the owner
  // reports the pause's end.
  EXPECT_EQ(roll.OnFrame(), DICE_STEP_PAUSE);
  // Starts as the opposite of the expected answer, so the check proves that the call writes it.
  bool goOn = true;
  EXPECT_EQ(roll.OnPauseEnd(goOn), DICE_NOTICE_DONE);
  EXPECT_FALSE(goOn);
  EXPECT_FALSE(roll.Running());
  EXPECT_TRUE(roll.Abort().empty());  // given once only
}

// Without a first die nothing is painted, even when the second is valid, and the first tick goes
// straight to the pause. A bad second die alone is dropped: 0x0109 still paints the 1 as 197, with
// 0 for the other.
TEST(Dice, NoFirstDieRollsNothing) {
  CDiceRoll roll(RULES_DREMASOL);
  roll.Start(0x0006);
  WORD a, b;
  int cell;
  EXPECT_FALSE(roll.DiceToPaint(a, b, cell));
  EXPECT_EQ(roll.OnFrame(), DICE_STEP_PAUSE);
  roll.Start(0x0907);  // values past 6 count as none
  EXPECT_FALSE(roll.DiceToPaint(a, b, cell));
  roll.Start(0x0109);
  ASSERT_TRUE(roll.DiceToPaint(a, b, cell));
  EXPECT_EQ(a, 197);
  EXPECT_EQ(b, 0);
}

TEST(Dice, BortelanThrowsTwiceWithTheSoundBetween) {
  CDiceRoll roll(RULES_BORTELAN);
  roll.Start(0x0102, 0x0304);
  // The tick that ends the loop is the one asking for the pause, so eight redraws mean nine calls.
  // The loop must not be followed by another tick before the pause's end is reported.
  int redraws = 0;
  while (roll.OnFrame() == DICE_STEP_REDRAW) ++redraws;
  EXPECT_EQ(redraws, 8);
  bool goOn = false;
  EXPECT_EQ(roll.OnPauseEnd(goOn), DICE_NOTICE_SOUND);
  // True tells the owner to keep ticking, because the second throw is already set up and starts
  // again from cell 0.
  EXPECT_TRUE(goOn);
  WORD a, b;
  int cell;
  ASSERT_TRUE(roll.DiceToPaint(a, b, cell));
  EXPECT_EQ(a, 199);  // the second throw
  EXPECT_EQ(cell, 0);
  redraws = 0;
  while (roll.OnFrame() == DICE_STEP_REDRAW) ++redraws;
  EXPECT_EQ(redraws, 8);
  EXPECT_EQ(roll.OnPauseEnd(goOn), DICE_NOTICE_DONE);
  EXPECT_FALSE(goOn);
}

// An abort hands over the notices still owed, in their usual order, so whoever waits for the end
// of the roll is not left hanging. A first throw of 0 never rolls and therefore owes no sound
// notice.
TEST(Dice, AbortGivesOnlyTheNoticesNotYetGiven) {
  struct Case {
    enRuleSet program;
    WORD first;
    int frames;  // frame ticks before the abort
    bool afterFirstPause;
    std::vector<enDiceNotice> notices;
  } cases[] = {
      {RULES_KESTOVA, 0x0101, 3, false, {DICE_NOTICE_DONE}},
      {RULES_BORTELAN, 0x0101, 3, false, {DICE_NOTICE_SOUND, DICE_NOTICE_DONE}},
      {RULES_BORTELAN, 0x0101, 0, true, {DICE_NOTICE_DONE}},  // during the second throw
      {RULES_BORTELAN, 0x0000, 2, false, {DICE_NOTICE_DONE}},  // only the second throw rolls
  };
  for (const Case& c : cases) {
    CDiceRoll roll(c.program);
    roll.Start(c.first, 0x0202);
    for (int i = 0; i < c.frames; ++i) roll.OnFrame();
    if (c.afterFirstPause) {
      // Runs the first throw up to its pause. Ending that pause hands out the sound notice, which
      // leaves the done notice as the one still owed.
      while (roll.OnFrame() == DICE_STEP_REDRAW) {}
      bool goOn;
      EXPECT_EQ(roll.OnPauseEnd(goOn), DICE_NOTICE_SOUND);
    }
    EXPECT_EQ(roll.Abort(), c.notices) << c.program << " " << c.first;
    // The first abort used up the notices, so a second one must not repeat them.
    EXPECT_TRUE(roll.Abort().empty());
  }
}

TEST(Options, BoxesShowTheCallersValues) {
  struct Case {
    tagGameOptions options;
    bool sound, lookon, animation;
  } cases[] = {
      {{}, true, false, true},
      {{1, 2, 2}, true, false, true},
      {{2, 1, 0}, false, true, false},
  };
  // Callers may pass 2 as well as 0 and 1, so reading an option is more than a test against one
  // value.
  for (const Case& c : cases) {
    const tagOptionBoxes boxes = OptionBoxesFor(c.options);
    EXPECT_EQ(boxes.sound, c.sound);
    EXPECT_EQ(boxes.allowLookon, c.lookon);
    EXPECT_EQ(boxes.animation, c.animation);
  }
  // The way back writes plain 0 and 1; a 2 that came in is not restored.
  const tagGameOptions back = OptionsFromBoxes({false, true, true});
  EXPECT_EQ(back.sound, 0);
  EXPECT_EQ(back.allowLookon, 1);
  EXPECT_EQ(back.animation, 1);
}

// The two choices add up like bits: the first counts 1, the second 2, and both together give 3.
TEST(Options, ListenChoiceGivesTheMode) {
  EXPECT_EQ(ListenModeFrom(1, 0), 1);
  EXPECT_EQ(ListenModeFrom(0, 1), 2);
  EXPECT_EQ(ListenModeFrom(1, 1), 3);
  EXPECT_EQ(ListenModeFrom(0, 0), 0);
}

TEST(Pickers, PictureCellsMapToNumbers) {
  // Number 0 means that no picture was hit. The cells lie one below the other: x 10, y 120 and x
  // 146, y 135 both hit the fourth. The area runs from 5 to 146 across and 24 to 135 down, edges
  // included, and the last rows step one pixel or one page outside.
  struct Case {
    int page, x, y, number;
  } cases[] = {{1, 5, 24, 1},  {1, 146, 135, 4}, {7, 10, 30, 25}, {7, 10, 120, 28}, {1, 147, 30, 0},
               {1, 10, 136, 0}, {1, 4, 30, 0},   {1, 10, 23, 0},  {0, 10, 30, 0},   {8, 10, 30, 0}};
  // Pages hold four pictures, so page 7 begins at (7 - 1) * 4 + 1 = 25.
  for (const Case& c : cases) EXPECT_EQ(PicturePickAt(c.page, c.x, c.y), c.number) << c.page << " " << c.x << "," << c.y;
  EXPECT_EQ(MJ_PICTURE_PAGES, 7);
  EXPECT_EQ(PictureBackground(1), 322);
  EXPECT_EQ(PictureBackground(7), 328);
}

// Phrases are numbered from 0, nine to a page, while their texts count from 1. Button 1501 on page
// 2 is phrase 9 + 1 = 10, and its sound is 1551 + 10 = 1561. Phrase 11 does not exist, so it has
// an empty text and sound 0.
TEST(Pickers, PhrasePagesAndSounds) {
  EXPECT_EQ(PhrasePage(1).size(), 9u);
  EXPECT_EQ(PhrasePage(2), (std::vector<int>{9, 10}));
  EXPECT_TRUE(PhrasePage(3).empty());
  EXPECT_STREQ(PhraseText(9), "声音10");
  EXPECT_STREQ(PhraseText(11), "");
  EXPECT_EQ(PhraseSoundFor(1, 1500), 1551);
  EXPECT_EQ(PhraseSoundFor(2, 1501), 1561);
  EXPECT_EQ(PhraseSoundFor(2, 1502), 0);  // no phrase on that button
  EXPECT_EQ(PhraseSoundFor(1, 1509), 0);
}

namespace {

// A valid round won by chair 1 on chair 3's tile. Tests that need a bad or self-drawn round change
// single fields of it.
tagScorePanelData ScoreData() {
  tagScorePanelData d = {};
  d.handCount = 2;
  d.handTiles[0] = 0x05;
  d.handTiles[1] = 0x05;
  for (int i = 0; i < 4; ++i) std::snprintf(d.names[i], 32, "P%d", i);
  d.winner = 1;
  d.provider = 3;
  d.scores[0] = -5;
  d.scores[1] = 12;
  d.concealedKong = 2;
  d.exposedKong = -1;
  return d;
}

// Gives the first entry with exactly this text, or null. The pointer leads into the layout passed
// in, so that layout must outlive it.
const tagScoreText* FindText(const tagScoreLayout& l, const std::string& text) {
  auto it = std::find_if(l.texts.begin(), l.texts.end(), [&](const tagScoreText& t) { return t.text == text; });
  return it == l.texts.end() ? nullptr : &*it;
}

}  // namespace

TEST(ScorePanel, ShowsHowTheRoundWasWon) {
  CScorePanelModel panel;
  tagScoreMelds melds = {};
  tagScorePanelData data = ScoreData();
  // Two right bits are set, and two names are expected, placed in separate columns.
  ASSERT_TRUE(panel.SetScoreData(data, melds, 0x11));
  tagScoreLayout l = panel.Layout(512);
  EXPECT_EQ(l.way, SCORE_WAY_FANG_PAO);
  EXPECT_EQ(l.wayAt, (tagTablePoint{205, 80}));
  const tagScoreText* winner = FindText(l, "P1");
  ASSERT_NE(winner, nullptr);
  EXPECT_EQ(winner->rect, (tagTableRect{295, 70, 482, 97}));  // beside the picture, first
  const tagScoreText* first = FindText(l, "直呲");
  const tagScoreText* plain = FindText(l, "屁胡");
  ASSERT_TRUE(first && plain);
  EXPECT_EQ(first->rect, (tagTableRect{34, 318, 159, 340}));
  EXPECT_EQ(plain->rect, (tagTableRect{279, 318, 404, 340}));
  EXPECT_EQ(FindText(l, "包呲"), nullptr);
  // Gains are written with a plus sign, so a search for a bare 12 would find nothing.
  const tagScoreText* score = FindText(l, "+12");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->rect, (tagTableRect{295, 136, 355, 163}));
  EXPECT_TRUE(score->figure);
  EXPECT_NE(FindText(l, "-5"), nullptr);
  EXPECT_NE(FindText(l, "+2"), nullptr);

  // A provider equal to the winner means a self-drawn win, which changes the picture and its
  // place. The name must then appear once, not again for the provider.
  data.provider = data.winner;
  ASSERT_TRUE(panel.SetScoreData(data, melds, 0));
  l = panel.Layout(512);
  EXPECT_EQ(l.way, SCORE_WAY_ZI_MO);
  EXPECT_EQ(l.wayAt, (tagTablePoint{215, 80}));
  EXPECT_EQ(std::count_if(l.texts.begin(), l.texts.end(), [](const tagScoreText& t) { return t.text == "P1"; }), 1);
}

TEST(ScorePanel, HandRowIsCentredWithTheWinningTileApart) {
  CScorePanelModel panel;
  tagScoreMelds melds = {};
  melds.count = 1;
  melds.tileCounts[0] = 3;
  std::memset(melds.tiles[0], 0x21, 3);
  ASSERT_TRUE(panel.SetScoreData(ScoreData(), melds, 0));
  const tagScoreLayout l = panel.Layout(512);
  // The row is a meld of three 28-pixel tiles with a gap of 5, two hand tiles, and a gap of 5
  // before the winning tile: 89 + 56 + 5 = 150. Centred in 512 that starts at 181, so the winning
  // tile lies at 303.
  const int x0 = (512 - (3 * 28 + 5) - 2 * 28 - 5) / 2;
  ASSERT_EQ(l.tiles.size(), 5u);
  EXPECT_EQ(l.tiles[0], (tagDrawOp{IMG_SHEET_TABLE_BOTTOM, 19, x0, 315 - 40}));
  EXPECT_EQ(l.tiles[3], (tagDrawOp{IMG_SHEET_TABLE_BOTTOM, 5, x0 + 89, 275}));
  EXPECT_EQ(l.tiles[4], (tagDrawOp{IMG_SHEET_TABLE_BOTTOM, 5, x0 + 89 + 28 + 5, 275}));
}

TEST(ScorePanel, RefusesCountsThatDoNotFitAndBoundsNames) {
  CScorePanelModel panel;
  tagScoreMelds melds = {};
  tagScorePanelData data = ScoreData();
  data.handCount = 15;
  EXPECT_FALSE(panel.SetScoreData(data, melds, 0));
  data = ScoreData();
  data.winner = 4;
  EXPECT_FALSE(panel.SetScoreData(data, melds, 0));
  data = ScoreData();
  melds.count = 5;
  EXPECT_FALSE(panel.SetScoreData(data, melds, 0));
  melds.count = 1;
  melds.tileCounts[0] = 2;
  EXPECT_FALSE(panel.SetScoreData(data, melds, 0));
  EXPECT_FALSE(panel.HasData());
  // The melds still hold the refused count of two tiles and must be emptied, or the name check
  // would fail for the wrong reason.
  melds = {};
  std::memset(data.names[2], 'A', 32);  // no terminator
  ASSERT_TRUE(panel.SetScoreData(data, melds, 0));
  // All 32 characters are shown and reading stops at the field's end, without running on into the
  // next name.
  EXPECT_NE(FindText(panel.Layout(512), std::string(32, 'A')), nullptr);
  panel.ClearScore();
  EXPECT_TRUE(panel.Layout(512).texts.empty());
}

namespace {

// Chairs 1 and 3 both win on chair 2's tile, and 0xFFFF stands for nobody having fled. The chairs
// hold different tiles, so a test can tell whose hand is drawn.
tagScorePanelDataEx BortelanData() {
  tagScorePanelDataEx d = {};
  for (int c = 0; c < 4; ++c) {
    std::snprintf(d.names[c], 32, "B%d", c);
    d.handCounts[c] = 2;
    d.handTiles[c][0] = d.handTiles[c][1] = BYTE(0x01 + c);
  }
  d.banker = 3;
  d.provider = 2;
  d.fled = 0xFFFF;
  d.winRights[1] = MJ_HU_ALL_CHOWS;
  d.winRights[3] = MJ_HU_MIXED;
  d.scores[2] = -20;
  return d;
}

}  // namespace

TEST(BortelanScorePanel, StepsThroughTheWinnersRoundTheTable) {
  CScorePanelModelEx panel;
  tagScoreMelds melds[4] = {};
  ASSERT_TRUE(panel.SetScoreData(BortelanData(), melds));
  EXPECT_EQ(panel.ShownChair(), 1);
  EXPECT_TRUE(panel.StepButtonShown());
  EXPECT_TRUE(panel.NextWinner());
  EXPECT_EQ(panel.ShownChair(), 3);
  EXPECT_TRUE(panel.NextWinner());
  EXPECT_EQ(panel.ShownChair(), 1);  // twice returns to the first

  tagScorePanelDataEx one = BortelanData();
  one.winRights[3] = 0;
  ASSERT_TRUE(panel.SetScoreData(one, melds));
  EXPECT_FALSE(panel.StepButtonShown());
  // With a single winner there is nowhere to step, so the call reports false and the shown chair
  // stays.
  EXPECT_FALSE(panel.NextWinner());
  EXPECT_EQ(panel.ShownChair(), 1);
}

TEST(BortelanScorePanel, ShowsTheShownWinnersHandAndTheBanker) {
  CScorePanelModelEx panel;
  tagScoreMelds melds[4] = {};
  melds[3].count = 1;
  melds[3].tileCounts[0] = 3;
  std::memset(melds[3].tiles[0], 0x31, 3);
  ASSERT_TRUE(panel.SetScoreData(BortelanData(), melds));
  tagScoreLayout l = panel.Layout(512);
  ASSERT_EQ(l.tiles.size(), 2u);  // chair 1: no melds, two tiles
  // Two tiles of 25 and the gap of 5 before the last make 55, so the row starts at (512 - 55) / 2
  // = 228 after rounding down.
  EXPECT_EQ(l.tiles[0], (tagDrawOp{IMG_SHEET_TABLE_BOTTOM, BYTE(FaceIndex(0x02)), (512 - 50 - 5) / 2, 94 - 37}));
  EXPECT_EQ(l.way, SCORE_WAY_FANG_PAO);
  EXPECT_EQ(l.wayAt, (tagTablePoint{205, 104}));
  EXPECT_TRUE(l.banker);
  EXPECT_EQ(l.bankerAt, (tagTablePoint{90, 138 + 78 + 5}));
  EXPECT_NE(FindText(l, "放炮胡"), nullptr);
  ASSERT_NE(FindText(l, "B1"), nullptr);
  EXPECT_EQ(FindText(l, "B1")->rect, (tagTableRect{20, 18, 90, 38}));
  EXPECT_TRUE(FindText(l, "B1")->smallFont);
  // Stepping changes whose hand and melds the next layout holds: chair 3 brings its meld of three
  // in front of its two tiles.
  panel.NextWinner();
  l = panel.Layout(512);
  EXPECT_EQ(l.tiles.size(), 3u + 2u);
  EXPECT_EQ(l.tiles[0].cell, FaceIndex(0x31));
}

TEST(BortelanScorePanel, AFledPlayerReplacesTheWayWithThePenalty) {
  CScorePanelModelEx panel;
  tagScoreMelds melds[4] = {};
  tagScorePanelDataEx d = BortelanData();
  d.fled = 2;
  ASSERT_TRUE(panel.SetScoreData(d, melds));
  const tagScoreLayout l = panel.Layout(512);
  EXPECT_EQ(FindText(l, "放炮胡"), nullptr);
  EXPECT_EQ(FindText(l, "自摸"), nullptr);
  // The 20 comes from the fled chair's score of -20, written without its sign because the sentence
  // already speaks of a deduction.
  const tagScoreText* penalty = FindText(l, "玩家【B2】逃跑，扣除20分！");
  ASSERT_NE(penalty, nullptr);
  EXPECT_EQ(penalty->rect, (tagTableRect{34, 258, 436, 358}));
  EXPECT_TRUE(penalty->format & SCORE_WORD_BREAK);
}

TEST(BortelanScorePanel, RefusesChairsAndCountsThatDoNotFit) {
  CScorePanelModelEx panel;
  tagScoreMelds melds[4] = {};
  struct Case {
    const char* name;
    // Lambdas without captures convert to this plain function pointer, and the reference to an
    // array of four keeps the melds' size in the type.
    void (*spoil)(tagScorePanelDataEx&, tagScoreMelds (&)[4]);
  } cases[] = {
      {"banker", [](tagScorePanelDataEx& d, tagScoreMelds (&)[4]) { d.banker = 4; }},
      {"provider", [](tagScorePanelDataEx& d, tagScoreMelds (&)[4]) { d.provider = 7; }},
      {"fled", [](tagScorePanelDataEx& d, tagScoreMelds (&)[4]) { d.fled = 4; }},
      {"hand", [](tagScorePanelDataEx& d, tagScoreMelds (&)[4]) { d.handCounts[3] = 15; }},
      {"melds", [](tagScorePanelDataEx&, tagScoreMelds (&m)[4]) { m[2].count = 5; }},
      {"meld tiles", [](tagScorePanelDataEx&, tagScoreMelds (&m)[4]) {
         m[0].count = 1;
         m[0].tileCounts[0] = 5;
       }},
  };
  ASSERT_TRUE(panel.SetScoreData(BortelanData(), melds));
  // Moves off the first winner on purpose: a panel that had been reset by a refused call would
  // show chair 1 again, not 3.
  panel.NextWinner();
  for (const Case& c : cases) {
    tagScorePanelDataEx d = BortelanData();
    tagScoreMelds m[4] = {};
    c.spoil(d, m);
    EXPECT_FALSE(panel.SetScoreData(d, m)) << c.name;
    // Nothing changed: the panel still shows what it showed.
    EXPECT_TRUE(panel.HasData()) << c.name;
    EXPECT_EQ(panel.ShownChair(), 3) << c.name;
  }
  panel.ClearScore();
  EXPECT_FALSE(panel.HasData());
  EXPECT_EQ(panel.Winners(), 0);
}
