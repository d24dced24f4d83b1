// The portable state of the table's small windows: the operation panel's buttons, the dice
// throw, the option switches, the two pickers' pages and the end-score panel's layout. Their
// windows only show what these decide.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "mahjong/shared/hu_right_mask.h"
#include "mahjong/shared/table_images.h"

namespace mahjong {

// ---- operation panel ---------------------------------------------------------------------------
// Both programs with a panel get a listen button (bitmap 219) and a chow button (bitmap 245), so
// every claim the server offers can be made from the panel.
constexpr WORD MJ_BTN_PENG = 100;
constexpr WORD MJ_BTN_GANG = 101;
constexpr WORD MJ_BTN_LISTEN = 102;
constexpr WORD MJ_BTN_HU = 103;
constexpr WORD MJ_BTN_GIVE_UP = 104;
constexpr WORD MJ_BTN_CHI = 105;
constexpr WORD MJ_BTN_CI = 1106;

struct tagPanelButton {
  WORD id;
  BYTE action;   // wParam of the claim
  WORD lParam;   // 1106 for ci, else 0
  WORD bitmap;
};

// The action buttons of a program's panel in row order, then give up.
std::vector<tagPanelButton> PanelButtons(enRuleSet program);
bool PanelButtonEnabled(enRuleSet program, WORD id, BYTE offered);
inline bool PanelVisible(BYTE offered) { return offered != 0; }
// Where each button of PanelButtons goes in a client area cw x ch, the action buttons being
// w x h and give up gw x gh.
std::vector<tagTableRect> PanelLayout(enRuleSet program, int w, int h, int gw, int gh, int cw, int ch);

// ---- dice --------------------------------------------------------------------------------------
enum enDiceNotice : BYTE {
  DICE_NOTICE_SOUND,  // Bortelan, between its two throws
  DICE_NOTICE_DONE,   // the throw is over: Kestova's dice-done, the others' deal
};

enum enDiceStep : BYTE {
  DICE_STEP_REDRAW,  // the next frame is shown; the frame timer goes on
  DICE_STEP_PAUSE,   // stop the frame timer and wait a second, then call OnPauseEnd
};

constexpr int MJ_DICE_CELLS = 9;

class CDiceRoll {
 public:
  explicit CDiceRoll(enRuleSet program = RULES_KESTOVA) : m_program(program) {}

  // Kestova and Dremasol throw `first` only; Bortelan throws `first`, then `second`. A throw is
  // the first die in the high byte and the second in the low; a die outside 1-6 counts as 0.
  void Start(WORD first, WORD second = 0);
  enDiceStep OnFrame();
  // The notice to give after the pause; in Bortelan's first pause the frames go on after it.
  enDiceNotice OnPauseEnd(bool& framesGoOn);
  // The notices not yet given, in order; the roll is over afterwards.
  std::vector<enDiceNotice> Abort();
  bool Running() const { return m_running; }
  int Frame() const { return m_frame; }
  // The dice to paint now: bitmap ids of the two strips (0 for none) and the cell.
  bool DiceToPaint(WORD& firstStrip, WORD& secondStrip, int& cell) const;

 private:
  static BYTE Die(BYTE v) { return v >= 1 && v <= 6 ? v : 0; }
  int LastFrame() const { return m_program == RULES_BORTELAN ? 17 : 9; }

