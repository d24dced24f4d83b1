// The room user list's cell texts: each column the room server names by an id shows one field
// of the user's record.
#pragma once

#include <string>

#include "wire/user_records.h"

// Empty for ids the list does not know.
std::string UserListCellText(WORD columnId, const tagUserData& user);

// The order of two rows of the user list sorted by a column: negative when `a` comes first,
// positive when `b` does, 0 when the column does not tell them apart. The own user is always
// first. By name (column 3) masters come first, then friends, then members by order, whatever
// the direction; then the names. Direction 1 keeps the order, 0 reverses it. Columns without
// an order (205, 206, 210 and unknown ids) give 0.
int CompareUserRows(const tagUserData& a, bool aOwn, const tagUserData& b, bool bOwn, WORD columnId, BYTE direction);
