// The chat emoticons: a table of items, each a short text that a pick appends to a chat input.
// The panel that shows them reports a pick by its index; the input takes the item's text.
#pragma once

#include <cstddef>
#include <string>

#include "wire/types.h"

struct tagExpressItem {
  WORD wTextLength;  // without the NUL
  char szText[30];   // two bytes into the item
};
static_assert(sizeof(tagExpressItem) == 32);

constexpr int EXPRESSION_COUNT = 24;

// Null for an index outside the table.
const tagExpressItem* GetExpressItem(int index);

// The input's text with the item's text appended, when the whole of it fits `limit` bytes; the
// input as it was for an unknown index or when it would not fit.
std::string AppendExpression(const std::string& input, int index, std::size_t limit);
