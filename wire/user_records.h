// The user record kept for every user of a room, the status byte shared with the room server and
// the game clients, and the arrival head of a user (room server and channel alike).
#pragma once

#include <cstddef>

#include "wire/types.h"

// The status byte.
enum enPlayerState : BYTE {
  PLAYER_GONE = 0,       // left the room: the item is removed
  PLAYER_IN_ROOM = 1,    // in the room, no chair
  PLAYER_SEATED = 2,     // in a chair of a table that is not playing
  PLAYER_READY = 3,      // seated and ready
  PLAYER_WATCHING = 4,   // looking on; never placed in a chair
  PLAYER_PLAYING = 5,    // playing
  PLAYER_DROPPED = 6,    // link lost during a game; kept in the chair
};

constexpr WORD INVALID_TABLE = 0xFFFF;
constexpr WORD INVALID_CHAIR = 0xFFFF;

// Relation of a user to the own user (lobby-local).
enum : BYTE { RELATION_NONE = 0, RELATION_FRIEND = 1, RELATION_DETESTED = 2 };

constexpr int USER_PROP_SLOTS = 13;

struct tagScoreBlock {
  LONG lPoints;
  LONG lPointsAux1;
  LONG lPointsAux2;
  LONG lWins;
  LONG lLosses;
  LONG lDraws;
  LONG lEscapes;
  LONG lExp;
};
static_assert(sizeof(tagScoreBlock) == 32);
WIRE_OFFSET(tagScoreBlock, lWins, 12);
WIRE_OFFSET(tagScoreBlock, lExp, 28);

struct tagUserStatus {
  WORD wTableNo;
  WORD wSeatNo;
  BYTE cbState;
};

struct tagUserData {
  WORD wAvatar;
  DWORD dwAvatarStamp;  // custom face version, 0 = none
  DWORD dwAccountNo;    // user id, the roster's key
  DWORD dwAuxNumber;
  DWORD dwPlayNo;       // game number
  DWORD dwRestrictBits;
  LONG lBonusValue;
  DWORD dwAdminBits;
  char szUserName[32];
  char szClubName[32];
  char szMotto[32];
  BYTE cbSex;
  BYTE cbVipLevel;
  BYTE cbAdminLevel;
  LONG lPointsAux2;
  LONG lPointsAux1;
  LONG lPoints;
  LONG lWins;
  LONG lLosses;
  LONG lDraws;
  LONG lEscapes;
  LONG lExp;
  WORD wTableNo;
  WORD wSeatNo;
  BYTE cbState;
  BYTE cbRelation;
  DWORD dwOwnedProps[USER_PROP_SLOTS];
  // Personal fields: shown in the user menu only, never sent to a game client.
  char szFriendAim[9];
  char szMarriage[9];
  char szFavFood[13];
  char szFavPlace[19];
  char szHobbies[21];
  DWORD dwAge;
  char szOtherContact[12];
  char szMobile[12];
  char szProvince[32];
  char szCity[32];
  char szNickname[32];
  char szRemark[50];
};
// Not on the wire, but handed to the game clients: the same layout in every build.
static_assert(sizeof(tagUserData) == 472);
WIRE_OFFSET(tagUserData, dwAvatarStamp, 4);
WIRE_OFFSET(tagUserData, szUserName, 32);
WIRE_OFFSET(tagUserData, cbSex, 128);
WIRE_OFFSET(tagUserData, lPointsAux2, 132);
WIRE_OFFSET(tagUserData, wTableNo, 164);
WIRE_OFFSET(tagUserData, cbState, 168);
WIRE_OFFSET(tagUserData, dwOwnedProps, 172);
WIRE_OFFSET(tagUserData, dwAge, 296);
WIRE_OFFSET(tagUserData, szRemark, 420);

// The score block's values into a user record and back: the one place they are copied.
inline void ApplyScore(const tagScoreBlock& score, tagUserData* user) {
  user->lPoints = score.lPoints;
  user->lPointsAux1 = score.lPointsAux1;
  user->lPointsAux2 = score.lPointsAux2;
  user->lWins = score.lWins;
  user->lLosses = score.lLosses;
  user->lDraws = score.lDraws;
  user->lEscapes = score.lEscapes;
  user->lExp = score.lExp;
}
inline tagScoreBlock ScoreOf(const tagUserData& user) {
  return {user.lPoints, user.lPointsAux1, user.lPointsAux2, user.lWins,
          user.lLosses, user.lDraws,      user.lEscapes,     user.lExp};
}

// A fresh record: all zero, no table, no chair.
inline tagUserData EmptyUserData() {
  tagUserData user{};
  user.wTableNo = INVALID_TABLE;
  user.wSeatNo = INVALID_CHAIR;
  return user;
}

// Head of a user's arrival (room server user-come message and the channel's roster message);
// typed blocks follow it.
struct tagArrivalHead {
  WORD wAvatar;
  WORD wFiller1;
  DWORD dwAccountNo;
  DWORD dwPlayNo;
  DWORD dwAuxNumber;
  DWORD dwRestrictBits;
  LONG lBonusValue;
  DWORD dwAdminBits;
  BYTE cbSex;
  BYTE cbVipLevel;
  BYTE cbAdminLevel;
  BYTE cbFiller2;
  WORD wTableNo;
  WORD wSeatNo;
  BYTE cbState;
  BYTE cbFiller3[3];
  tagScoreBlock score;
  DWORD dwAvatarStamp;
  DWORD dwOwnedProps[USER_PROP_SLOTS];  // channel form only
  DWORD dwAge;                          // server form only
  BYTE cbZero[160];
};
static_assert(sizeof(tagArrivalHead) == 292);
WIRE_OFFSET(tagArrivalHead, dwAccountNo, 4);
WIRE_OFFSET(tagArrivalHead, dwPlayNo, 8);
WIRE_OFFSET(tagArrivalHead, dwAuxNumber, 12);
WIRE_OFFSET(tagArrivalHead, dwRestrictBits, 16);
WIRE_OFFSET(tagArrivalHead, lBonusValue, 20);
WIRE_OFFSET(tagArrivalHead, dwAdminBits, 24);
WIRE_OFFSET(tagArrivalHead, cbSex, 28);
WIRE_OFFSET(tagArrivalHead, cbAdminLevel, 30);
WIRE_OFFSET(tagArrivalHead, wTableNo, 32);
WIRE_OFFSET(tagArrivalHead, wSeatNo, 34);
WIRE_OFFSET(tagArrivalHead, cbState, 36);
WIRE_OFFSET(tagArrivalHead, score, 40);
WIRE_OFFSET(tagArrivalHead, dwAvatarStamp, 72);
WIRE_OFFSET(tagArrivalHead, dwOwnedProps, 76);
WIRE_OFFSET(tagArrivalHead, dwAge, 128);
WIRE_OFFSET(tagArrivalHead, cbZero, 132);

constexpr WORD ARRIVAL_HEAD_SIZE = sizeof(tagArrivalHead);

// Room for the blocks behind the head in the channel's roster message.
constexpr WORD ARRIVAL_CHANNEL_BLOCKS = 4096 - ARRIVAL_HEAD_SIZE;
static_assert(ARRIVAL_CHANNEL_BLOCKS == 3804);