  enRuleSet m_program;
  WORD m_throws[2] = {};
  int m_frame = 255;
  bool m_running = false;
  bool m_pausing = false;
  bool m_soundGiven = false;
  bool m_doneGiven = false;
};

// ---- option dialog -----------------------------------------------------------------------------
struct tagGameOptions {
  BYTE sound = 1;
  BYTE allowLookon = 0;
  BYTE animation = 1;
};
struct tagOptionBoxes {
  bool sound;        // box 1002
  bool allowLookon;  // box 1000
  bool animation;    // box 1001
};
tagOptionBoxes OptionBoxesFor(const tagGameOptions& options);
tagGameOptions OptionsFromBoxes(const tagOptionBoxes& boxes);
// Dremasol's listen choice as the mode it sends: 1 win on a discard only, 2 self-drawn only,
// 3 both, 0 neither.
constexpr BYTE ListenModeFrom(BYTE winOnDiscard, BYTE selfDrawn) {
  return BYTE((winOnDiscard ? 1 : 0) | (selfDrawn ? 2 : 0));
}

// ---- pickers -----------------------------------------------------------------------------------
constexpr int MJ_PICTURE_COUNT = 28;
constexpr int MJ_PICTURES_A_PAGE = 4;
constexpr int MJ_PICTURE_PAGES = (MJ_PICTURE_COUNT + MJ_PICTURES_A_PAGE - 1) / MJ_PICTURES_A_PAGE;
constexpr int MJ_PHRASE_COUNT = 11;
constexpr int MJ_PHRASES_A_PAGE = 9;
constexpr int MJ_PHRASE_PAGES = 2;
constexpr WORD MJ_PHRASE_SOUND_FIRST = 1551;

// The picture number (1-28) under (x, y) of the picture picker on `page` (1-7), 0 for none.
int PicturePickAt(int page, int x, int y);
WORD PictureBackground(int page);
// The phrase texts (GBK) and the phrase indices `page` (1-2) shows, in button order.
const char* PhraseText(int index);
std::vector<int> PhrasePage(int page);
// The sound id of phrase button `id` (1500-1508) on `page`, 0 for a button without a phrase.
WORD PhraseSoundFor(int page, WORD id);

// ---- end-score panel ---------------------------------------------------------------------------
#pragma pack(push, 1)
struct tagScorePanelData {
  BYTE handCount;
  BYTE handTiles[14];
  char names[4][32];
  BYTE filler0;
  WORD winner;
  WORD provider;
  BYTE winningTile;
  BYTE filler1[3];
  LONG scores[4];
  BYTE roundEnd[4];
  LONG concealedKong;
  LONG exposedKong;
  DWORD winKinds[4];
};
struct tagScoreMelds {
  BYTE count;
  BYTE tileCounts[4];
  BYTE exposed[4];
  BYTE tiles[4][4];
};
// Bortelan's round end: every chair's hand, the banker and a player who fled.
struct tagScorePanelDataEx {
  BYTE handCounts[4];
  BYTE handTiles[4][14];
  char names[4][32];
  WORD banker;
  WORD provider;
  BYTE winningTile;
  BYTE filler0[3];
  LONG scores[4];
  BYTE reserved[4];
  DWORD winKinds[4];
  DWORD winRights[4];
  WORD fled;
  BYTE filler1[2];
};
#pragma pack(pop)
static_assert(sizeof(tagScorePanelData) == 196);
static_assert(sizeof(tagScoreMelds) == 25);
static_assert(sizeof(tagScorePanelDataEx) == 252);
static_assert(offsetof(tagScorePanelDataEx, scores) == 196);
static_assert(offsetof(tagScorePanelDataEx, fled) == 248);

// Text formats of the layout, turned into DrawText flags by the window.
enum enScoreFormat : WORD {
  SCORE_LEFT = 0x00,
  SCORE_CENTER = 0x01,
  SCORE_RIGHT = 0x02,
  SCORE_VCENTER = 0x04,
  SCORE_BOTTOM = 0x08,
  SCORE_SINGLE_LINE = 0x10,
  SCORE_ELLIPSIS = 0x20,
  SCORE_WORD_BREAK = 0x40,
};

struct tagScoreText {
  std::string text;  // GBK
  tagTableRect rect;
  WORD format;
  bool figure;              // in the figure colour
  bool smallFont = false;   // in the skin's default font instead of the panel's
};

enum enScoreWay : BYTE { SCORE_WAY_NONE, SCORE_WAY_ZI_MO, SCORE_WAY_FANG_PAO };

struct tagScoreLayout {
  DrawList tiles;  // the winning hand's melds and tiles
  enScoreWay way = SCORE_WAY_NONE;
  tagTablePoint wayAt = {};
  bool banker = false;     // Bortelan: the banker's mark
  tagTablePoint bankerAt = {};  // its right end and top: the mark ends at x
  std::vector<tagScoreText> texts;
};

// The panel of Kestova and Dremasol. Refused (false) when a count does not fit.
class CScorePanelModel {
 public:
  explicit CScorePanelModel(enRuleSet program = RULES_KESTOVA) : m_program(program) {}
  bool SetScoreData(const tagScorePanelData& data, const tagScoreMelds& melds, DWORD rights);
  void ClearScore();
  bool HasData() const { return m_hasData; }
  tagScoreLayout Layout(int clientWidth) const;

 private:
  enRuleSet m_program;
  bool m_hasData = false;
  tagScorePanelData m_data = {};
  tagScoreMelds m_melds = {};
  CHuRightMask m_rights;
};

// Bortelan's panel: one winner at a time, a button (1007) steps through several.
class CScorePanelModelEx {
 public:
  bool SetScoreData(const tagScorePanelDataEx& data, const tagScoreMelds (&melds)[4]);
  void ClearScore();
  bool HasData() const { return m_hasData; }
  BYTE ShownChair() const { return m_shown; }
  int Winners() const;
  // The step button shows with two winners or more.
  bool StepButtonShown() const { return Winners() >= 2; }
  // The next chair round the table with a win; false (no change) when there is no other.
  bool NextWinner();
  tagScoreLayout Layout(int clientWidth) const;

 private:
  bool m_hasData = false;
  tagScorePanelDataEx m_data = {};
  tagScoreMelds m_melds[4] = {};
  CHuRightMask m_rights[4];
  BYTE m_shown = 0;
};

// The name of a 32-byte field, stopped at the field's end.
std::string FieldName(const char (&field)[32]);

}  // namespace mahjong
