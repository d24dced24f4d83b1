// Ferrundo's game messages: the requests the client sends (game main code 100), the server's
// events and the scene records of a table in progress. Little-endian, natural alignment.
// Every event and scene is outside input: the Check functions below take a body of any size and
// accept it only when its size is exact and every chair, count, level and card fits; the record
// is copied out only then.
#pragma once

#include "cards/ferrundo/rules/game_rules.h"
#include "wire/types.h"

namespace ferrundo {

constexpr WORD FER_CHAIRS = 4;
constexpr WORD FER_NO_CHAIR = 0xFFFF;
constexpr BYTE FER_LIST_CARDS = 8;   // cards of one card list
constexpr BYTE FER_CARD_LISTS = 3;

constexpr WORD PartnerOf(WORD chair) { return WORD((chair + 2) % FER_CHAIRS); }

// Client requests.
constexpr WORD FER_REQ_PLAY = 1;
constexpr WORD FER_REQ_PASS = 2;
constexpr WORD FER_REQ_CONTINUE = 5;
constexpr WORD FER_REQ_TRUSTEE = 6;

// Server events.
constexpr WORD FER_EVT_GAME_START = 100;
constexpr WORD FER_EVT_PLAY = 104;
constexpr WORD FER_EVT_PASS = 105;
constexpr WORD FER_EVT_PARTNER_CARDS = 106;
constexpr WORD FER_EVT_GAME_END = 107;
constexpr WORD FER_EVT_CONTINUE = 108;
constexpr WORD FER_EVT_TRUSTEE = 109;

// Game status.
constexpr BYTE FER_STATUS_FREE = 0;
constexpr BYTE FER_STATUS_PLAYING = 100;
constexpr BYTE FER_STATUS_CONTINUE = 101;

// What the server keeps of a seat (two words); the client hands it to the view.
struct tagFerPlayerRecord {
  WORD wValues[2];
};
static_assert(sizeof(tagFerPlayerRecord) == 4);

// Three lists of up to eight cards, each ending at its first zero byte.
struct tagFerCardLists {
  BYTE cbCards[FER_CARD_LISTS][FER_LIST_CARDS];
};
static_assert(sizeof(tagFerCardLists) == 24);

struct tagFerPlayReq {
  BYTE cbCount;
  BYTE cbCards[FER_MAX_CARDS];
};
static_assert(sizeof(tagFerPlayReq) == 29);

struct tagFerGameStart {
  BYTE cbLevel;
  BYTE cbSideLevels[2];  // chairs 0 and 2, chairs 1 and 3
  BYTE cbUnused[3];
  tagFerPlayerRecord records[FER_CHAIRS];
  WORD wCurrentPlayer;
  BYTE cbCards[FER_MAX_HAND];
  BYTE cbPad;
};
static_assert(sizeof(tagFerGameStart) == 52);
WIRE_OFFSET(tagFerGameStart, cbSideLevels, 1);
WIRE_OFFSET(tagFerGameStart, records, 6);
WIRE_OFFSET(tagFerGameStart, wCurrentPlayer, 22);
WIRE_OFFSET(tagFerGameStart, cbCards, 24);
WIRE_OFFSET(tagFerGameStart, cbPad, 51);

// Followed by cbCount cards and one byte nobody reads.
struct tagFerPlayHead {
  BYTE cbCount;
  BYTE cbPad1;
  WORD wCurrentPlayer;  // equal to the playing chair: nobody can answer the play
  WORD wPlayChair;
  BYTE cbPad2[2];
  LONG lDeskScore;
  tagFerCardLists lists;
};
static_assert(sizeof(tagFerPlayHead) == 36);
WIRE_OFFSET(tagFerPlayHead, wCurrentPlayer, 2);
WIRE_OFFSET(tagFerPlayHead, wPlayChair, 4);
WIRE_OFFSET(tagFerPlayHead, lDeskScore, 8);
WIRE_OFFSET(tagFerPlayHead, lists, 12);
constexpr WORD FER_PLAY_EVENT_MIN = sizeof(tagFerPlayHead) + 1;

struct tagFerPass {
  BYTE cbNewTurn;
  BYTE cbPad1;
  WORD wCurrentPlayer;
  WORD wPassChair;
  BYTE cbPad2[2];
  LONG lDeskScore;
  LONG lPoints[FER_CHAIRS];
};
static_assert(sizeof(tagFerPass) == 28);
WIRE_OFFSET(tagFerPass, wCurrentPlayer, 2);
WIRE_OFFSET(tagFerPass, wPassChair, 4);
WIRE_OFFSET(tagFerPass, lDeskScore, 8);
WIRE_OFFSET(tagFerPass, lPoints, 12);

struct tagFerGameEnd {
  LONG lDeskScore;
  LONG lPoints[FER_CHAIRS];
  LONG lScores[FER_CHAIRS];
  tagFerPlayerRecord records[FER_CHAIRS];
  BYTE cbCounts[FER_CHAIRS];
  BYTE cbCards[FER_CHAIRS][FER_MAX_CARDS];
};
static_assert(sizeof(tagFerGameEnd) == 168);
WIRE_OFFSET(tagFerGameEnd, lPoints, 4);
WIRE_OFFSET(tagFerGameEnd, lScores, 20);
WIRE_OFFSET(tagFerGameEnd, records, 36);
WIRE_OFFSET(tagFerGameEnd, cbCounts, 52);
WIRE_OFFSET(tagFerGameEnd, cbCards, 56);

struct tagFerContinue {
  WORD wChair;
};
static_assert(sizeof(tagFerContinue) == 2);

struct tagFerTrustee {
  BYTE cbFlags[FER_CHAIRS];
};
static_assert(sizeof(tagFerTrustee) == 4);

struct tagFerSceneFree {
  DWORD dwBaseScore;
  BYTE cbTrustee[FER_CHAIRS];
};
static_assert(sizeof(tagFerSceneFree) == 8);
WIRE_OFFSET(tagFerSceneFree, cbTrustee, 4);

struct tagFerSceneContinue {
  DWORD dwBaseScore;
  BYTE cbContinued[FER_CHAIRS];
  BYTE cbUnused1[16];
  BYTE cbLevel;
  BYTE cbSideLevels[2];
  BYTE cbUnused2[2];
  BYTE cbTrustee[FER_CHAIRS];
  BYTE cbPad[3];
};
static_assert(sizeof(tagFerSceneContinue) == 36);
WIRE_OFFSET(tagFerSceneContinue, cbContinued, 4);
WIRE_OFFSET(tagFerSceneContinue, cbLevel, 24);
WIRE_OFFSET(tagFerSceneContinue, cbSideLevels, 25);
WIRE_OFFSET(tagFerSceneContinue, cbTrustee, 29);
WIRE_OFFSET(tagFerSceneContinue, cbPad, 33);

struct tagFerScenePlaying {
  DWORD dwBaseScore;
  WORD wCurrentPlayer;
  tagFerPlayerRecord records[FER_CHAIRS];
  tagFerCardLists lists;
  BYTE cbLevel;
  BYTE cbSideLevels[2];
  BYTE cbUnused[3];
  WORD wFinishCount;
  WORD wFinishOrder[FER_CHAIRS];
  WORD wTableChair;
  BYTE cbTableType;
  BYTE cbTableCount;
  BYTE cbTableShown[FER_MAX_CARDS];
  BYTE cbTableCompared[FER_MAX_CARDS];
  BYTE cbHand[FER_MAX_CARDS];  // the receiver's, or its partner's once the receiver is out
  BYTE cbCounts[FER_CHAIRS];
  BYTE cbTrustee[FER_CHAIRS];
  BYTE cbPad[2];
};
static_assert(sizeof(tagFerScenePlaying) == 160);
WIRE_OFFSET(tagFerScenePlaying, wCurrentPlayer, 4);
WIRE_OFFSET(tagFerScenePlaying, records, 6);
WIRE_OFFSET(tagFerScenePlaying, lists, 22);
WIRE_OFFSET(tagFerScenePlaying, cbLevel, 46);
WIRE_OFFSET(tagFerScenePlaying, cbSideLevels, 47);
WIRE_OFFSET(tagFerScenePlaying, wFinishCount, 52);
WIRE_OFFSET(tagFerScenePlaying, wFinishOrder, 54);
WIRE_OFFSET(tagFerScenePlaying, wTableChair, 62);
WIRE_OFFSET(tagFerScenePlaying, cbTableType, 64);
WIRE_OFFSET(tagFerScenePlaying, cbTableCount, 65);
WIRE_OFFSET(tagFerScenePlaying, cbTableShown, 66);
WIRE_OFFSET(tagFerScenePlaying, cbTableCompared, 94);
WIRE_OFFSET(tagFerScenePlaying, cbHand, 122);
WIRE_OFFSET(tagFerScenePlaying, cbCounts, 150);
WIRE_OFFSET(tagFerScenePlaying, cbTrustee, 154);

// Decoded events that carry a variable part.
struct tagFerPlayEvent {
  tagFerPlayHead head;
  BYTE cbCards[FER_MAX_CARDS];
};
struct tagFerPartnerCards {
  BYTE cbCount;
  BYTE cbCards[FER_MAX_CARDS];
};
// The playing scene with the hand it carries for the receiver (its own, or the partner's once
// its own is empty).
struct tagFerPlayingScene {
  tagFerScenePlaying record;
  BYTE cbHandCount;
  bool partnerHand;
};

// Each returns false, leaving `out` untouched, for a body of the wrong size or a field out of
// range: chairs 0-3 (0xFFFF only where a record allows none), counts within a hand (27),
// card bytes of the deck at most twice each in one set, levels 1-13, flags 0 or 1.
bool CheckGameStart(const void* data, WORD size, tagFerGameStart& out);
bool CheckPlay(const void* data, WORD size, tagFerPlayEvent& out);
bool CheckPass(const void* data, WORD size, tagFerPass& out);
bool CheckPartnerCards(const void* data, WORD size, tagFerPartnerCards& out);
bool CheckGameEnd(const void* data, WORD size, tagFerGameEnd& out);
bool CheckContinue(const void* data, WORD size, tagFerContinue& out);
bool CheckTrustee(const void* data, WORD size, tagFerTrustee& out);
bool CheckSceneFree(const void* data, WORD size, tagFerSceneFree& out);
bool CheckSceneContinue(const void* data, WORD size, tagFerSceneContinue& out);
// `meChair` picks the hand the scene carries for the receiver.
bool CheckScenePlaying(const void* data, WORD size, WORD meChair, tagFerPlayingScene& out);

// The cards of one list (up to its first zero byte, at most eight).
BYTE CardListLength(const tagFerCardLists& lists, int list);

}  // namespace ferrundo
