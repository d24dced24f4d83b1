/*
 * Feeds arbitrary bytes to CFriendStore and traps if accepted input holds a record that Enum or
 * Find misses, or serialises to bytes that Parse refuses.
 */
#include "platform/components/friend_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFriendStore store;
  if (store.Parse(data, size)) {
    for (int i = 0; i < store.Count(); ++i) {
      tagFriendRecord* r = store.Enum(i);
      if (r == nullptr || store.Find(r->dwUserID) == nullptr) __builtin_trap();
    }
    auto again = store.Serialise();
    CFriendStore copy;
    if (!copy.Parse(again.data(), again.size())) __builtin_trap();
  }
  return 0;
}
