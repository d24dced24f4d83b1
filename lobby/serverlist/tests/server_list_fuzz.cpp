// Server list records in any order and number, as a logon server could send them, into the
// list and the tree model. Every shown entry must sit under a shown parent.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lobby/serverlist/server_list_data.h"
#include "lobby/serverlist/server_tree_model.h"

namespace {

class CFuzzFiles : public IClientProgramFiles {
 public:
  bool ReadProgramVersion(const char* fileName, DWORD parts[4]) override {
    if (std::strlen(fileName) % 2 != 0) return false;
    for (int i = 0; i < 4; ++i) parts[i] = DWORD(i);
    return true;
  }
};

// The view keeps no real tree. It checks that each text ends within kTreeTextSize, and a trap
// stops the run so that the fuzzer reports the input.
class CFuzzView : public IServerTreeView {
 public:
  void* InsertItem(void* parent, void*, const char* text, int, CListEntry*) override {
    if (std::strlen(text) >= kTreeTextSize) __builtin_trap();
    items.push_back(parent);
    // The handle is the number of items so far, starting at 1. It must not be null, because the
    // model takes a null handle to mean that the entry is not shown.
    return reinterpret_cast<void*>(items.size());
  }
  void SetItem(void*, const char* text, int) override {
    if (std::strlen(text) >= kTreeTextSize) __builtin_trap();
  }
  void SetItemBold(void*) override {}
  bool ExpandItem(void*) override { return true; }
  // Names starting with 'a' have no logo, which exercises the path where the failure stays
  // uncached.
  int AddGameLogo(const char* fileName) override { return fileName[0] == 'a' ? -1 : 6; }
  std::vector<void*> items;
};

// The bytes are copied because the input need not be aligned for T. A partial record at the end is
// dropped: two and a half records give two. The empty test keeps memcpy away from a null pointer.
template <typename T>
std::vector<T> Records(const uint8_t* data, size_t size) {
  std::vector<T> records(size / sizeof(T));
  if (!records.empty()) std::memcpy(records.data(), data, records.size() * sizeof(T));
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFuzzFiles files;
  CFuzzView view;
  CServerListData list(files);
  CServerTreeModel tree(view);
  list.SetListSink(&tree);
  // Each chunk: one byte of list kind, one byte of length in records, then the records.
  size_t at = 0;
  // The condition guarantees both header bytes, and each round consumes at least those two, so the
  // loop ends.
  while (at + 2 <= size) {
    const uint8_t which = data[at] % 6;
    const size_t want = data[at + 1];
    at += 2;
    const size_t recordSize = which == 0   ? sizeof(tagListType)
                              : which == 1 ? sizeof(tagListKind)
                              : which == 2 ? sizeof(tagListStation)
                              : which == 3 ? sizeof(tagListServer)
                                           : 8;
    // A chunk that claims more than is left gets just the rest. `at` is at most `size` here, so
    // the subtraction cannot wrap.
    const size_t take = want * recordSize < size - at ? want * recordSize : size - at;
    const uint8_t* p = data + at;
    at += take;
    switch (which) {
      case 0: { auto r = Records<tagListType>(p, take); list.InsertTypeEntries(r.data(), int(r.size())); break; }
      case 1: { auto r = Records<tagListKind>(p, take); list.InsertKindEntries(r.data(), int(r.size())); break; }
      case 2: { auto r = Records<tagListStation>(p, take); list.InsertStationEntries(r.data(), int(r.size())); break; }
      case 3: { auto r = Records<tagListServer>(p, take); list.InsertServerEntries(r.data(), int(r.size())); break; }
      case 4:
        // Two ids of two bytes each are read. They may name entries that do not exist, so these
        // calls are also tried with unknown ids.
        if (take >= 4) {
          WORD kind, server;
          std::memcpy(&kind, p, 2);
          std::memcpy(&server, p + 2, 2);
          // At most 255 * 8 = 2040 bytes are taken, and 2040 << 20 still fits in 32 bits.
          list.SetServerUserCount(list.FindServerEntry(kind, server), DWORD(take) << 20);
          list.RecheckKindInstalled(kind);
          // So close to the 32-bit limit, two such kinds already add up to more than a DWORD
          // holds.
          list.SetKindOnline(kind, 0xFFFFFFF0u);
        }
        break;
      default:
        tree.EnableOnlineCounts();
        list.SetTotalOnline(list.SumKindOnline());
        break;
    }
  }
  // Checked once all chunks are in: a server kept in the list must have its own item and a parent
  // that has one.
  for (int i = 0; i < list.GetServerCount(); ++i) {
    const CListServer* server = list.GetServerEntry(i);
    if (server->GetTreeItem() == nullptr || server->GetParent()->GetTreeItem() == nullptr) __builtin_trap();
  }
  return 0;
}
