// The Shengji game messages of Halvista and RaVedor: the requests the client sends (game main
// code 100), the server's events and the scene records of a table in progress. Little-endian,
// natural alignment, filler zero. Halvista's messages are a superset of RaVedor's; the two part
// only in the play start, the calling scene and the Halvista-only subs.
// Every event and scene is outside input: each Decode function takes a body of any size and
// accepts it only when its size is exact and every chair, count and card fits.
#pragma once

#include "cards/shengji/rules/game_rules.h"
#include "wire/types.h"

namespace shengji {

constexpr WORD SHJ_CHAIRS = 4;
constexpr WORD SHJ_NO_CHAIR = 0xFFFF;
constexpr BYTE SHJ_MAX_DECKS = 2;
constexpr BYTE SHJ_BOTTOM_MAX = 8;
constexpr BYTE SHJ_POINT_MAX = 24;
constexpr int SHJ_REASON_SIZE = 128;

constexpr BYTE SHJ_STATUS_FREE = 0;
constexpr BYTE SHJ_STATUS_CALLING = 101;
constexpr BYTE SHJ_STATUS_BURYING = 102;
constexpr BYTE SHJ_STATUS_PLAYING = 103;

// Client requests.
constexpr WORD SHJ_REQ_CALL = 1;
constexpr WORD SHJ_REQ_CALL_PASS = 2;
constexpr WORD SHJ_REQ_BURY_BOTTOM = 3;
constexpr WORD SHJ_REQ_PLAY = 4;
constexpr WORD SHJ_REQ_TRUSTEE = 5;
constexpr WORD SHJ_REQ_LEAVE = 6;
constexpr WORD SHJ_REQ_LEAVE_REPLY = 7;
constexpr WORD SHJ_REQ_COUNTER_CALL = 8;       // Halvista
constexpr WORD SHJ_REQ_POST_BOTTOM_CALL = 9;   // Halvista

// Server events.
constexpr WORD SHJ_EVT_GAME_START = 100;
constexpr WORD SHJ_EVT_DEAL = 101;
constexpr WORD SHJ_EVT_CALL = 102;
constexpr WORD SHJ_EVT_BOTTOM = 103;
constexpr WORD SHJ_EVT_PLAY_START = 104;
constexpr WORD SHJ_EVT_PLAY = 105;
constexpr WORD SHJ_EVT_THROW_RESULT = 106;
constexpr WORD SHJ_EVT_TRICK_END = 107;
constexpr WORD SHJ_EVT_GAME_END = 108;
constexpr WORD SHJ_EVT_TRUSTEE = 109;
constexpr WORD SHJ_EVT_LEAVE_REQUEST = 110;
constexpr WORD SHJ_EVT_LAST_TRICK = 111;
constexpr WORD SHJ_EVT_COUNTER_CHANCE = 112;  // Halvista
constexpr WORD SHJ_EVT_TRUMP_FIXED = 113;     // Halvista
constexpr WORD SHJ_EVT_COUNTER_CALL = 114;    // Halvista
constexpr WORD SHJ_EVT_BOTTOM_BURIED = 115;   // Halvista

// ---- requests ----

struct tagShjCallCard {
  BYTE cbCard;  // a joker for a joker call, else a trump-rank card of the called suit
  BYTE cbCopies;
};
static_assert(sizeof(tagShjCallCard) == 2);

struct tagShjBuryBottom {
  BYTE cbCount;
  BYTE cbCards[SHJ_BOTTOM_MAX];
};
static_assert(sizeof(tagShjBuryBottom) == 9);

// Sent as count + 1 bytes.
struct tagShjPlayReq {
  BYTE cbCount;
  BYTE cbCards[SHJ_MAX_CARDS];
};
static_assert(sizeof(tagShjPlayReq) == 36);

struct tagShjLeaveReq {
  char szReason[SHJ_REASON_SIZE];  // zero-filled
};
static_assert(sizeof(tagShjLeaveReq) == 128);

struct tagShjLeaveReply {
  WORD wChair;  // the chair that asked
  BYTE cbAgree;
  BYTE cbZero;
};
static_assert(sizeof(tagShjLeaveReply) == 4);
WIRE_OFFSET(tagShjLeaveReply, cbAgree, 2);

// ---- events ----

struct tagShjGameStart {
  WORD wBanker;  // none while not yet known
  BYTE cbDeckCount;
  BYTE cbTrumpRank;
  BYTE cbTeamRanks[2];
};
static_assert(sizeof(tagShjGameStart) == 6);
WIRE_OFFSET(tagShjGameStart, cbDeckCount, 2);
WIRE_OFFSET(tagShjGameStart, cbTeamRanks, 4);

struct tagShjCall {
  BYTE cbCard;
  BYTE cbCopies;
  WORD wChair;
};
static_assert(sizeof(tagShjCall) == 4);
WIRE_OFFSET(tagShjCall, wChair, 2);

struct tagShjBottom {
  BYTE cbTrumpSuit;
  BYTE cbZero1;
  WORD wBanker;
  WORD wCurrent;  // the chair that buries
  BYTE cbCount;
  BYTE cbCards[SHJ_BOTTOM_MAX];  // real cards for the burying chair only
  BYTE cbZero2;
};
static_assert(sizeof(tagShjBottom) == 16);
WIRE_OFFSET(tagShjBottom, wBanker, 2);
WIRE_OFFSET(tagShjBottom, wCurrent, 4);
WIRE_OFFSET(tagShjBottom, cbCount, 6);
WIRE_OFFSET(tagShjBottom, cbCards, 7);

// RaVedor's play start carries the buried bottom; Halvista's is the WORD current alone.
struct tagShjPlayStartPlain {
  WORD wCurrent;
  BYTE cbBottomCount;
  BYTE cbBottom[SHJ_BOTTOM_MAX];  // or zeros
  BYTE cbZero;
};
static_assert(sizeof(tagShjPlayStartPlain) == 12);
WIRE_OFFSET(tagShjPlayStartPlain, cbBottomCount, 2);
WIRE_OFFSET(tagShjPlayStartPlain, cbBottom, 3);

// Followed by cbCount cards and one filler byte.
struct tagShjPlayHead {
  BYTE cbCount;
  BYTE cbZero;
  WORD wChair;
  WORD wCurrent;  // next to play, none when the trick is full
};
static_assert(sizeof(tagShjPlayHead) == 6);
WIRE_OFFSET(tagShjPlayHead, wChair, 2);
WIRE_OFFSET(tagShjPlayHead, wCurrent, 4);

// Followed by the n cards led, then the m cards that stand.
struct tagShjThrowHead {
  WORD wThrower;
  WORD wCurrent;
  BYTE cbTried;
  BYTE cbStanding;
};
static_assert(sizeof(tagShjThrowHead) == 6);
WIRE_OFFSET(tagShjThrowHead, cbTried, 4);

struct tagShjTrickEnd {
  WORD wWinner;
  WORD wNext;  // leads the next trick
};
static_assert(sizeof(tagShjTrickEnd) == 4);

struct tagShjGameEnd {
  LONG lScores[SHJ_CHAIRS];
  WORD wGamePoints;
  WORD wBottomMultiple;
  WORD wBottomPoints;
  BYTE cbBottomCount;
  BYTE cbBottom[SHJ_BOTTOM_MAX];
  BYTE cbZero;
};
static_assert(sizeof(tagShjGameEnd) == 32);
WIRE_OFFSET(tagShjGameEnd, wGamePoints, 16);
WIRE_OFFSET(tagShjGameEnd, wBottomMultiple, 18);
WIRE_OFFSET(tagShjGameEnd, wBottomPoints, 20);
WIRE_OFFSET(tagShjGameEnd, cbBottomCount, 22);
WIRE_OFFSET(tagShjGameEnd, cbBottom, 23);

struct tagShjTrustee {
  WORD wChair;
  BYTE cbOn;
  BYTE cbZero;
};
static_assert(sizeof(tagShjTrustee) == 4);

struct tagShjLeaveRequest {
  WORD wChair;
  char szReason[SHJ_REASON_SIZE];  // may arrive without its terminating zero
};
static_assert(sizeof(tagShjLeaveRequest) == 130);
WIRE_OFFSET(tagShjLeaveRequest, szReason, 2);

// Followed by 4 x cbCount cards, chair 0's first.
struct tagShjLastTrickHead {
  BYTE cbCount;
  BYTE cbZero;
  WORD wPlayedChair;  // whose own hand is already empty
  WORD wWinner;
};
static_assert(sizeof(tagShjLastTrickHead) == 6);
WIRE_OFFSET(tagShjLastTrickHead, wPlayedChair, 2);
WIRE_OFFSET(tagShjLastTrickHead, wWinner, 4);

struct tagShjTrumpFixed {
  WORD wCaller;
  BYTE cbCard;  // its suit nibble is the trump suit
  BYTE cbCopies;
  WORD wBanker;
  BYTE cbTrumpRank;
  BYTE cbTeamRanks[2];
  BYTE cbBottomSlot;  // 1..8: the card was turned up from the bottom there; 0 not
};
static_assert(sizeof(tagShjTrumpFixed) == 10);
WIRE_OFFSET(tagShjTrumpFixed, cbCard, 2);
WIRE_OFFSET(tagShjTrumpFixed, wBanker, 4);
WIRE_OFFSET(tagShjTrumpFixed, cbTrumpRank, 6);
WIRE_OFFSET(tagShjTrumpFixed, cbTeamRanks, 7);
WIRE_OFFSET(tagShjTrumpFixed, cbBottomSlot, 9);

struct tagShjCounterCall {
  WORD wChair;
  BYTE cbCard;
  BYTE cbCopies;
};
static_assert(sizeof(tagShjCounterCall) == 4);

struct tagShjBottomBuried {
  BYTE cbCount;
  BYTE cbCards[SHJ_BOTTOM_MAX];
};
static_assert(sizeof(tagShjBottomBuried) == 9);

// ---- scenes ----

struct tagShjSceneFree {
  BYTE cbUnused[4];
  BYTE cbTrustee[SHJ_CHAIRS];
};
static_assert(sizeof(tagShjSceneFree) == 8);

// Halvista's calling scene; RaVedor's (52 bytes) has the same first 48 bytes and then the
// trustee flags. Decoding gives both as this record, RaVedor's with the counter phase closed.
struct tagShjSceneCalling {
  WORD wBanker;
  BYTE cbDeckCount;
  BYTE cbTrumpRank;
  BYTE cbTeamRanks[2];
  BYTE cbHandCount;
  BYTE cbHand[SHJ_MAX_CARDS];
  BYTE cbDealt;  // 1 when dealing has finished
  BYTE cbCalledCard;
  BYTE cbCopies;
  BYTE cbZero1;
  WORD wCaller;
  BYTE cbCounterOpen;
  BYTE cbZero2;
  WORD wCounterChair;
  BYTE cbTrustee[SHJ_CHAIRS];
};
static_assert(sizeof(tagShjSceneCalling) == 56);
WIRE_OFFSET(tagShjSceneCalling, cbHandCount, 6);
WIRE_OFFSET(tagShjSceneCalling, cbHand, 7);
WIRE_OFFSET(tagShjSceneCalling, cbDealt, 42);
WIRE_OFFSET(tagShjSceneCalling, cbCalledCard, 43);
WIRE_OFFSET(tagShjSceneCalling, cbCopies, 44);
WIRE_OFFSET(tagShjSceneCalling, wCaller, 46);
WIRE_OFFSET(tagShjSceneCalling, cbCounterOpen, 48);
WIRE_OFFSET(tagShjSceneCalling, wCounterChair, 50);
WIRE_OFFSET(tagShjSceneCalling, cbTrustee, 52);
constexpr WORD SHJ_SCENE_CALLING_PLAIN_SIZE = 52;
constexpr WORD SHJ_SCENE_CALLING_PLAIN_TRUSTEE = 48;

struct tagShjSceneBurying {
  BYTE cbDeckCount;
  BYTE cbTrumpRank;
  BYTE cbTrumpSuit;
  BYTE cbTeamRanks[2];
  BYTE cbCalledCard;
  BYTE cbCopies;
  BYTE cbZero;
  WORD wCaller;
  WORD wBanker;
  WORD wCurrent;  // the burying chair
  BYTE cbHandCount;
  BYTE cbHand[SHJ_MAX_CARDS];
  BYTE cbBottomCount;
  BYTE cbBottom[SHJ_BOTTOM_MAX];
  BYTE cbTrustee[SHJ_CHAIRS];
  BYTE cbPostBottomOpen;  // Halvista; RaVedor does not read it
};
static_assert(sizeof(tagShjSceneBurying) == 64);
WIRE_OFFSET(tagShjSceneBurying, cbCalledCard, 5);
WIRE_OFFSET(tagShjSceneBurying, wCaller, 8);
WIRE_OFFSET(tagShjSceneBurying, wBanker, 10);
WIRE_OFFSET(tagShjSceneBurying, wCurrent, 12);
WIRE_OFFSET(tagShjSceneBurying, cbHandCount, 14);
WIRE_OFFSET(tagShjSceneBurying, cbHand, 15);
WIRE_OFFSET(tagShjSceneBurying, cbBottomCount, 50);
WIRE_OFFSET(tagShjSceneBurying, cbBottom, 51);
WIRE_OFFSET(tagShjSceneBurying, cbTrustee, 59);
WIRE_OFFSET(tagShjSceneBurying, cbPostBottomOpen, 63);

struct tagShjScenePlaying {
  BYTE cbDeckCount;
  BYTE cbTrumpRank;
  BYTE cbTrumpSuit;
  BYTE cbTeamRanks[2];
  BYTE cbZero;
  WORD wBanker;
  WORD wCurrent;
  WORD wLeader;  // leader of the current trick
  BYTE cbCalledCard;
  BYTE cbCopies;
  WORD wCaller;
  BYTE cbHandCount;
  BYTE cbHand[SHJ_MAX_CARDS];
  BYTE cbBottomCount;
  BYTE cbBottom[SHJ_BOTTOM_MAX];
  BYTE cbTrickCounts[SHJ_CHAIRS];
  BYTE cbTrickCards[SHJ_CHAIRS][SHJ_MAX_CARDS];
  BYTE cbLastCards[SHJ_CHAIRS][SHJ_MAX_CARDS];
  BYTE cbLastCounts[SHJ_CHAIRS];
  BYTE cbPointCount;
  BYTE cbPoints[SHJ_POINT_MAX];  // taken by the team against the banker
  BYTE cbTrustee[SHJ_CHAIRS];
};
static_assert(sizeof(tagShjScenePlaying) == 378);
WIRE_OFFSET(tagShjScenePlaying, wBanker, 6);
WIRE_OFFSET(tagShjScenePlaying, wCurrent, 8);
WIRE_OFFSET(tagShjScenePlaying, wLeader, 10);
WIRE_OFFSET(tagShjScenePlaying, cbCalledCard, 12);
WIRE_OFFSET(tagShjScenePlaying, wCaller, 14);
WIRE_OFFSET(tagShjScenePlaying, cbHandCount, 16);
WIRE_OFFSET(tagShjScenePlaying, cbHand, 17);
WIRE_OFFSET(tagShjScenePlaying, cbBottomCount, 52);
WIRE_OFFSET(tagShjScenePlaying, cbBottom, 53);
WIRE_OFFSET(tagShjScenePlaying, cbTrickCounts, 61);
WIRE_OFFSET(tagShjScenePlaying, cbTrickCards, 65);
WIRE_OFFSET(tagShjScenePlaying, cbLastCards, 205);
WIRE_OFFSET(tagShjScenePlaying, cbLastCounts, 345);
WIRE_OFFSET(tagShjScenePlaying, cbPointCount, 349);
WIRE_OFFSET(tagShjScenePlaying, cbPoints, 350);
WIRE_OFFSET(tagShjScenePlaying, cbTrustee, 374);

// ---- decoded events ----

struct tagShjDealEvent {
  BYTE cbCount;
  BYTE cbCards[SHJ_MAX_CARDS];
};

// Both editions' play start: Halvista's carries no bottom (count 0).
struct tagShjPlayStartEvent {
  WORD wCurrent;
  BYTE cbBottomCount;
  BYTE cbBottom[SHJ_BOTTOM_MAX];
};

struct tagShjPlayEvent {
  tagShjPlayHead head;
  BYTE cbCards[SHJ_MAX_CARDS];
};

struct tagShjThrowEvent {
  tagShjThrowHead head;
  BYTE cbTried[SHJ_MAX_CARDS];
  BYTE cbStanding[SHJ_MAX_CARDS];
};

struct tagShjLastTrickEvent {
  tagShjLastTrickHead head;
  BYTE cbCards[SHJ_CHAIRS][SHJ_MAX_CARDS];
};

struct tagShjLeaveRequestEvent {
  WORD wChair;
  char szReason[SHJ_REASON_SIZE + 1];  // always terminated
};

// Whether a sub is one of the edition's events.
bool IsEditionEvent(EShjEdition edition, WORD sub);
// The exact scene size of a status in an edition, 0 for a status that has no scene.
WORD SceneSize(EShjEdition edition, BYTE status);

bool DecodeGameStart(const void* data, WORD size, tagShjGameStart& out);
bool DecodeDeal(const void* data, WORD size, tagShjDealEvent& out);
bool DecodeCall(const void* data, WORD size, tagShjCall& out);
bool DecodeBottom(const void* data, WORD size, tagShjBottom& out);
bool DecodePlayStart(EShjEdition edition, const void* data, WORD size, tagShjPlayStartEvent& out);
bool DecodePlay(const void* data, WORD size, tagShjPlayEvent& out);
bool DecodeThrowResult(const void* data, WORD size, tagShjThrowEvent& out);
bool DecodeTrickEnd(const void* data, WORD size, tagShjTrickEnd& out);
bool DecodeGameEnd(const void* data, WORD size, tagShjGameEnd& out);
bool DecodeTrustee(const void* data, WORD size, tagShjTrustee& out);
bool DecodeLeaveRequest(const void* data, WORD size, tagShjLeaveRequestEvent& out);
bool DecodeLastTrick(const void* data, WORD size, tagShjLastTrickEvent& out);
bool DecodeCounterChance(const void* data, WORD size, WORD& chair);
bool DecodeTrumpFixed(const void* data, WORD size, tagShjTrumpFixed& out);
bool DecodeCounterCall(const void* data, WORD size, tagShjCounterCall& out);
bool DecodeBottomBuried(const void* data, WORD size, tagShjBottomBuried& out);

bool DecodeSceneFree(const void* data, WORD size, tagShjSceneFree& out);
bool DecodeSceneCalling(EShjEdition edition, const void* data, WORD size, tagShjSceneCalling& out);
bool DecodeSceneBurying(const void* data, WORD size, tagShjSceneBurying& out);
bool DecodeScenePlaying(const void* data, WORD size, tagShjScenePlaying& out);

}  // namespace shengji
