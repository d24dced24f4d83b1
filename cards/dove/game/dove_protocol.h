// Dove's game messages: the requests the client sends (game main code 100), the server's events
// and the scene records of a table in progress. Little-endian, natural alignment, filler zero.
// Every event and scene is outside input: the Check functions below take a body of any size
// and accept it only when its size is exact and every chair, count and card fits.
#pragma once

#include "cards/dove/rules/game_rules.h"
#include "wire/types.h"

namespace dove {

constexpr WORD DDZ_CHAIRS = 3;
constexpr WORD DDZ_NO_CHAIR = 0xFFFF;
constexpr BYTE DDZ_DEALT_CARDS = 17;
constexpr BYTE DDZ_BACK_CARDS = 3;

// Bidding phases and answers.
constexpr BYTE DDZ_PHASE_CALL = 0;
constexpr BYTE DDZ_PHASE_SNATCH = 1;
constexpr BYTE DDZ_PHASE_BRIGHT = 2;
constexpr BYTE DDZ_PHASE_OVER = 3;  // the view's phase value once bidding is over
constexpr BYTE DDZ_ANSWER_CALL = 3;
constexpr BYTE DDZ_ANSWER_SNATCH = 4;
constexpr BYTE DDZ_ANSWER_SHOW = 5;
constexpr BYTE DDZ_ANSWER_SHOW_DEALING = 4;  // show-cards answer while the deal still runs
constexpr BYTE DDZ_ANSWER_NO = 255;

// Client requests.
constexpr WORD DDZ_REQ_BID = 1;
constexpr WORD DDZ_REQ_PLAY = 2;
constexpr WORD DDZ_REQ_PASS = 3;
constexpr WORD DDZ_REQ_TRUSTEE = 4;
constexpr WORD DDZ_REQ_BRIGHT_START = 5;
constexpr WORD DDZ_REQ_BID_ANSWER = 6;
constexpr WORD DDZ_REQ_DOUBLE = 7;

// Server events.
constexpr WORD DDZ_EVT_TRUSTEE = 4;
constexpr WORD DDZ_EVT_DEAL = 100;
constexpr WORD DDZ_EVT_BID = 101;
constexpr WORD DDZ_EVT_GAME_START = 102;
constexpr WORD DDZ_EVT_PLAY = 103;
constexpr WORD DDZ_EVT_PASS = 104;
constexpr WORD DDZ_EVT_GAME_END = 105;
constexpr WORD DDZ_EVT_SHOW_CARDS = 106;
constexpr WORD DDZ_EVT_SNATCH_RESULT = 107;
constexpr WORD DDZ_EVT_BACK_CARDS = 108;
constexpr WORD DDZ_EVT_DOUBLE_RESULT = 109;

// Game status of the scene records.
constexpr BYTE DDZ_STATUS_FREE = 0;
constexpr BYTE DDZ_STATUS_BIDDING = 100;
constexpr BYTE DDZ_STATUS_DOUBLING = 101;
constexpr BYTE DDZ_STATUS_PLAYING = 102;

struct tagDdzPlayReq {
  BYTE cbCount;
  BYTE cbCards[DDZ_MAX_CARDS];
};
static_assert(sizeof(tagDdzPlayReq) == 21);

// Both ways: a chair's trustee state.
struct tagDdzTrustee {
  WORD wChair;
  BYTE cbTrustee;
  BYTE cbZero;
};
static_assert(sizeof(tagDdzTrustee) == 4);
WIRE_OFFSET(tagDdzTrustee, cbTrustee, 2);

struct tagDdzDeal {
  WORD wFirstBidder;
  BYTE cbCards[DDZ_CHAIRS][DDZ_MAX_CARDS];  // 17 used per chair; hidden hands are zeros
  BYTE cbUnused[3];
  BYTE cbShown[DDZ_CHAIRS];
};
static_assert(sizeof(tagDdzDeal) == 68);
WIRE_OFFSET(tagDdzDeal, cbCards, 2);
WIRE_OFFSET(tagDdzDeal, cbUnused, 62);
WIRE_OFFSET(tagDdzDeal, cbShown, 65);

struct tagDdzBid {
  WORD wChair;
  WORD wNextChair;
  BYTE cbAnswer;
  BYTE cbBankLevel;
  BYTE cbPhase;
  BYTE cbNextPhase;
  BYTE cbFlags[DDZ_CHAIRS];  // in phase 2: the chair has answered already
  BYTE cbZero;
};
static_assert(sizeof(tagDdzBid) == 12);
WIRE_OFFSET(tagDdzBid, cbAnswer, 4);
WIRE_OFFSET(tagDdzBid, cbNextPhase, 7);
WIRE_OFFSET(tagDdzBid, cbFlags, 8);

struct tagDdzGameStart {
  WORD wBanker;
  BYTE cbBankLevel;
  BYTE cbZero1;
  WORD wFirstPlayer;
  BYTE cbBankerShown;
  BYTE cbShown[DDZ_CHAIRS];
  BYTE cbBackCards[DDZ_BACK_CARDS];
  BYTE cbZero2;
};
static_assert(sizeof(tagDdzGameStart) == 14);
WIRE_OFFSET(tagDdzGameStart, wFirstPlayer, 4);
WIRE_OFFSET(tagDdzGameStart, cbBankerShown, 6);
WIRE_OFFSET(tagDdzGameStart, cbShown, 7);
WIRE_OFFSET(tagDdzGameStart, cbBackCards, 10);

// Followed by cbCount cards.
struct tagDdzPlayHead {
  BYTE cbCount;
  BYTE cbZero;
  WORD wCurrentPlayer;  // next to act; equal to the playing chair: nobody beats it
  WORD wPlayChair;
};
static_assert(sizeof(tagDdzPlayHead) == 6);
WIRE_OFFSET(tagDdzPlayHead, wCurrentPlayer, 2);
WIRE_OFFSET(tagDdzPlayHead, wPlayChair, 4);

struct tagDdzPass {
  BYTE cbTableCleared;
  BYTE cbZero;
  WORD wPassChair;
  WORD wCurrentPlayer;
};
static_assert(sizeof(tagDdzPass) == 6);
WIRE_OFFSET(tagDdzPass, wPassChair, 2);
WIRE_OFFSET(tagDdzPass, wCurrentPlayer, 4);

constexpr BYTE DDZ_END_CARDS_MAX = 57;
struct tagDdzGameEnd {
  LONG lTax;
  LONG lScores[DDZ_CHAIRS];
  BYTE cbCounts[DDZ_CHAIRS];
  BYTE cbCards[DDZ_END_CARDS_MAX];  // the chairs' remaining cards one after another
};
static_assert(sizeof(tagDdzGameEnd) == 76);
WIRE_OFFSET(tagDdzGameEnd, lScores, 4);
WIRE_OFFSET(tagDdzGameEnd, cbCounts, 16);
WIRE_OFFSET(tagDdzGameEnd, cbCards, 19);

struct tagDdzShowCards {
  WORD wChair;
  BYTE cbShown;
  BYTE cbZero;
};
static_assert(sizeof(tagDdzShowCards) == 4);

struct tagDdzSnatchResult {
  WORD wChair;
  BYTE cbAnswer;
  BYTE cbMultiple;
  BYTE cbPhase;
  BYTE cbZero;
};
static_assert(sizeof(tagDdzSnatchResult) == 6);
WIRE_OFFSET(tagDdzSnatchResult, cbPhase, 4);

struct tagDdzBackCards {
  BYTE cbDoubleAllowed;
  BYTE cbBackCards[DDZ_BACK_CARDS];
  WORD wBanker;
  BYTE cbBankLevel;
  BYTE cbZero;
};
static_assert(sizeof(tagDdzBackCards) == 8);
WIRE_OFFSET(tagDdzBackCards, wBanker, 4);
WIRE_OFFSET(tagDdzBackCards, cbBankLevel, 6);

struct tagDdzDoubleResult {
  WORD wChair;
  BYTE cbChoice;
  BYTE cbBankLevel;
};
static_assert(sizeof(tagDdzDoubleResult) == 4);

struct tagDdzSceneFree {
  LONG lBaseScore;
  BYTE cbShown[DDZ_CHAIRS];
  BYTE cbZero;
};
static_assert(sizeof(tagDdzSceneFree) == 8);

struct tagDdzSceneBidding {
  BYTE cbHighestBid;
  BYTE cbZero1[3];
  LONG lBaseScore;
  WORD wCurrentChair;
  BYTE cbAnswers[DDZ_CHAIRS];
  BYTE cbCards[DDZ_CHAIRS][DDZ_MAX_CARDS];
  BYTE cbTrustee[DDZ_CHAIRS];
  BYTE cbPhase;
  BYTE cbMultiple;
  BYTE cbShown[DDZ_CHAIRS];
  BYTE cbZero2[3];
};
static_assert(sizeof(tagDdzSceneBidding) == 84);
WIRE_OFFSET(tagDdzSceneBidding, lBaseScore, 4);
WIRE_OFFSET(tagDdzSceneBidding, wCurrentChair, 8);
WIRE_OFFSET(tagDdzSceneBidding, cbAnswers, 10);
WIRE_OFFSET(tagDdzSceneBidding, cbCards, 13);
WIRE_OFFSET(tagDdzSceneBidding, cbTrustee, 73);
WIRE_OFFSET(tagDdzSceneBidding, cbPhase, 76);
WIRE_OFFSET(tagDdzSceneBidding, cbMultiple, 77);
WIRE_OFFSET(tagDdzSceneBidding, cbShown, 78);

struct tagDdzSceneDoubling {
  WORD wBanker;
  BYTE cbZero1[2];
  LONG lBaseScore;
  BYTE cbBankLevel;
  BYTE cbBackCards[DDZ_BACK_CARDS];
  BYTE cbCards[DDZ_CHAIRS][DDZ_MAX_CARDS];
  BYTE cbCounts[DDZ_CHAIRS];
  BYTE cbTrustee[DDZ_CHAIRS];
  BYTE cbDoubleAllowed;
  BYTE cbDoubles[DDZ_CHAIRS];
  BYTE cbShown[DDZ_CHAIRS];
  BYTE cbZero2[3];
};
static_assert(sizeof(tagDdzSceneDoubling) == 88);
WIRE_OFFSET(tagDdzSceneDoubling, lBaseScore, 4);
WIRE_OFFSET(tagDdzSceneDoubling, cbBankLevel, 8);
WIRE_OFFSET(tagDdzSceneDoubling, cbBackCards, 9);
WIRE_OFFSET(tagDdzSceneDoubling, cbCards, 12);
WIRE_OFFSET(tagDdzSceneDoubling, cbCounts, 72);
WIRE_OFFSET(tagDdzSceneDoubling, cbTrustee, 75);
WIRE_OFFSET(tagDdzSceneDoubling, cbDoubleAllowed, 78);
WIRE_OFFSET(tagDdzSceneDoubling, cbDoubles, 79);
WIRE_OFFSET(tagDdzSceneDoubling, cbShown, 82);

struct tagDdzScenePlaying {
  WORD wBanker;
  WORD wBombMultiple;
  LONG lBaseScore;
  BYTE cbBankLevel;
  BYTE cbZero;
  WORD wTableChair;
  WORD wCurrentPlayer;
  BYTE cbBackCards[DDZ_BACK_CARDS];
  BYTE cbCards[DDZ_CHAIRS][DDZ_MAX_CARDS];
  BYTE cbCounts[DDZ_CHAIRS];
  BYTE cbTableCount;
  BYTE cbTableCards[DDZ_MAX_CARDS];
  BYTE cbTrustee[DDZ_CHAIRS];
  BYTE cbMultiple;
  BYTE cbShown[DDZ_CHAIRS];
};
static_assert(sizeof(tagDdzScenePlaying) == 108);
WIRE_OFFSET(tagDdzScenePlaying, lBaseScore, 4);
WIRE_OFFSET(tagDdzScenePlaying, cbBankLevel, 8);
WIRE_OFFSET(tagDdzScenePlaying, wTableChair, 10);
WIRE_OFFSET(tagDdzScenePlaying, wCurrentPlayer, 12);
WIRE_OFFSET(tagDdzScenePlaying, cbBackCards, 14);
WIRE_OFFSET(tagDdzScenePlaying, cbCards, 17);
WIRE_OFFSET(tagDdzScenePlaying, cbCounts, 77);
WIRE_OFFSET(tagDdzScenePlaying, cbTableCount, 80);
WIRE_OFFSET(tagDdzScenePlaying, cbTableCards, 81);
WIRE_OFFSET(tagDdzScenePlaying, cbTrustee, 101);
WIRE_OFFSET(tagDdzScenePlaying, cbMultiple, 104);
WIRE_OFFSET(tagDdzScenePlaying, cbShown, 105);

// Validation of received bodies: exact size, then every field against its range. Each copies
// the record out on success (the body need not be aligned). A play is returned as its head and
// its cards; the end's packed cards are unpacked per chair.
struct tagDdzPlayEvent {
  tagDdzPlayHead head;
  BYTE cbCards[DDZ_MAX_CARDS];
};
struct tagDdzEndEvent {
  tagDdzGameEnd record;
  BYTE cbCards[DDZ_CHAIRS][DDZ_MAX_CARDS];
};

bool CheckTrustee(const void* data, WORD size, tagDdzTrustee& out);
bool CheckDeal(const void* data, WORD size, tagDdzDeal& out);
bool CheckBid(const void* data, WORD size, tagDdzBid& out);
bool CheckGameStart(const void* data, WORD size, tagDdzGameStart& out);
bool CheckPlay(const void* data, WORD size, tagDdzPlayEvent& out);
bool CheckPass(const void* data, WORD size, tagDdzPass& out);
bool CheckGameEnd(const void* data, WORD size, tagDdzEndEvent& out);
bool CheckShowCards(const void* data, WORD size, tagDdzShowCards& out);
bool CheckSnatchResult(const void* data, WORD size, tagDdzSnatchResult& out);
bool CheckBackCards(const void* data, WORD size, tagDdzBackCards& out);
bool CheckDoubleResult(const void* data, WORD size, tagDdzDoubleResult& out);
bool CheckSceneFree(const void* data, WORD size, tagDdzSceneFree& out);
bool CheckSceneBidding(const void* data, WORD size, tagDdzSceneBidding& out);
bool CheckSceneDoubling(const void* data, WORD size, tagDdzSceneDoubling& out);
bool CheckScenePlaying(const void* data, WORD size, tagDdzScenePlaying& out);

}  // namespace dove
