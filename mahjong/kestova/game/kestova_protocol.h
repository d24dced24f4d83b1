// Kestova's game messages (main command 100 of the frame): the server's notices, the client's
// requests and the two scene records that rebuild the table on entry. Little-endian, natural
// alignment; every filler byte is named so that a record built here goes out zeroed.
// Every notice and scene is outside input: the Decode functions at the end take a body of any
// size and accept it only when its size is exact and every chair, count and tile fits.
#pragma once

#include "mahjong/shared/meld_item.h"
#include "mahjong/shared/tile.h"
#include "wire/types.h"

namespace kestova {

using mahjong::tagMeldItem;

constexpr WORD MJ_CHAIRS = 4;
constexpr WORD MJ_NO_CHAIR = 0xFFFF;
constexpr BYTE MJ_NO_CI_TILE = 255;
constexpr int MJ_WALL_PLACES = 34;
constexpr int MJ_MAX_DISCARDS = 60;
constexpr BYTE MJ_WALL_TILES_AT_START = 83;

// Game status.
constexpr BYTE MJ_STATUS_IDLE = 0;
constexpr BYTE MJ_STATUS_PLAYING = 101;

// Server to client.
constexpr WORD MJ_EVT_ROUND_START = 100;
constexpr WORD MJ_EVT_DISCARD = 101;
constexpr WORD MJ_EVT_DRAW = 102;
constexpr WORD MJ_EVT_CLAIM_PROMPT = 104;
constexpr WORD MJ_EVT_CLAIM_RESULT = 105;
constexpr WORD MJ_EVT_ROUND_END = 106;
constexpr WORD MJ_EVT_TRUSTEE = 107;
constexpr WORD MJ_EVT_PHRASE = 109;
constexpr WORD MJ_EVT_PICTURE = 110;
constexpr WORD MJ_EVT_CI_CLAIMED = 111;
constexpr WORD MJ_EVT_BANKER_CHALLENGE = 120;
constexpr WORD MJ_EVT_ROUND_LIMIT = 121;
constexpr WORD MJ_EVT_TASK = 122;
constexpr WORD MJ_EVT_TASK_DONE = 123;
constexpr WORD MJ_EVT_TURN_TIME = 124;
constexpr WORD MJ_EVT_EXIT_VOTE = 125;
constexpr WORD MJ_EVT_DICE_TEXT = 126;
constexpr WORD MJ_EVT_TABLE_RULES = 1109;

// Client to server.
constexpr WORD MJ_REQ_DISCARD = 1;
constexpr WORD MJ_REQ_CLAIM = 3;
constexpr WORD MJ_REQ_TRUSTEE = 4;
constexpr WORD MJ_REQ_PHRASE = 5;
constexpr WORD MJ_REQ_PICTURE = 6;
constexpr WORD MJ_REQ_CI_CLAIM = 7;
constexpr WORD MJ_REQ_BANKER_CHALLENGE = 8;
constexpr WORD MJ_REQ_ROUND_LIMIT = 9;
constexpr WORD MJ_REQ_TURN_TIME = 10;
constexpr WORD MJ_REQ_EXIT = 11;

// Phrase ids from here up name the phrase sounds; there are eleven.
constexpr DWORD MJ_FIRST_PHRASE = 1551;
constexpr DWORD MJ_LAST_PHRASE = 1561;
// Pictures "ID_QB1" to "ID_QB28".
constexpr DWORD MJ_PICTURE_COUNT = 28;

struct tagRoundStartNote {
  BYTE cbSecondDie;
  BYTE cbFirstDie;
  WORD wBankerChair;
  WORD wCurrentChair;
  BYTE cbActionMask;      // offered to the receiver on its dealt hand
  BYTE cbHandTiles[14];   // 14 for the banker, 13 otherwise
  BYTE cbFiller;
  WORD wHeadChair;        // ordinary draws continue from this chair's section
  WORD wTailChair;        // kong replacements come from here; the deal starts here
  BYTE cbWallTaken[4][2]; // per chair {taken at the head end, taken at the tail end}
  BYTE cbCiTile;          // MJ_NO_CI_TILE for none
  BYTE cbFiller2;
  DWORD dwCiNumber;
};
static_assert(sizeof(tagRoundStartNote) == 40);
WIRE_OFFSET(tagRoundStartNote, cbActionMask, 6);
WIRE_OFFSET(tagRoundStartNote, cbHandTiles, 7);
WIRE_OFFSET(tagRoundStartNote, wHeadChair, 22);
WIRE_OFFSET(tagRoundStartNote, wTailChair, 24);
WIRE_OFFSET(tagRoundStartNote, cbWallTaken, 26);
WIRE_OFFSET(tagRoundStartNote, cbCiTile, 34);
WIRE_OFFSET(tagRoundStartNote, dwCiNumber, 36);

struct tagDiscardNote {
  WORD wChair;
  BYTE cbTile;
  BYTE cbFiller;
};
static_assert(sizeof(tagDiscardNote) == 4);

struct tagDrawNote {
  BYTE cbTile;
  BYTE cbActionMask;
  WORD wCurrentChair;
  WORD wDrawChair;
  BYTE cbWallEnd;  // 0 head (ordinary draw), 1 tail (after a kong)
  BYTE cbFiller;
};
static_assert(sizeof(tagDrawNote) == 8);
WIRE_OFFSET(tagDrawNote, wDrawChair, 4);
WIRE_OFFSET(tagDrawNote, cbWallEnd, 6);

struct tagClaimPrompt {
  WORD wUnused;
  BYTE cbActionMask;
  BYTE cbTile;
};
static_assert(sizeof(tagClaimPrompt) == 4);

struct tagClaimResult {
  WORD wOperateChair;
  WORD wProvideChair;
  BYTE cbAction;
  BYTE cbTiles[3];  // [0] the claimed or kong tile, then the other two of a chow or pung
};
static_assert(sizeof(tagClaimResult) == 8);
WIRE_OFFSET(tagClaimResult, cbAction, 4);

struct tagRoundEndNote {
  BYTE cbUnused[4];
  DWORD dwExposedKong;
  DWORD dwConcealedKong;
  WORD wProvideChair;  // MJ_NO_CHAIR: a drawn game
  BYTE cbWinTile;
  BYTE cbFiller;
  DWORD dwWinKind[4];  // non-zero marks a winner
  DWORD dwWinRights;
  BYTE cbExtra[2];
  BYTE cbFiller2[2];
  LONG lScore[4];
  BYTE cbHandCount[4];
  BYTE cbHandTiles[4][14];
};
static_assert(sizeof(tagRoundEndNote) == 116);
WIRE_OFFSET(tagRoundEndNote, dwExposedKong, 4);
WIRE_OFFSET(tagRoundEndNote, dwConcealedKong, 8);
WIRE_OFFSET(tagRoundEndNote, wProvideChair, 12);
WIRE_OFFSET(tagRoundEndNote, cbWinTile, 14);
WIRE_OFFSET(tagRoundEndNote, dwWinKind, 16);
WIRE_OFFSET(tagRoundEndNote, dwWinRights, 32);
WIRE_OFFSET(tagRoundEndNote, cbExtra, 36);
WIRE_OFFSET(tagRoundEndNote, lScore, 40);
WIRE_OFFSET(tagRoundEndNote, cbHandCount, 56);
WIRE_OFFSET(tagRoundEndNote, cbHandTiles, 60);

struct tagTrusteeNote {
  BYTE cbOn;
  BYTE cbFiller;
  WORD wChair;
};
static_assert(sizeof(tagTrusteeNote) == 4);

struct tagPhraseNote {
  WORD wChair;
  WORD wFiller;
  DWORD dwPhraseId;
};
static_assert(sizeof(tagPhraseNote) == 8);

struct tagPictureNote {
  WORD wChair;
  WORD wFiller;
  DWORD dwPicture;  // n of the picture "ID_QB%d"
};
static_assert(sizeof(tagPictureNote) == 8);

struct tagBankerChallengeNote {
  BYTE cbChallenged;
  BYTE cbFiller;
  WORD wChair;
};
static_assert(sizeof(tagBankerChallengeNote) == 4);

struct tagRoundLimitNote {
  BYTE cbLimitChoice;
  BYTE cbLimited;
  WORD wFiller;
  DWORD dwRoundsLeft;
};
static_assert(sizeof(tagRoundLimitNote) == 8);

struct tagTaskNote {
  BYTE cbKind;
  BYTE cbFiller[3];
  DWORD dwValue[3];
  BYTE cbFlag;
  BYTE cbFiller2[3];
};
static_assert(sizeof(tagTaskNote) == 20);
WIRE_OFFSET(tagTaskNote, cbFlag, 16);

struct tagTaskDoneNote {
  BYTE cbTaskDone;
  BYTE cbRandomTaskDone;
  WORD wFiller;
  DWORD dwValue[2];
};
static_assert(sizeof(tagTaskDoneNote) == 12);

struct tagTurnTimeNote {
  DWORD dwSeconds;
};
static_assert(sizeof(tagTurnTimeNote) == 4);

struct tagExitVoteNote {
  WORD wRequester;  // MJ_NO_CHAIR: none
  WORD wVoter;      // MJ_NO_CHAIR while the request itself is announced
  BYTE cbVote;      // 1 agrees
  BYTE cbShowPanel;
};
static_assert(sizeof(tagExitVoteNote) == 6);

struct tagExitRequest {
  WORD wRequester;
  WORD wVoter;
  BYTE cbVote;
  BYTE cbFiller;
};
static_assert(sizeof(tagExitRequest) == 6);

struct tagDiceTextNote {
  WORD wChair;
  BYTE cbFirstDie;
  BYTE cbSecondDie;
  BYTE cbSum;
  BYTE cbFiller;
};
static_assert(sizeof(tagDiceTextNote) == 6);

struct tagTableRulesNote {
  BYTE cbUnused[4];
  BYTE cbOptionsFixed;      // the start options are only shown
  BYTE cbReadyCarriesFlag;  // the ready signal carries a DWORD 1
  BYTE cbLimited;
  BYTE cbLimitChoice;
  DWORD dwRoundsLeft;
};
static_assert(sizeof(tagTableRulesNote) == 12);
WIRE_OFFSET(tagTableRulesNote, cbOptionsFixed, 4);
WIRE_OFFSET(tagTableRulesNote, dwRoundsLeft, 8);

struct tagClaimRequest {
  BYTE cbAction;  // one action bit; 0 a pass
  BYTE cbTiles[3];
};
static_assert(sizeof(tagClaimRequest) == 4);

struct tagPhraseRequest {
  DWORD dwChair;
  DWORD dwPhraseId;
};
static_assert(sizeof(tagPhraseRequest) == 8);

struct tagPictureRequest {
  DWORD dwChair;
  DWORD dwPicture;
};
static_assert(sizeof(tagPictureRequest) == 8);

// The server takes the sender's view seat here, not its chair.
struct tagCiClaimRequest {
  DWORD dwViewSeat;
  DWORD dwZero;
};
static_assert(sizeof(tagCiClaimRequest) == 8);

struct tagBankerChallengeRequest {
  BYTE cbChallenge;
  BYTE cbFiller;
  WORD wChair;
};
static_assert(sizeof(tagBankerChallengeRequest) == 4);

struct tagRoundLimitRequest {
  BYTE cbZero;
  BYTE cbLimited;
  BYTE cbFiller[6];
};
static_assert(sizeof(tagRoundLimitRequest) == 8);

struct tagIdleScene {
  DWORD dwCellScore;
  WORD wBankerChair;
  BYTE cbTrustee[4];
  BYTE cbOptionsFixed;      // 0: this and the next byte are not taken
  BYTE cbReadyCarriesFlag;
  BYTE cbUnused[4];
  BYTE cbLimitChoice;
  BYTE cbLimited;
  BYTE cbFiller[2];
  DWORD dwRoundsLeft;
  DWORD dwTurnSeconds;
};
static_assert(sizeof(tagIdleScene) == 28);
WIRE_OFFSET(tagIdleScene, cbTrustee, 6);
WIRE_OFFSET(tagIdleScene, cbOptionsFixed, 10);
WIRE_OFFSET(tagIdleScene, cbLimitChoice, 16);
WIRE_OFFSET(tagIdleScene, dwRoundsLeft, 20);
WIRE_OFFSET(tagIdleScene, dwTurnSeconds, 24);

struct tagPlayScene {
  DWORD dwCellScore;
  WORD wBankerChair;
  WORD wCurrentChair;  // MJ_NO_CHAIR: a claim window is open
  BYTE cbSecondDie;
  BYTE cbFirstDie;
  BYTE cbCiTile;
  BYTE cbFiller;
  DWORD dwCiNumber;
  DWORD dwTurnSeconds;
  BYTE cbActionTile;
  BYTE cbActionMask;
  BYTE cbTilesLeft;
  BYTE cbTrustee[4];
  BYTE cbUnused[4];
  BYTE cbTurnClocksRun;
  WORD wLastDiscardChair;
  BYTE cbUnused2;
  BYTE cbDiscardCount[4];
  BYTE cbDiscards[4][60];
  BYTE cbHandCount;
  BYTE cbHandTiles[14];
  BYTE cbDrawnTile;
  BYTE cbMeldCount[4];
  BYTE cbFiller2;
  tagMeldItem melds[4][4];
  WORD wHeadChair;
  WORD wTailChair;
  BYTE cbWallTaken[4][2];
};
static_assert(sizeof(tagPlayScene) == 472);
WIRE_OFFSET(tagPlayScene, wCurrentChair, 6);
WIRE_OFFSET(tagPlayScene, cbCiTile, 10);
WIRE_OFFSET(tagPlayScene, dwCiNumber, 12);
WIRE_OFFSET(tagPlayScene, dwTurnSeconds, 16);
WIRE_OFFSET(tagPlayScene, cbActionTile, 20);
WIRE_OFFSET(tagPlayScene, cbTrustee, 23);
WIRE_OFFSET(tagPlayScene, cbTurnClocksRun, 31);
WIRE_OFFSET(tagPlayScene, wLastDiscardChair, 32);
WIRE_OFFSET(tagPlayScene, cbDiscardCount, 35);
WIRE_OFFSET(tagPlayScene, cbDiscards, 39);
WIRE_OFFSET(tagPlayScene, cbHandCount, 279);
WIRE_OFFSET(tagPlayScene, cbHandTiles, 280);
WIRE_OFFSET(tagPlayScene, cbDrawnTile, 294);
WIRE_OFFSET(tagPlayScene, cbMeldCount, 295);
WIRE_OFFSET(tagPlayScene, melds, 300);
WIRE_OFFSET(tagPlayScene, wHeadChair, 460);
WIRE_OFFSET(tagPlayScene, wTailChair, 462);
WIRE_OFFSET(tagPlayScene, cbWallTaken, 464);

constexpr bool IsChair(WORD chair) { return chair < MJ_CHAIRS; }
using mahjong::IsMeldKind;
using mahjong::IsThreeTileMeld;
// A turn time the clock can show (two digits); 0 would leave the turn without a clock.
constexpr bool IsTurnTime(DWORD seconds) { return seconds >= 1 && seconds <= 99; }

// Received bodies: exact size, then every field the record alone can be checked on. Each copies
// the record out on success (the frame's buffer carries no alignment promise) and leaves `out`
// untouched otherwise. What only the table can tell (the own hand, the melds a chair holds) the
// game checks before it applies the record.
bool Decode(const void* data, WORD size, tagRoundStartNote& out);
bool Decode(const void* data, WORD size, tagDiscardNote& out);
bool Decode(const void* data, WORD size, tagDrawNote& out);
// The tile is the game's to check: a prompt the game ignores may carry any.
bool Decode(const void* data, WORD size, tagClaimPrompt& out);
bool Decode(const void* data, WORD size, tagClaimResult& out);
bool Decode(const void* data, WORD size, tagRoundEndNote& out);
bool Decode(const void* data, WORD size, tagTrusteeNote& out);
// Any id: ids outside the phrase sounds are accepted and play nothing.
bool Decode(const void* data, WORD size, tagPhraseNote& out);
bool Decode(const void* data, WORD size, tagPictureNote& out);
bool Decode(const void* data, WORD size, tagBankerChallengeNote& out);
bool Decode(const void* data, WORD size, tagRoundLimitNote& out);
bool Decode(const void* data, WORD size, tagTaskNote& out);
bool Decode(const void* data, WORD size, tagTaskDoneNote& out);
bool Decode(const void* data, WORD size, tagTurnTimeNote& out);
bool Decode(const void* data, WORD size, tagExitVoteNote& out);
bool Decode(const void* data, WORD size, tagDiceTextNote& out);
// Only the whole record; the game accepts and ignores a shorter one before it decodes.
bool Decode(const void* data, WORD size, tagTableRulesNote& out);
bool Decode(const void* data, WORD size, tagIdleScene& out);
bool Decode(const void* data, WORD size, tagPlayScene& out);

}  // namespace kestova
