// Stand-ins for the window side, the music and the board window, recording what the game model
// asks of them in one log, so a test can read the order of draws, panel calls and music; sends,
// sounds and system lines are the fake frame's records.
#pragma once

#include <string>
#include <vector>

#include "platform/kaldris/testing/fake_frame.h"
#include "tiles/game/tile_game_model.h"

namespace tiles::testing {

using kaldris_testing::CFakeFrame;
using kaldris_testing::tagSentMessage;

class CFakeShell : public ITileGameShell {
 public:
  explicit CFakeShell(std::vector<std::string>& log) : log(log) {}

  void ShowPropCounts(const LONG (&counts)[TILE_PROP_COUNT]) override;
  void EnableStartButton(bool enable) override;
  void EnablePracticeButton(bool enable) override;
  void AddChatLine(const char* name, const char* text, COLORREF color) override;
  void PanelAddUser(const tagUserData& user) override { log.push_back(std::string("panel add ") + user.szUserName); }
  void PanelRemoveUser(const tagUserData& user) override { log.push_back(std::string("panel remove ") + user.szUserName); }
  void PanelRefreshUser(const tagUserData& user) override { log.push_back(std::string("panel refresh ") + user.szUserName); }
  const char* ChatInputText() override { return chatInput.c_str(); }
  void ClearChatInput() override { chatInput.clear(); }
  COLORREF ChatColor() override { return chatColor; }
  void SetSeatUser(int position, const tagUserData* user) override;
  void UpdateGameView() override { log.push_back("view update"); }
  void RedrawScene() override { log.push_back("redraw scene"); }
  void RedrawMiniBoard(int position) override { log.push_back("redraw mini " + std::to_string(position)); }
  void RedrawMiniCell(int position, tagTilePoint cell) override;
  void StartParticleBurst() override { log.push_back("burst"); }
  bool AskSettings(bool& sound, bool& music) override;
  bool AskForceQuit(const char* question) override;
  void CloseFrame() override { log.push_back("close frame"); ++closed; }

  std::vector<std::string>& log;
  LONG shownProps[TILE_PROP_COUNT] = {-1, -1, -1, -1, -1};
  int startEnabled = -1;     // -1 never told
  int practiceEnabled = -1;
  const tagUserData* seatUsers[TILE_SEATS] = {};
  std::string chatInput;
  COLORREF chatColor = 0x00112233;
  // The options dialog: the ticks it was shown with, and the player's answer.
  bool shownSound = false, shownMusic = false;
  bool settingsOk = false, chosenSound = true, chosenMusic = true;
  bool answerYes = false;
  std::string lastQuestion;
  int closed = 0;
};

class CFakeMusic : public ITileMusic {
 public:
  explicit CFakeMusic(std::vector<std::string>& log) : log(log) {}
  void Play() override { log.push_back("music play"); }
  void Pause() override { log.push_back("music pause"); }
  void Rewind() override { log.push_back("music rewind"); }
  void Restart() override { log.push_back("music restart"); }
  std::vector<std::string>& log;
};

// The board window's side of the play state: the requests go to the model as the window's
// messages would carry them, the drawing is only counted.
class CForwardingBoardEvents : public ITileBoardEvents {
 public:
  void OnLinkDone(int kind) override {
    if (model) model->OnLinkDone(kind);
  }
  void OnCompassUsed() override {
    if (model) model->OnCompassUsed();
  }
  void OnRearranged() override {
    if (model) model->OnRearranged();
  }
  void OnSound(int code) override {
    if (model) model->OnSoundCommand(code, false);
  }
  void OnClockTick(int ticks) override {
    if (model) model->OnClockTick(ticks);
  }
  void OnLinkAnimation(const CTilePath&, const tagTileLinkShape&, BYTE) override { ++animations; }
  void OnComboText(int) override {}
  void OnParticleBurst() override {}
  void OnDropAnimations() override {}
  void OnRedrawCell(int, tagTilePoint) override {}
  void OnRedrawScene() override {}
  void OnRedrawTimeBar() override {}
  void OnDropGreyPicture() override {}

  CTileGameModel* model = nullptr;
  int animations = 0;
};

// Everything a test needs, wired up: the own player "me", playing, in chair `own` of a table of
// `chairs` chairs; the other chairs are empty.
struct CGameRig {
  explicit CGameRig(WORD own = 1, WORD chairs = 4, unsigned seed = 7);

  // Seats a player in a chair of the table; null for a chair the table does not have.
  tagUserData* SeatUser(WORD chair, const char* name, BYTE state = PLAYER_PLAYING);

  std::vector<std::string> log;
  CFakeFrame frame;
  CFakeShell shell{log};
  CFakeMusic music{log};
  CForwardingBoardEvents events;
  CSeededRandom random;
  CTileBoardPlay play;
  CTileGameModel model;
};

// Message bodies as the server lays them out, written field by field at the offsets of the
// protocol (not through the records under test).
std::vector<BYTE> DealBytes(const tagTileBoard& board, const BYTE (&status)[4], BYTE compass, BYTE rearrange,
                            BYTE bomb);
std::vector<BYTE> ResultBytes(const BYTE (&ranks)[4], const LONG (&scores)[4]);
std::vector<BYTE> PlayerDoneBytes(WORD chair);
std::vector<BYTE> LinkedBytes(WORD chair, LONG x1, LONG y1, LONG x2, LONG y2, BYTE propIndex, BYTE propCount);
std::vector<BYTE> BoardBytes(WORD chair, const tagTileBoard& board, BYTE rearrange);
std::vector<BYTE> SceneBytes(const tagTileBoard (&boards)[4], const BYTE (&status)[4], BYTE compass,
                             BYTE rearrange, BYTE bomb, LONG ticks);

void PutWord(std::vector<BYTE>& bytes, std::size_t at, WORD value);
void PutLong(std::vector<BYTE>& bytes, std::size_t at, LONG value);
LONG GetLong(const std::vector<BYTE>& bytes, std::size_t at);

// A board with tiles drawn as rows of text: '.' empty, 'a'..'y' kinds 0..24; rows start at the
// top-left cell (0, 0).
tagTileBoard BoardFromRows(std::initializer_list<const char*> rows);
tagTileBoard EmptyBoard();

}  // namespace tiles::testing
