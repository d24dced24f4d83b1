// The room user list's cell texts: each column the room server names by an id shows one field
// of the user's record.
#pragma once

#include <string>

#include "wire/user_records.h"

// Empty for ids the list does not know.
std::string UserListCellText(WORD columnId, const tagUserData& user);
