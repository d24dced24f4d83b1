/*
 * Converts a user between its wire form and tagUserData, in both directions. Decoding copies the
 * fixed head, decides from the context whether the user is masked, walks the typed blocks and
 * hands over the finished record only at the end. Encoding fills the same head, then appends the
 * blocks of the chosen form. Both directions find text fields through one table, so a block type
 * means the same field and size limit either way.
 */
#include "common/arrival.h"

#include <cstring>

#include "common/gbk_field.h"
#include "wire/packet.h"

const char* const kHiddenUserName = "游戏用户";

namespace {

// Text fields by block type.
struct tagTextField {
  WORD type;
  std::size_t offset;
  std::size_t size;
};

#define USER_TEXT(type, field) {type, offsetof(tagUserData, field), sizeof(tagUserData::field)}
// The order here is also the order in which the server form's text blocks are written.
const tagTextField kTextFields[] = {
    USER_TEXT(wire::BLOCK_NAME, szUserName),
    USER_TEXT(wire::BLOCK_MOTTO, szMotto),
    USER_TEXT(wire::BLOCK_REMARK, szRemark),
    USER_TEXT(wire::BLOCK_CLUB_NAME, szClubName),
    USER_TEXT(wire::BLOCK_FRIEND_AIM, szFriendAim),
    USER_TEXT(wire::BLOCK_MARRIAGE, szMarriage),
    USER_TEXT(wire::BLOCK_FAV_FOOD, szFavFood),
    USER_TEXT(wire::BLOCK_FAV_PLACE, szFavPlace),
    USER_TEXT(wire::BLOCK_HOBBIES, szHobbies),
    USER_TEXT(wire::BLOCK_OTHER_CONTACT, szOtherContact),
    USER_TEXT(wire::BLOCK_PROVINCE, szProvince),
    USER_TEXT(wire::BLOCK_CITY, szCity),
    USER_TEXT(wire::BLOCK_MOBILE, szMobile),
    USER_TEXT(wire::BLOCK_NICKNAME, szNickname),
};
#undef USER_TEXT

const tagTextField* FindTextField(WORD type) {
  for (const tagTextField& f : kTextFields)
    if (f.type == type) return &f;
  return nullptr;
}

// Compares the numeric values of the block constants, not table positions, so a constant added
// between the two bounds counts as personal too.
bool IsPersonal(WORD type) { return type >= wire::BLOCK_FRIEND_AIM && type <= wire::BLOCK_NICKNAME; }

char* FieldOf(tagUserData* user, const tagTextField& f) { return reinterpret_cast<char*>(user) + f.offset; }
const char* FieldOf(const tagUserData& user, const tagTextField& f) {
  return reinterpret_cast<const char*>(&user) + f.offset;
}

}  // namespace

bool DecodeArrival(const void* body, WORD size, enArrivalForm form, tagArrivalContext* context, tagUserData* user) {
  if (body == nullptr || size < ARRIVAL_HEAD_SIZE) return false;
  const BYTE* bytes = static_cast<const BYTE*>(body);
  tagArrivalHead head;
  std::memcpy(&head, bytes, sizeof(head));
  if (head.cbState > PLAYER_DROPPED) return false;

  // The own user is never masked. If that user arrives with level 2 or more, the cleared flag goes
  // back into the context, so later arrivals are shown in full; records decoded earlier stay
  // masked.
  const bool own = head.dwAccountNo == context->dwOwnUserID;
  bool hide = context->bHideUserInfo;
  if (own && head.cbAdminLevel > 1) hide = false;
  const bool hidden = hide && !own;

  // Zeroed first, because a masked user keeps zero in everything assigned under !hidden; account,
  // restriction and admin bits, table, seat and state are still passed on.
  tagUserData record{};
  record.dwAccountNo = head.dwAccountNo;
  record.dwRestrictBits = head.dwRestrictBits;
  record.dwAdminBits = head.dwAdminBits;
  record.wTableNo = head.wTableNo;
  record.wSeatNo = head.wSeatNo;
  record.cbState = head.cbState;
  if (!hidden) {
    record.wAvatar = head.wAvatar;
    record.dwPlayNo = head.dwPlayNo;
    record.dwAuxNumber = head.dwAuxNumber;
    record.lBonusValue = head.lBonusValue;
    record.cbSex = head.cbSex;
    record.cbVipLevel = head.cbVipLevel;
    record.cbAdminLevel = head.cbAdminLevel;
    ApplyScore(head.score, &record);
    record.dwAvatarStamp = head.dwAvatarStamp;
    if (form == enArrivalForm::Channel)
      std::memcpy(record.dwOwnedProps, head.dwOwnedProps, sizeof(record.dwOwnedProps));
    else
      record.dwAge = head.dwAge;
  }

  // The size check at the top keeps this subtraction from wrapping: a 300-byte body leaves 8 bytes
  // of blocks after the 292-byte head.
  wire::CPacketReader reader(bytes + ARRIVAL_HEAD_SIZE, WORD(size - ARRIVAL_HEAD_SIZE));
  for (;;) {
    wire::tagBlockHead block;
    const BYTE* data = reader.NextBlock(&block);
    if (block.type == wire::BLOCK_END) break;
    if (block.type == wire::BLOCK_RELATION) {
      if (form == enArrivalForm::Channel && !hidden && block.size == 1) record.cbRelation = data[0];
      continue;
    }
    const tagTextField* field = FindTextField(block.type);
    if (field == nullptr || block.size > field->size) continue;
    // The channel never carries the personal fields.
    if (form == enArrivalForm::Channel && IsPersonal(block.type)) continue;
    // The placeholder is written only when a name block arrives; without one a masked user's name
    // stays empty.
    if (hidden) {
      if (block.type == wire::BLOCK_NAME) gbk::CopyToField(record.szUserName, kHiddenUserName);
      continue;
    }
    wire::CopyTextBlock(FieldOf(&record, *field), field->size, data, block.size);
  }

  context->bHideUserInfo = hide;
  *user = record;
  return true;
}

