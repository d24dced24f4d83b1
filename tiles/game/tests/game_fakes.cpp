/*
 * Records what the game model asks of its surroundings and builds the message bytes it is fed. The
 * shell methods append short lines to one shared log, where tests compare exact text and order,
 * and some also keep the latest values in fields. The rig's constructor connects the board events
 * to the model and seats the own player. The byte builders write their fields at fixed offsets,
 * low byte first, over zeroed buffers, so gaps between fields read as zero.
 */
#include "game_fakes.h"

#include <cstdio>
#include <cstring>

namespace tiles::testing {

void CFakeShell::ShowPropCounts(const LONG (&counts)[TILE_PROP_COUNT]) {
  std::memcpy(shownProps, counts, sizeof(shownProps));
  char line[96];
  std::snprintf(line, sizeof(line), "props %ld %ld %ld %ld %ld", (long)counts[0], (long)counts[1], (long)counts[2],
                (long)counts[3], (long)counts[4]);
  log.push_back(line);
}

void CFakeShell::EnableStartButton(bool enable) {
  startEnabled = enable;
  log.push_back(enable ? "start on" : "start off");
}

void CFakeShell::EnablePracticeButton(bool enable) {
  practiceEnabled = enable;
  log.push_back(enable ? "practice on" : "practice off");
}

void CFakeShell::AddChatLine(const char* name, const char* text, COLORREF color) {
  char head[32];
  std::snprintf(head, sizeof(head), "talk %06lx ", (unsigned long)color);
  log.push_back(head + std::string(name) + ": " + text);
}

// The caller's pointer is kept, so the user record must outlive its use here. A position off the
// table is logged but not stored.
void CFakeShell::SetSeatUser(int position, const tagUserData* user) {
  if (position >= 0 && position < TILE_SEATS) seatUsers[position] = user;
  log.push_back("seat " + std::to_string(position) + " " + (user ? user->szUserName : "-"));
}

void CFakeShell::RedrawMiniCell(int position, tagTilePoint cell) {
  log.push_back("redraw cell " + std::to_string(position) + " " + std::to_string(cell.x) + "," + std::to_string(cell.y));
}

bool CFakeShell::AskSettings(bool& sound, bool& music) {
  // The shown values are taken first, because the same references carry the answer back. A cancel
  // leaves them as they came.
  shownSound = sound;
  shownMusic = music;
  log.push_back("ask settings");
  if (!settingsOk) return false;
  sound = chosenSound;
  music = chosenMusic;
  return true;
}

bool CFakeShell::AskForceQuit(const char* question) {
  lastQuestion = question;
  log.push_back("ask quit");
  return answerYes;
}

CGameRig::CGameRig(WORD own, WORD chairs, unsigned seed)
    : frame(chairs, own), random(seed), play(events, random), model(frame, play, shell, music) {
  // Set once everything is constructed: the model needs the play state, which needs the events.
  // Until then the handlers find a null model and do nothing.
  events.model = &model;
  for (WORD chair = 0; chair < chairs; ++chair) frame.SetPlayer(chair, nullptr);
  SeatUser(own, "me");
}

tagUserData* CGameRig::SeatUser(WORD chair, const char* name, BYTE state) {
  tagUserData user = EmptyUserData();
  std::snprintf(user.szUserName, sizeof(user.szUserName), "%s", name);
  user.dwAccountNo = 2000u + chair;
  user.wTableNo = 3;
  user.cbState = state;
  frame.SetPlayer(chair, &user);
  return frame.Player(chair);
}

void PutWord(std::vector<BYTE>& bytes, std::size_t at, WORD value) {
  bytes.at(at) = BYTE(value);
  bytes.at(at + 1) = BYTE(value >> 8);
}

void PutLong(std::vector<BYTE>& bytes, std::size_t at, LONG value) {
  // Going through DWORD gives negatives a defined bit pattern: -5 becomes FB FF FF FF.
  const DWORD v = DWORD(value);
  for (int i = 0; i < 4; ++i) bytes.at(at + std::size_t(i)) = BYTE(v >> (8 * i));
}

LONG GetLong(const std::vector<BYTE>& bytes, std::size_t at) {
  DWORD v = 0;
  for (int i = 0; i < 4; ++i) v |= DWORD(bytes.at(at + std::size_t(i))) << (8 * i);
  return LONG(v);
}

std::vector<BYTE> DealBytes(const tagTileBoard& board, const BYTE (&status)[4], BYTE compass, BYTE rearrange,
                            BYTE bomb) {
  std::vector<BYTE> bytes(216, 0);
  std::memcpy(bytes.data(), board.cells, 209);
  for (int i = 0; i < 4; ++i) bytes[209 + std::size_t(i)] = status[i];
  bytes[213] = compass;
  bytes[214] = rearrange;
  bytes[215] = bomb;
  return bytes;
}

std::vector<BYTE> ResultBytes(const BYTE (&ranks)[4], const LONG (&scores)[4]) {
  std::vector<BYTE> bytes(20, 0);
  for (int i = 0; i < 4; ++i) {
    bytes[std::size_t(i)] = ranks[i];
    // The ranks take bytes 0 to 3 and the scores follow from 4, so chair 2's score starts at 12.
    PutLong(bytes, 4 + 4 * std::size_t(i), scores[i]);
  }
  return bytes;
}

std::vector<BYTE> PlayerDoneBytes(WORD chair) {
  std::vector<BYTE> bytes(2, 0);
  PutWord(bytes, 0, chair);
  return bytes;
}

std::vector<BYTE> LinkedBytes(WORD chair, LONG x1, LONG y1, LONG x2, LONG y2, BYTE propIndex, BYTE propCount) {
  std::vector<BYTE> bytes(24, 0);
  PutWord(bytes, 0, chair);
  // Bytes 2 and 3 stay zero, which puts the first coordinate at offset 4.
  PutLong(bytes, 4, x1);
  PutLong(bytes, 8, y1);
  PutLong(bytes, 12, x2);
  PutLong(bytes, 16, y2);
  bytes[20] = propIndex;
  bytes[21] = propCount;
  return bytes;
}

std::vector<BYTE> BoardBytes(WORD chair, const tagTileBoard& board, BYTE rearrange) {
  std::vector<BYTE> bytes(212, 0);
  PutWord(bytes, 0, chair);
  // No gap here: the cells follow the chair directly and end at byte 210.
  std::memcpy(bytes.data() + 2, board.cells, 209);
  bytes[211] = rearrange;
  return bytes;
}

std::vector<BYTE> SceneBytes(const tagTileBoard (&boards)[4], const BYTE (&status)[4], BYTE compass,
                             BYTE rearrange, BYTE bomb, LONG ticks) {
  std::vector<BYTE> bytes(848, 0);
  for (int i = 0; i < 4; ++i) std::memcpy(bytes.data() + 209 * i, boards[i].cells, 209);
  // Four boards of 209 cells end at 836. The three counts leave byte 843 zero before the ticks at
  // 844.
  for (int i = 0; i < 4; ++i) bytes[836 + std::size_t(i)] = status[i];
  bytes[840] = compass;
  bytes[841] = rearrange;
  bytes[842] = bomb;
  PutLong(bytes, 844, ticks);
  return bytes;
}

tagTileBoard EmptyBoard() {
  tagTileBoard board;
  ClearBoard(board);
  return board;
}

tagTileBoard BoardFromRows(std::initializer_list<const char*> rows) {
  tagTileBoard board = EmptyBoard();
  int y = 0;
  for (const char* row : rows) {
    // A short row leaves the rest of its line empty. The kind is the letter's distance from 'a',
    // so 'c' gives 2.
    for (int x = 0; row[x] != '\0' && x < TILE_COLUMNS; ++x)
      if (row[x] != '.') board.cells[y * TILE_COLUMNS + x] = BYTE(row[x] - 'a');
    ++y;
  }
  return board;
}

}  // namespace tiles::testing
