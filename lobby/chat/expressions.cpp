#include "lobby/chat/expressions.h"

#include <cstring>

namespace {

// Words between slashes, so they read as what they are in a plain-text line.
const char* const kTexts[EXPRESSION_COUNT] = {
    "/微笑", "/大笑", "/害羞", "/调皮", "/惊讶", "/流汗", "/大哭", "/发怒", "/疑问", "/再见", "/鼓掌", "/握手",
    "/胜利", "/强",   "/弱",   "/玫瑰", "/爱心", "/心碎", "/咖啡", "/干杯", "/礼物", "/太阳", "/月亮", "/炸弹",
};

struct CTable {
  tagExpressItem items[EXPRESSION_COUNT];
  CTable() {
    for (int i = 0; i < EXPRESSION_COUNT; ++i) {
      items[i] = tagExpressItem{};
      const std::size_t n = std::strlen(kTexts[i]);
      items[i].wTextLength = WORD(n);
      std::memcpy(items[i].szText, kTexts[i], n);
    }
  }
};

}  // namespace

const tagExpressItem* GetExpressItem(int index) {
  static const CTable table;
  return index >= 0 && index < EXPRESSION_COUNT ? &table.items[index] : nullptr;
}

std::string AppendExpression(const std::string& input, int index, std::size_t limit) {
  const tagExpressItem* item = GetExpressItem(index);
  if (item == nullptr) return input;
  // A whole item or none: half an item is no emoticon.
  if (input.size() + item->wTextLength > limit) return input;
  return input + std::string(item->szText, item->wTextLength);
}
