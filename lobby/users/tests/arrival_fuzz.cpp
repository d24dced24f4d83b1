#include <cstring>
#include <vector>

#include "common/arrival.h"
#include "lobby/users/user_roster.h"

// Reads arbitrary bytes as an arrival in both forms, writes the record back out and reads that
// again: every text must end inside its field and re-encoding must stay within its buffer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool hide = data[0] & 1;
  const enArrivalForm form = (data[0] & 2) ? enArrivalForm::Channel : enArrivalForm::Server;
  std::vector<BYTE> body(data + 1, data + size);
  if (body.size() > 8176) body.resize(8176);
  tagArrivalContext context{500, hide};
  tagUserData user;
  if (!DecodeArrival(body.empty() ? nullptr : body.data(), WORD(body.size()), form, &context, &user)) return 0;
  if (user.cbState > PLAYER_DROPPED) __builtin_trap();
  const char* texts[] = {user.szUserName, user.szMotto, user.szRemark, user.szClubName, user.szCity, user.szNickname};
  volatile std::size_t total = 0;
  for (const char* t : texts) total = total + std::strlen(t);

  BYTE out[4096];
  const WORD n = EncodeArrival(user, form, out, sizeof(out));
  if (n < ARRIVAL_HEAD_SIZE || n > sizeof(out)) __builtin_trap();
  tagArrivalContext again{500, false};
  tagUserData back;
  if (!DecodeArrival(out, n, form, &again, &back)) __builtin_trap();
  if (back.dwAccountNo != user.dwAccountNo || std::strcmp(back.szUserName, user.szUserName) != 0) __builtin_trap();

  CUserPool pool;
  CUserRoster roster(pool);
  IUserEntry* entry = roster.ActivateUser(&user);
  if (entry != nullptr) {
    total = total + DWORD(entry->GetPlayCount());
    roster.DeleteUser(entry);
  }
  return 0;
}
