/*
 * Holds the logic behind the table's small windows: the operation buttons, the dice animation, the
 * option boxes, the picture and phrase pickers and the two end-score panels. It computes ids,
 * rectangles, texts and draw lists and leaves timers, sounds and painting to the caller. The dice
 * roll is a state machine: Start arms it, OnFrame advances it until it asks for a pause, and
 * OnPauseEnd either resumes it or finishes it. A score panel takes its data through SetScoreData,
 * which checks every count and chair that Layout later uses as an index, and Layout returns an
 * empty result until data is accepted.
 */
#include "mahjong/shared/table_widgets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/gbk_field.h"
#include "mahjong/shared/tile_controls.h"

namespace mahjong {

// ---- operation panel ---------------------------------------------------------------------------

std::vector<tagPanelButton> PanelButtons(enRuleSet program) {
  const tagPanelButton chi = {MJ_BTN_CHI, MJ_ACT_CHI_LEFT, 0, 245};
  const tagPanelButton peng = {MJ_BTN_PENG, MJ_ACT_PENG, 0, 246};
  const tagPanelButton gang = {MJ_BTN_GANG, MJ_ACT_GANG, 0, 247};
  const tagPanelButton listen = {MJ_BTN_LISTEN, MJ_ACT_LISTEN, 0, 219};
  const tagPanelButton hu = {MJ_BTN_HU, MJ_ACT_HU, 0, 166};
  // This button carries the same action bit as the hu button, so the action alone cannot tell them
  // apart; the third value, 0 for the other buttons, holds its own id.
  const tagPanelButton ci = {MJ_BTN_CI, MJ_ACT_HU, MJ_BTN_CI, 277};
  const tagPanelButton giveUp = {MJ_BTN_GIVE_UP, MJ_ACT_NONE, 0, 172};
  switch (program) {
    // The order matters: PanelLayout walks this list and returns its rectangles in the same order,
    // so the two results match index by index.
    case RULES_DREMASOL: return {chi, peng, gang, listen, hu, ci, giveUp};
    case RULES_BORTELAN: return {chi, peng, gang, listen, hu, giveUp};
    default: return {};  // Kestova shows separate buttons
  }
}

bool PanelButtonEnabled(enRuleSet program, WORD id, BYTE offered) {
  // When Dremasol offers hu and gang together, the ci button takes the place of hu. Gang itself
  // stays enabled, and with hu offered alone ci stays off.
  const bool ciCase = program == RULES_DREMASOL && (offered & MJ_ACT_HU) && (offered & MJ_ACT_GANG);
  switch (id) {
    case MJ_BTN_PENG: return offered & MJ_ACT_PENG;
    case MJ_BTN_GANG: return offered & MJ_ACT_GANG;
    case MJ_BTN_LISTEN: return offered & MJ_ACT_LISTEN;
    case MJ_BTN_HU: return (offered & MJ_ACT_HU) && !ciCase;
    case MJ_BTN_CHI: return offered & MJ_ACT_CHI_ANY;
    case MJ_BTN_CI: return ciCase;
    // Depends on the program only, not on what is offered.
    case MJ_BTN_GIVE_UP: return program != RULES_KESTOVA;
    default: return false;
  }
}

// w and h size the action buttons, gw and gh the give-up button, and cw and ch the client area.
// Action buttons run rightwards from x = 10; Bortelan leaves 8 pixels between them and the others
// none. With w = 40, Bortelan's start at 10, 58 and 106.
std::vector<tagTableRect> PanelLayout(enRuleSet program, int w, int h, int gw, int gh, int cw, int ch) {
  std::vector<tagTableRect> rects;
  const int step = program == RULES_BORTELAN ? w + 8 : w;
  int i = 0;
  for (const tagPanelButton& b : PanelButtons(program)) {
    // Give-up is anchored to the bottom right corner and does not advance i, so it takes no place
    // in the row.
    if (b.id == MJ_BTN_GIVE_UP) {
      rects.push_back({cw - gw - 12, ch - gh - 5, cw - 12, ch - 5});
    } else {
      const int x = 10 + i++ * step;
      rects.push_back({x, 11, x + w, 11 + h});
    }
  }
  return rects;
}

// ---- dice --------------------------------------------------------------------------------------

void CDiceRoll::Start(WORD first, WORD second) {
  // A throw packs the first die in the high byte and the second in the low byte; each goes through
  // Die on its own.
  auto clean = [](WORD t) { return WORD(Die(BYTE(t >> 8)) << 8 | Die(BYTE(t))); };
  m_throws[0] = clean(first);
  m_throws[1] = m_program == RULES_BORTELAN ? clean(second) : 0;
  // Without a first die there is nothing to roll, so the animation starts at frame 9. For Bortelan
  // that is the first frame of the second throw; for the others it is the frame where OnFrame
  // pauses at once.
  const bool rolls = (m_throws[0] >> 8) != 0;
  m_frame = rolls ? 0 : 9;
  m_running = true;
  m_pausing = false;
  // Marked as given where no sound notice is due, so that neither Abort nor OnPauseEnd reports
  // one.
  m_soundGiven = m_program != RULES_BORTELAN || !rolls;
  m_doneGiven = false;
}

enDiceStep CDiceRoll::OnFrame() {
  if (!m_running || m_pausing) return DICE_STEP_REDRAW;
  // Bortelan pauses twice, at frame 8 after the first throw and at 17 after the second; the others
  // pause once, at 9. The frame does not advance on a pause, so the last picture stays until
  // OnPauseEnd.
  if (m_program == RULES_BORTELAN ? (m_frame == 8 && !m_soundGiven) || m_frame == 17 : m_frame == 9) {
    m_pausing = true;
    return DICE_STEP_PAUSE;
  }
  ++m_frame;
  return DICE_STEP_REDRAW;
}

// Hands back the notices still owed, sound before done, so a caller waiting for them is not left
// hanging. A second call returns an empty list because the roll no longer runs.
std::vector<enDiceNotice> CDiceRoll::Abort() {
  std::vector<enDiceNotice> notices;
  if (!m_running) return notices;
  if (!m_soundGiven) notices.push_back(DICE_NOTICE_SOUND);
  if (!m_doneGiven) notices.push_back(DICE_NOTICE_DONE);
  m_soundGiven = m_doneGiven = true;
  m_running = m_pausing = false;
  return notices;
}

// To be called once for each DICE_STEP_PAUSE and not after Abort, as it does not check whether the
// roll still runs.
enDiceNotice CDiceRoll::OnPauseEnd(bool& framesGoOn) {
  framesGoOn = false;
  m_pausing = false;
  // End of Bortelan's first pause: the roll jumps from frame 8 to 9, where the second throw
  // begins, and framesGoOn tells the caller to resume its frames. Setting m_soundGiven first is
  // what sends the next pause to the done branch.
  if (m_program == RULES_BORTELAN && !m_soundGiven) {
    m_soundGiven = true;
    m_frame = 9;
    framesGoOn = true;
    return DICE_NOTICE_SOUND;
  }
  m_doneGiven = true;
  m_running = false;
  return DICE_NOTICE_DONE;
}

bool CDiceRoll::DiceToPaint(WORD& firstStrip, WORD& secondStrip, int& cell) const {
  firstStrip = secondStrip = 0;
  cell = 0;
  if (m_frame > LastFrame()) return false;
  WORD dice = m_throws[0];
  int step = m_frame;
  // Bortelan's frames from 9 on belong to the second throw, counted from 0 again: frame 12 is step
  // 3 of it.
  if (m_program == RULES_BORTELAN && m_frame >= 9) {
    dice = m_throws[1];
    step -= 9;
  }
  const BYTE a = BYTE(dice >> 8), b = BYTE(dice);
  if (a == 0) return false;
  // The last cell shows the throw and stays while the window waits to give the notice.
  cell = step < MJ_DICE_CELLS ? step : MJ_DICE_CELLS - 1;
  // Each die value has its own strip, with separate ranges for the two dice: a throw of 3 and 5
  // gives 199 and 207. A second strip of 0 means there is only one die to paint.
  firstStrip = WORD(196 + a);
  secondStrip = b != 0 ? WORD(202 + b) : 0;
  return true;
}

// ---- options -----------------------------------------------------------------------------------

tagOptionBoxes OptionBoxesFor(const tagGameOptions& o) { return {o.sound == 1, o.allowLookon == 1, o.animation != 0}; }

// Writes only 0 or 1, so a round trip through the boxes can change a stored value: an animation of
// 2 shows as ticked and comes back as 1, while a sound of 2 shows as unticked and comes back as 0.
tagGameOptions OptionsFromBoxes(const tagOptionBoxes& b) {
  tagGameOptions o;
  o.sound = b.sound ? 1 : 0;
  o.allowLookon = b.allowLookon ? 1 : 0;
  o.animation = b.animation ? 1 : 0;
  return o;
}

// ---- pickers -----------------------------------------------------------------------------------

int PicturePickAt(int page, int x, int y) {
  // Returns a picture number counted from 1, leaving 0 for no pick. The area holds four rows of 28
  // pixels, and x only has to lie inside it. On page 1, y = 60 gives (60 - 24) / 28 = 1, so
  // picture 2.
  if (page < 1 || page > MJ_PICTURE_PAGES) return 0;
  if (x < 5 || x >= 147 || y < 24 || y >= 136) return 0;
  const int item = (y - 24) / 28 + (page - 1) * MJ_PICTURES_A_PAGE;
  return item < MJ_PICTURE_COUNT ? item + 1 : 0;
}

// Page 1 maps to 322; a page out of range falls back to that same background.
WORD PictureBackground(int page) { return WORD(321 + (page >= 1 && page <= MJ_PICTURE_PAGES ? page : 1)); }

// The array is sized by MJ_PHRASE_COUNT, so raising that count without adding a text would leave a
// null pointer inside the accepted range.
const char* PhraseText(int index) {
  static const char* const kTexts[MJ_PHRASE_COUNT] = {
      "碰！碰！", "郁闷阿!", "吃，吃撑了!", "我胡阿胡!", "等到花儿也谢了!", "测试6",
      "测试7",    "声音8!",  "声音9!",      "声音10",    "声音11"};
  return index >= 0 && index < MJ_PHRASE_COUNT ? kTexts[index] : "";
}

std::vector<int> PhrasePage(int page) {
  std::vector<int> indices;
  if (page < 1 || page > MJ_PHRASE_PAGES) return indices;
  // The last page may be only partly filled, so its end is cut to the number of phrases.
  const int end = page * MJ_PHRASES_A_PAGE < MJ_PHRASE_COUNT ? page * MJ_PHRASES_A_PAGE : MJ_PHRASE_COUNT;
  for (int i = (page - 1) * MJ_PHRASES_A_PAGE; i < end; ++i) indices.push_back(i);
  return indices;
}

// The ids from 1500 name places on the current page, not phrases, so the page is needed to find
// the phrase. The index is the one PhraseText uses. An empty place on the last page gives 0.
WORD PhraseSoundFor(int page, WORD id) {
  if (page < 1 || page > MJ_PHRASE_PAGES || id < 1500 || id >= 1500 + MJ_PHRASES_A_PAGE) return 0;
  const int index = (id - 1500) + (page - 1) * MJ_PHRASES_A_PAGE;
  return index < MJ_PHRASE_COUNT ? WORD(MJ_PHRASE_SOUND_FIRST + index) : 0;
}

// ---- end-score panel ---------------------------------------------------------------------------

std::string FieldName(const char (&field)[32]) {
  // The length is worked out first and passed on explicitly, so the string constructor does not
  // search for a terminator itself.
  const std::size_t length = gbk::FieldLength(field, sizeof(field));
  return std::string(field, gbk::FitLength(field, length, length));
}

// All checks come before the first assignment, so rejected data leaves the panel as it was. A
// provider of 0xFFFF is accepted and means there is none.
bool CScorePanelModel::SetScoreData(const tagScorePanelData& data, const tagScoreMelds& melds, DWORD rights) {
  if (data.handCount > MJ_MAX_HAND || melds.count > MJ_MAX_MELDS || data.winner >= 4) return false;
  if (data.provider != 0xFFFF && data.provider >= 4) return false;
  for (int i = 0; i < melds.count; ++i)
    if (melds.tileCounts[i] != 3 && melds.tileCounts[i] != 4) return false;
  m_data = data;
  m_melds = melds;
  m_rights = rights;
  m_hasData = true;
  return true;
}

void CScorePanelModel::ClearScore() {
  m_data = {};
  m_melds = {};
  m_rights.Clear();
  m_hasData = false;
}

tagScoreLayout CScorePanelModel::Layout(int clientWidth) const {
  tagScoreLayout layout;
  if (!m_hasData) return layout;
  const tagTableImageInfo& sheet = TableImageInfo(m_program, IMG_SHEET_TABLE_BOTTOM);
  const int fw = CellWidth(sheet), fh = sheet.height;
  const int melds = m_melds.count, tiles = m_data.handCount;
  // Centres the row. Each meld takes three faces and a 5 pixel gap, a kong no more than a pung,
  // and the last 5 is the gap before the final hand tile. With 28 pixel faces, one meld, 11 tiles
  // and a client width of 512, x is (512 - 89 - 308 - 5) / 2 = 55.
  int x = (clientWidth - (3 * fw + 5) * melds - fw * tiles - 5) / 2;
  // The row is placed by its lower edge at 315, so sheets of different heights share one baseline.
  const int row = 315 - fh;
  for (int i = 0; i < melds; ++i) {
    CMeldControl meld(m_program);
    meld.SetDirection(MJ_DIR_BOTTOM);
    meld.SetExposed(true);
    meld.SetTiles(m_melds.tiles[i], m_melds.tileCounts[i]);
    meld.DrawAt(layout.tiles, x, row, false);
    x += 3 * fw + 5;
  }
  for (int i = 0; i < tiles; ++i) {
    // Sets the last tile apart from the rest, so the order of handTiles shows on screen.
    if (i == tiles - 1) x += 5;
    AddTile(layout.tiles, IMG_SHEET_TABLE_BOTTOM, m_data.handTiles[i], x, row, false);
    x += fw;
  }

  constexpr WORD kLine = SCORE_SINGLE_LINE | SCORE_VCENTER;
  if (m_data.provider != 0xFFFF) {
    // A winner who is also the provider drew the tile himself. Only the other case adds the
    // winner's name beside the picture.
    if (m_data.provider == m_data.winner) {
      layout.way = SCORE_WAY_ZI_MO;
      layout.wayAt = {215, 80};
    } else {
      layout.way = SCORE_WAY_FANG_PAO;
      layout.wayAt = {205, 80};
      layout.texts.push_back({FieldName(m_data.names[m_data.winner]), {295, 70, 482, 97},
                              WORD(SCORE_SINGLE_LINE | SCORE_BOTTOM | SCORE_ELLIPSIS), false});
    }
  }
  for (int i = 0; i < 4; ++i) {
    // b is the lower edge of the row: 137, 163, 189 and 215 for the four chairs.
    const int b = 137 + 26 * i;
    char score[24];
    // The plus flag puts a sign on gains as well as losses; zero reads +0.
    std::snprintf(score, sizeof(score), "%+ld", static_cast<long>(m_data.scores[i]));
    layout.texts.push_back({FieldName(m_data.names[i]), {30, b - 27, 170, b}, WORD(kLine | SCORE_CENTER | SCORE_ELLIPSIS), false});
    layout.texts.push_back({score, {295, b - 27, 355, b}, WORD(kLine | SCORE_RIGHT), true});
    layout.texts.push_back({"分", {360, b - 27, 512, b}, kLine, false});
  }
  static const struct {
    DWORD kind;
    const char* text;
  } kKinds[] = {{MJ_HU_ZHI_CI, "直呲"}, {MJ_HU_BAO_CI, "包呲"}, {MJ_HU_HUI_CI, "回呲"}, {MJ_HU_AN_CI, "暗呲"}, {MJ_HU_PLAIN, "屁胡"}};
  tagTableRect at = {34, 318, 159, 340};
  bool right = false;
  for (const auto& k : kKinds) {
    if (!m_rights.Has(k.kind)) continue;
    layout.texts.push_back({k.text, at, kLine, false});
    // Fills two columns row by row: (34, 318), then (279, 318), then (34, 344). The position moves
    // only after a kind that is present, so absent kinds leave no hole.
    at = right ? at.Offset(-245, 26) : at.Offset(245, 0);
    right = !right;
  }
  char value[24];
  // The kong texts have fixed places in the first row, between the left edges of the two columns,
  // and appear even when the values are zero.
  layout.texts.push_back({"暗杠", {80, 318, 191, 340}, kLine, false});
  std::snprintf(value, sizeof(value), "%+ld", static_cast<long>(m_data.concealedKong));
  layout.texts.push_back({value, {120, 318, 245, 340}, kLine, true});
  layout.texts.push_back({"明杠", {160, 318, 285, 340}, kLine, false});
  std::snprintf(value, sizeof(value), "%+ld", static_cast<long>(m_data.exposedKong));
  layout.texts.push_back({value, {200, 318, 325, 340}, kLine, true});
  return layout;
}

}  // namespace mahjong

