// Room administration: the master right bits, the request bodies of the management group
// (main 5) and what the four administration dialogs enable and check. The client only offers
// and sends; whether a right is granted is the server's to decide.
#pragma once

#include "lobby/rooms/room_records.h"
#include "wire/user_records.h"

// Master right bits (dwAdminBits of the own user).
enum : DWORD {
  MASTER_NO_PLAY = 0x0001,
  MASTER_NO_LOOK_ON = 0x0002,
  MASTER_NO_WHISPER = 0x0004,
  MASTER_NO_HALL_CHAT = 0x0008,
  MASTER_NO_GAME_CHAT = 0x0010,
  MASTER_BIND_GAME = 0x0800,
  MASTER_BIND_ACCOUNT = 0x1000,
};

// User right bits (dwRestrictBits of a user).
enum : DWORD {
  RIGHT_NO_PLAY = 0x01,
  RIGHT_NO_LOOK_ON = 0x02,
  RIGHT_NO_WHISPER = 0x04,
  RIGHT_NO_HALL_CHAT = 0x08,
  RIGHT_NO_GAME_CHAT = 0x10,
};

struct tagWarningSend {
  WORD wTextLen;  // with the NUL
  WORD wZero;
  DWORD dwTargetID;
  char szText[RS_CHAT_TEXT_MAX];
};
static_assert(sizeof(tagWarningSend) == 136);
WIRE_OFFSET(tagWarningSend, dwTargetID, 4);
WIRE_OFFSET(tagWarningSend, szText, 8);

struct tagSystemMessageSend {
  BYTE cbToGame;
  BYTE cbToRoom;
  WORD wTextLen;  // with the NUL
  char szText[RS_CHAT_TEXT_MAX];
};
static_assert(sizeof(tagSystemMessageSend) == 132);
WIRE_OFFSET(tagSystemMessageSend, wTextLen, 2);
WIRE_OFFSET(tagSystemMessageSend, szText, 4);

struct tagUserRightSet {
  DWORD dwTargetID;
  BYTE cbBindGame;
  BYTE cbBindAccount;
  BYTE cbNoHallChat;
  BYTE cbNoGameChat;
  BYTE cbNoPlay;
  BYTE cbNoWhisper;
  BYTE cbNoLookOn;
  BYTE cbZero;
};
static_assert(sizeof(tagUserRightSet) == 12);
WIRE_OFFSET(tagUserRightSet, cbBindGame, 4);
WIRE_OFFSET(tagUserRightSet, cbNoPlay, 8);
WIRE_OFFSET(tagUserRightSet, cbNoLookOn, 10);

struct tagRoomOption {
  BYTE cbOption;
  BYTE cbValue;
};
static_assert(sizeof(tagRoomOption) == 2);

// The check boxes of the user rights dialog.
struct tagRightBoxes {
  bool noPlay;
  bool noLookOn;
  bool noWhisper;
  bool noHallChat;
  bool noGameChat;
  bool bindGame;
  bool bindAccount;
  bool operator==(const tagRightBoxes&) const = default;
};
// The boxes the own master bits let the master change.
tagRightBoxes RightBoxesEnabled(DWORD masterBits);
// The boxes as the user's right bits stand (the two binding boxes start unchecked).
tagRightBoxes RightBoxesChecked(DWORD restrictBits);
// Whether the rights dialog may send at all.
bool MayChangeRights(DWORD masterBits);

// A box a master may not change keeps the user's current state, whatever the box shows.
tagUserRightSet BuildUserRightSet(DWORD target, const tagRightBoxes& checked, DWORD masterBits, DWORD restrictBits);
// The size to send (8 + the text with its NUL); 0 for an empty text. Cut to 127 bytes on a
// character.
WORD BuildWarningSend(DWORD target, const char* text, tagWarningSend* out);
// The size to send (4 + the text with its NUL); 0 for an empty text.
WORD BuildSystemMessageSend(bool toGame, bool toRoom, const char* text, tagSystemMessageSend* out);

// The room management dialog's buttons.
struct tagRoomOptionButton {
  WORD wButton;
  const char* text;
  BYTE cbOption;
  BYTE cbValue;
};
constexpr int RS_ROOM_OPTION_BUTTONS = 14;
const tagRoomOptionButton* RoomOptionButtons();
// Null for a button the dialog does not have.
const tagRoomOptionButton* FindRoomOptionButton(WORD button);

// What became of an administration request.
enum class enAdminSend { Sent, NoRight, TargetGone, EmptyText, NoType, NotServing };

// What the administration dialogs ask of the room. Every send checks the own master bit it needs
// (so nothing sure to be refused goes out) and the target, who may have left meanwhile.
struct IRoomAdminPort {
  virtual ~IRoomAdminPort() = default;
  virtual DWORD OwnMasterBits() const = 0;
  // The user's record as it stands; false when the user is not in the room.
  virtual bool FindRoomUser(DWORD userId, tagUserData* out) = 0;
  virtual enAdminSend SendWarning(DWORD target, const char* text) = 0;
  virtual enAdminSend SendSystemMessage(bool toGame, bool toRoom, const char* text) = 0;
  virtual enAdminSend SendUserRights(DWORD target, const tagRightBoxes& checked) = 0;
  virtual enAdminSend SendRoomOption(WORD button) = 0;
};

// Texts of the dialogs.
extern const char* const RS_TEXT_WARNING_EMPTY;
extern const char* const RS_TEXT_WARNING_GONE;
extern const char* const RS_TEXT_RIGHTS_GONE;
extern const char* const RS_TEXT_SYSTEM_EMPTY;
extern const char* const RS_TEXT_SYSTEM_NO_TYPE;
extern const char* const RS_TEXT_ADMIN_NO_RIGHT;