WORD EncodeArrival(const tagUserData& user, enArrivalForm form, BYTE* out, WORD capacity) {
  if (out == nullptr || capacity < ARRIVAL_HEAD_SIZE) return 0;
  tagArrivalHead head;
  // Bytes that no assignment below fills go out as zero instead of leftover stack contents.
  std::memset(&head, 0, sizeof(head));
  head.wAvatar = user.wAvatar;
  head.dwAccountNo = user.dwAccountNo;
  head.dwPlayNo = user.dwPlayNo;
  head.dwAuxNumber = user.dwAuxNumber;
  head.dwRestrictBits = user.dwRestrictBits;
  head.lBonusValue = user.lBonusValue;
  head.dwAdminBits = user.dwAdminBits;
  head.cbSex = user.cbSex;
  head.cbVipLevel = user.cbVipLevel;
  head.cbAdminLevel = user.cbAdminLevel;
  head.wTableNo = user.wTableNo;
  head.wSeatNo = user.wSeatNo;
  head.cbState = user.cbState;
  head.score = ScoreOf(user);
  head.dwAvatarStamp = user.dwAvatarStamp;
  if (form == enArrivalForm::Channel)
    std::memcpy(head.dwOwnedProps, user.dwOwnedProps, sizeof(head.dwOwnedProps));
  else
    head.dwAge = user.dwAge;
  std::memcpy(out, &head, sizeof(head));

  wire::CPacketBuilder builder(out + ARRIVAL_HEAD_SIZE, WORD(capacity - ARRIVAL_HEAD_SIZE));
  // A field without its NUL inside is cut to the field, never read past it.
  auto addText = [&](WORD type) {
    // The result is used without a null test, so addText may be given only types listed in
    // kTextFields.
    const tagTextField* f = FindTextField(type);
    const char* text = FieldOf(user, *f);
    // Stops at size - 1 at the latest: a 32-byte field without a NUL gives n = 31 and a 32-byte
    // block, still within the limit DecodeArrival accepts. An empty field gives a one-byte block
    // holding just the NUL.
    std::size_t n = 0;
    while (n + 1 < f->size && text[n] != '\0') ++n;
    char copy[64];
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    builder.AddBlock(copy, WORD(n + 1), type);
  };
  if (form == enArrivalForm::Channel) {
    addText(wire::BLOCK_NAME);
    builder.AddBlock(&user.cbRelation, 1, wire::BLOCK_RELATION);
    addText(wire::BLOCK_MOTTO);
    addText(wire::BLOCK_REMARK);
    addText(wire::BLOCK_CLUB_NAME);
  } else {
    for (const tagTextField& f : kTextFields) addText(f.type);
  }
  return WORD(ARRIVAL_HEAD_SIZE + builder.Used());
}
