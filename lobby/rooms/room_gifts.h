// Gifts, props and the bugle in a room: the records of the property group (main 102) the room
// acts on besides giving them to its game client, the texts of the eleven gifts, the charm each
// gift is worth, and the chat line a gift or a bugle makes. The prop bar and the bugle dialog of
// the room page send the same records to the server.
#pragma once

#include <string>
#include <vector>

#include "wire/types.h"
#include "wire/user_records.h"

enum : WORD {
  RS_FLOWER_TABLE = 500,
  RS_GIFT_SENT = 501,
  RS_PROP_HOLDINGS = 552,
  RS_PROP_TABLE = 553,
  RS_BUGLE_LINE = 554,
};

constexpr WORD RS_GIFT_COUNT = 11;
constexpr BYTE RS_GIFT_KIND = 2;
constexpr WORD RS_GIFT_COUNT_MAX = 999;  // what one giving may hold

struct tagFlowerInfo {
  DWORD dwIndex;
  DWORD dwUnread1;
  DWORD dwUnread2;
  LONG lCharm;
  DWORD dwUnread3;
};
static_assert(sizeof(tagFlowerInfo) == 20);
WIRE_OFFSET(tagFlowerInfo, lCharm, 12);

struct tagPropertyInfo {
  DWORD dwIndex;
  BYTE cbUnread[84];
};
static_assert(sizeof(tagPropertyInfo) == 88);

struct tagGiftSent {
  BYTE cbKind;  // RS_GIFT_KIND
  BYTE cbFiller[3];
  DWORD dwSenderID;
  DWORD dwReceiverID;
  WORD wGiftIndex;
  WORD wCount;
};
static_assert(sizeof(tagGiftSent) == 16);
WIRE_OFFSET(tagGiftSent, dwSenderID, 4);
WIRE_OFFSET(tagGiftSent, dwReceiverID, 8);
WIRE_OFFSET(tagGiftSent, wGiftIndex, 12);
WIRE_OFFSET(tagGiftSent, wCount, 14);

struct tagBugleLine {
  BYTE cbUnread;
  char szSender[35];
  COLORREF crColor;
  char szText[120];
};
static_assert(sizeof(tagBugleLine) == 160);
WIRE_OFFSET(tagBugleLine, szSender, 1);
WIRE_OFFSET(tagBugleLine, crColor, 36);
WIRE_OFFSET(tagBugleLine, szText, 40);

struct tagPropHoldings {
  DWORD dwCount[USER_PROP_SLOTS];
};
static_assert(sizeof(tagPropHoldings) == 52);

struct tagGiftText {
  const char* verb;
  const char* item;
  const char* congratulation;
  const char* unit;
  const char* charmLine;  // one %ld: the charm points
};
// Null for an index of RS_GIFT_COUNT or more.
const tagGiftText* GiftText(WORD index);
// The gift's short name for a button (the item without its blanks and "1<unit>").
std::string GiftShortName(WORD index);

// Pictures of the skin the chat shows: the bugle's, then one per gift index.
constexpr int ROOM_PICTURE_BUGLE = 0;
constexpr int RoomGiftPicture(WORD index) { return 1 + index; }

// One piece of a chat line: a text in a colour or a picture; the last piece ends the line.
struct tagChatPiece {
  std::string text;
  COLORREF color;
  int picture;  // -1: a text
};

// The gift line: "[sender]" verb "[receiver]" item, the picture, the count, unit and
// congratulation, and the charm line with |charm| x count. Empty for an index out of range.
std::vector<tagChatPiece> GiftLine(const char* sender, const char* receiver, WORD index, WORD count, LONG charm);

// The charm each gift index is worth, as the room's gift table says (the last record of an
// index holds). Indexes out of the gift range are kept nowhere.
class CGiftCharms {
 public:
  void Clear();
  // Takes a whole gift table; false (nothing kept) when the body is not whole records.
  bool TakeTable(const BYTE* body, WORD size);
  LONG CharmOf(WORD index) const { return index < RS_GIFT_COUNT ? charm_[index] : 0; }

 private:
  LONG charm_[RS_GIFT_COUNT] = {};
};

// A gift for the server: false when the count or index cannot be given.
bool BuildGiftSent(DWORD sender, DWORD receiver, WORD index, WORD count, tagGiftSent* out);
// A bugle line for the server: the sender name and the text cut on whole characters; false for
// an empty text or one the chat would refuse.
bool BuildBugleLine(const char* sender, COLORREF color, const char* text, tagBugleLine* out);
// The received line's sender and text, each ended within its field.
void ReadBugleLine(const tagBugleLine& line, std::string* sender, std::string* text);
