/*
 * Builds and reads the gift and bugle records, turns a gift into the coloured pieces of its chat
 * line, and keeps what each gift is worth in charm. A received table goes through TakeTable into
 * CGiftCharms; its value for an index is then handed to GiftLine with the two names and the count.
 * Outgoing records are filled only after their checks pass, so a false result leaves the caller's
 * struct as it was. Nothing here sends or displays.
 */
#include "lobby/rooms/room_gifts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/gbk_field.h"
#include "lobby/rooms/seat_rules.h"

namespace {

constexpr COLORREF kNameColour = 0xFF0000;
constexpr COLORREF kGiftColour = 0xFF00FF;

const char* const kGive = " 深情地赠送 ";
const char* const kHappy = "，恭喜 ";
const char* const kSorry = "，抱歉 ";
// GiftLine fills the %ld of these two formats from a long; format and argument type must change
// together.
const char* const kMore = " 魅力值增加 %ld 点！";
const char* const kLess = " 魅力值减少 %ld 点！";

// The position in this table is the gift index on the wire, so entries must not be reordered. The
// first eight raise charm and the last three lower it; GiftLine prints a positive number, so the
// direction is told by the text alone.
const tagGiftText kGifts[RS_GIFT_COUNT] = {
    {kGive, " 掌声1次", kHappy, "次 ", kMore},         {kGive, " 香吻1个", kHappy, "个 ", kMore},
    {kGive, " 鲜花1朵", kHappy, "朵 ", kMore},         {kGive, " 啤酒1杯", kHappy, "杯 ", kMore},
    {kGive, " 香烟1包", kHappy, "包 ", kMore},         {kGive, " 钻戒1枚", kHappy, "枚 ", kMore},
    {kGive, " 轿车1辆", kHappy, "辆 ", kMore},         {kGive, " 别墅1座", kHappy, "座 ", kMore},
    {" 狠狠地砸了 ", " 臭蛋1个", kSorry, "个 ", kLess}, {" 狠狠地砸了 ", " 砖头1块", kSorry, "块 ", kLess},
    {" 狠狠地扔了 ", " 炸弹1枚", kSorry, "枚 ", kLess},
};

}  // namespace

const tagGiftText* GiftText(WORD index) { return index < RS_GIFT_COUNT ? &kGifts[index] : nullptr; }

std::string GiftShortName(WORD index) {
  const tagGiftText* gift = GiftText(index);
  if (gift == nullptr) return {};
  std::string item = gift->item;
  // " 掌声1次" -> "掌声": the blank before, the count and unit after.
  const std::size_t one = item.find('1');
  if (one != std::string::npos) item.resize(one);
  const std::size_t first = item.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : item.substr(first);
}

std::vector<tagChatPiece> GiftLine(const char* sender, const char* receiver, WORD index, WORD count, LONG charm) {
  const tagGiftText* gift = GiftText(index);
  if (gift == nullptr || sender == nullptr || receiver == nullptr) return {};
  std::vector<tagChatPiece> line;
  char text[256];
  std::snprintf(text, sizeof(text), "[%s]", sender);
  line.push_back({text, kNameColour, -1});
  line.push_back({gift->verb, kGiftColour, -1});
  std::snprintf(text, sizeof(text), "[%s]", receiver);
  line.push_back({text, kNameColour, -1});
  line.push_back({gift->item, kGiftColour, -1});
  // The picture is a piece of its own with no text; gift index 0 takes picture 1, because picture
  // 0 is the bugle's.
  line.push_back({std::string(), kGiftColour, RoomGiftPicture(index)});
  std::snprintf(text, sizeof(text), "，共%d%s%s[ %s ]", int(count), gift->unit, gift->congratulation, receiver);
  line.push_back({text, kGiftColour, -1});
  // Worked wide: a hostile charm times a count must not overflow.
  const long long magnitude = std::llabs((long long)charm) * (long long)count;
  // The clamp keeps the value within a 32-bit long. A charm of -50 given 3 times prints 150.
  const long points = magnitude > 0x7FFFFFFFLL ? 0x7FFFFFFFL : long(magnitude);
  std::snprintf(text, sizeof(text), gift->charmLine, points);
  line.push_back({text, kGiftColour, -1});
  return line;
}

void CGiftCharms::Clear() { std::memset(charm_, 0, sizeof(charm_)); }

bool CGiftCharms::TakeTable(const BYTE* body, WORD size) {
  // Checked before anything is stored, so a 50-byte body (two records and a half) leaves the
  // former charms untouched.
  if (body == nullptr || size == 0 || size % sizeof(tagFlowerInfo) != 0) return false;
  for (WORD at = 0; at < size; at = WORD(at + sizeof(tagFlowerInfo))) {
    tagFlowerInfo info;
    std::memcpy(&info, body + at, sizeof(info));
    if (info.dwIndex < RS_GIFT_COUNT) charm_[info.dwIndex] = info.lCharm;
  }
  return true;
}

bool BuildGiftSent(DWORD sender, DWORD receiver, WORD index, WORD count, tagGiftSent* out) {
  if (out == nullptr || index >= RS_GIFT_COUNT || count == 0 || count > RS_GIFT_COUNT_MAX || receiver == 0) return false;
  *out = tagGiftSent{};
  out->cbKind = RS_GIFT_KIND;
  out->dwSenderID = sender;
  out->dwReceiverID = receiver;
  out->wGiftIndex = index;
  out->wCount = count;
  return true;
}

bool BuildBugleLine(const char* sender, COLORREF color, const char* text, tagBugleLine* out) {
  if (out == nullptr || text == nullptr || text[0] == '\0' || !WhisperTextAllowed(text)) return false;
  *out = tagBugleLine{};
  gbk::CopyToField(out->szSender, sender != nullptr ? sender : "");
  // The top byte of a COLORREF is no part of its RGB value and is cleared.
  out->crColor = color & 0x00FFFFFF;
  gbk::CopyToField(out->szText, text);
  return true;
}

void ReadBugleLine(const tagBugleLine& line, std::string* sender, std::string* text) {
  // Neither field need hold its NUL: each is read within its size and ended on a character.
  tagBugleLine copy = line;
  gbk::EndField(copy.szSender);
  gbk::EndField(copy.szText);
  if (sender != nullptr) *sender = copy.szSender;
  if (text != nullptr) *text = copy.szText;
}