namespace mahjong {

// Checks all four chairs before storing anything, so a refusal keeps the former result. No winner
// is passed in: a chair counts as a winner when its rights mask is not empty.
bool CScorePanelModelEx::SetScoreData(const tagScorePanelDataEx& data, const tagScoreMelds (&melds)[4]) {
  if (data.banker >= 4) return false;
  if ((data.provider != 0xFFFF && data.provider >= 4) || (data.fled != 0xFFFF && data.fled >= 4)) return false;
  for (int c = 0; c < 4; ++c) {
    if (data.handCounts[c] > MJ_MAX_HAND || melds[c].count > MJ_MAX_MELDS) return false;
    for (int i = 0; i < melds[c].count; ++i)
      if (melds[c].tileCounts[i] != 3 && melds[c].tileCounts[i] != 4) return false;
  }
  m_data = data;
  for (int c = 0; c < 4; ++c) {
    m_melds[c] = melds[c];
    m_rights[c] = data.winRights[c];
  }
  // Shows the lowest winning chair first. Chair 0 stays chosen when nobody has won, which keeps
  // m_shown a valid index for Layout.
  m_shown = 0;
  for (BYTE c = 0; c < 4; ++c) {
    if (!m_rights[c].IsEmpty()) {
      m_shown = c;
      break;
    }
  }
  m_hasData = true;
  return true;
}

void CScorePanelModelEx::ClearScore() {
  m_data = {};
  for (int c = 0; c < 4; ++c) {
    m_melds[c] = {};
    m_rights[c].Clear();
  }
  m_shown = 0;
  m_hasData = false;
}

int CScorePanelModelEx::Winners() const {
  int n = 0;
  for (const CHuRightMask& r : m_rights) n += r.IsEmpty() ? 0 : 1;
  return n;
}

// Looks through the other three chairs in turn, wrapping round: from chair 2 it tries 3, 0 and 1.
// With no other winner it returns false and the shown chair stays.
bool CScorePanelModelEx::NextWinner() {
  for (int step = 1; step < 4; ++step) {
    const BYTE c = BYTE((m_shown + step) % 4);
    if (!m_rights[c].IsEmpty()) {
      m_shown = c;
      return true;
    }
  }
  return false;
}

// Lays out the hand, melds and winning way of the chair in m_shown, so it has to be called again
// after NextWinner. The score rows list all four chairs whichever is shown.
tagScoreLayout CScorePanelModelEx::Layout(int clientWidth) const {
  tagScoreLayout layout;
  if (!m_hasData) return layout;
  const tagTableImageInfo& sheet = TableImageInfo(RULES_BORTELAN, IMG_SHEET_TABLE_BOTTOM);
  const int fw = CellWidth(sheet), fh = sheet.height;
  const tagScoreMelds& melds = m_melds[m_shown];
  const int tiles = m_data.handCounts[m_shown];
  int x = (clientWidth - (3 * fw + 5) * melds.count - fw * tiles - 5) / 2;
  const int row = 94 - fh;
  for (int i = 0; i < melds.count; ++i) {
    CMeldControl meld(RULES_BORTELAN);
    meld.SetDirection(MJ_DIR_BOTTOM);
    meld.SetExposed(true);
    meld.SetTiles(melds.tiles[i], melds.tileCounts[i]);
    meld.DrawAt(layout.tiles, x, row, false);
    x += 3 * fw + 5;
  }
  for (int i = 0; i < tiles; ++i) {
    if (i == tiles - 1) x += 5;
    AddTile(layout.tiles, IMG_SHEET_TABLE_BOTTOM, m_data.handTiles[m_shown][i], x, row, false);
    x += fw;
  }

  const std::string shownName = FieldName(m_data.names[m_shown]);
  if (m_data.provider != 0xFFFF) {
    tagScoreText name{shownName, {20, 18, 90, 38}, WORD(SCORE_CENTER | SCORE_VCENTER | SCORE_SINGLE_LINE | SCORE_ELLIPSIS), true};
    name.smallFont = true;
    layout.texts.push_back(name);
    // The provider is compared with the shown chair, not with a stored winner, so the picture can
    // only be the self-drawn one for the provider's own hand.
    if (m_data.provider == m_shown) {
      layout.way = SCORE_WAY_ZI_MO;
      layout.wayAt = {215, 104};
    } else {
      layout.way = SCORE_WAY_FANG_PAO;
      layout.wayAt = {205, 104};
      layout.texts.push_back({shownName, {295, 102, 482, 129}, WORD(SCORE_SINGLE_LINE | SCORE_BOTTOM | SCORE_ELLIPSIS), false});
    }
  }
  constexpr WORD kLine = SCORE_SINGLE_LINE | SCORE_VCENTER;
  for (int i = 0; i < 4; ++i) {
    const int t = 138 + 26 * i;
    if (i == m_data.banker) {
      layout.banker = true;
      layout.bankerAt = {90, t + 5};
    }
    char score[24];
    std::snprintf(score, sizeof(score), "%+ld", static_cast<long>(m_data.scores[i]));
    layout.texts.push_back({FieldName(m_data.names[i]), {100, t, 275, t + 26}, WORD(kLine | SCORE_ELLIPSIS), false});
    layout.texts.push_back({score, {295, t, 355, t + 26}, WORD(kLine | SCORE_RIGHT), true});
    // The rectangle starts 46 pixels above the row, but the text is aligned to the bottom, so it
    // still sits at the row's lower edge.
    layout.texts.push_back({"分", {360, t - 46, 512, t + 26}, WORD(SCORE_SINGLE_LINE | SCORE_BOTTOM), false});
  }
  if (m_data.fled == 0xFFFF) {
    layout.texts.push_back({m_data.provider == m_shown ? "自摸" : "放炮胡", {34, 255, 159, 281}, kLine, false});
  } else {
    char line[160];
    // The text already says the points are deducted, so the sign is dropped. Widening before llabs
    // lets even the lowest 32-bit value be negated without overflow.
    const long long amount = std::llabs(static_cast<long long>(m_data.scores[m_data.fled]));
    std::snprintf(line, sizeof(line), "玩家【%s】逃跑，扣除%lld分！", FieldName(m_data.names[m_data.fled]).c_str(), amount);
    layout.texts.push_back({line, {34, 258, 436, 358}, WORD(SCORE_WORD_BREAK | SCORE_ELLIPSIS), false});
  }
  return layout;
}

}  // namespace mahjong
