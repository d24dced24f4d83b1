// What the server tree shows: one item per entry, in which place among its siblings, with
// which text and image. The tree control (Win32) stands behind IServerTreeView and only does
// what the model tells it.
#pragma once

#include <map>
#include <vector>

#include "common/record_array.h"
#include "lobby/serverlist/server_list_data.h"

// Images of the tree's image list.
enum : int {
  TREE_IMAGE_ROOT = 0,
  TREE_IMAGE_TYPE = 1,
  TREE_IMAGE_STATION = 2,
  TREE_IMAGE_NOT_INSTALLED = 3,
  TREE_IMAGE_NO_LOGO = 4,  // a kind without a client program, or whose logo cannot be had
  TREE_IMAGE_SERVER = 5,
};

inline constexpr int kTreeTextSize = 128;

class IServerTreeView {
 public:
  virtual ~IServerTreeView() = default;
  // A new item under `parent` (null: top level), right behind `after` (null: as the first
  // child); returns its handle.
  virtual void* InsertItem(void* parent, void* after, const char* text, int image, CListEntry* entry) = 0;
  virtual void SetItem(void* item, const char* text, int image) = 0;
  virtual void SetItemBold(void* item) = 0;
  virtual bool ExpandItem(void* item) = 0;
  // Adds the logo of the client program `fileName` (a bare name checked by
  // DeriveProgramFileName) to the image list: its index, or -1 when there is none.
  virtual int AddGameLogo(const char* fileName) = 0;
};

// "name", "name [ n ]", with " （双击下载）" for a kind whose client is missing; a kind with
// version word 0 (no client program) shows its name alone.
void FormatKindText(const CListKind& kind, bool showCounts, char (&out)[kTreeTextSize]);
void FormatServerText(const CListServer& server, bool showCounts, char (&out)[kTreeTextSize]);

// Key by which servers are placed among their siblings: a server's sort id, 200 for any other.
int TreeSortKey(const CListEntry& sibling);
// Place of a new server among `siblings`: before the first whose key is not smaller.
int ServerInsertIndex(const std::vector<CListEntry*>& siblings, WORD sortId);

class CServerTreeModel : public IServerListEvents {
 public:
  explicit CServerTreeModel(IServerTreeView& view) : view_(view) {}

  // Online counts are shown from now on (texts change with the next update of an entry).
  void EnableOnlineCounts() { showCounts_ = true; }
  bool OnlineCountsShown() const { return showCounts_; }

  bool ExpandEntry(CListEntry* entry) override;
  void UpdateEntry(CListEntry* entry) override;
  void InsertEntry(CListEntry* entry) override;

  // Image of a kind: its game logo when installed (cached by kind id; a missing logo is not
  // cached), else TREE_IMAGE_NOT_INSTALLED or TREE_IMAGE_NO_LOGO.
  int KindImage(const CListKind& kind);

  // Entries shown under `parent` (null: top level) in the order the tree shows them.
  const std::vector<CListEntry*>& ShownChildren(const CListEntry* parent) const;

 private:
  struct tagLogoCacheItem {
    WORD wKindID;
    WORD wFiller;
    int nImageIndex;
  };

  void InsertAt(CListEntry* entry, int index, const char* text, int image);

  IServerTreeView& view_;
  bool showCounts_ = false;
  CRecordArray<tagLogoCacheItem> logos_;
  std::map<const CListEntry*, std::vector<CListEntry*>> shown_;
};
