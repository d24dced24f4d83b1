// Stand-ins for the tree control and the program files, shared by the server list tests.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lobby/serverlist/server_tree_model.h"

// Program files by name, with the names asked for.
class CFakeProgramFiles : public IClientProgramFiles {
 public:
  // Exactly four parts are stored, which ReadProgramVersion relies on when it copies indexes 0 to
  // 3. Adding a name again replaces its version.
  void Add(const std::string& name, DWORD a, DWORD b, DWORD c, DWORD d) { files[name] = {a, b, c, d}; }
  bool ReadProgramVersion(const char* fileName, DWORD parts[4]) override {
    // The name is recorded before the search, so failed lookups show up in `asked` too.
    asked.push_back(fileName);
    auto it = files.find(fileName);
    // On failure `parts` is left as the caller passed it.
    if (it == files.end()) return false;
    for (int i = 0; i < 4; ++i) parts[i] = it->second[i];
    return true;
  }
  std::map<std::string, std::vector<DWORD>> files;
  std::vector<std::string> asked;
};

// A tree that keeps its items in the order the insert calls place them.
class CFakeTreeView : public IServerTreeView {
 public:
  // The links to parent and children do not own anything; the items belong to items_ of the view.
  struct tagItem {
    tagItem* parent = nullptr;
    std::vector<tagItem*> children;
    std::string text;
    int image = -1;
    bool bold = false;
    bool expanded = false;
    CListEntry* entry = nullptr;
  };

  void* InsertItem(void* parent, void* after, const char* text, int image, CListEntry* entry) override {
    // Each item is allocated on its own because its address serves as the handle. The address
    // stays the same when items_ grows and moves its pointers.
    items_.push_back(std::make_unique<tagItem>());
    tagItem* item = items_.back().get();
    item->parent = static_cast<tagItem*>(parent);
    item->text = text;
    item->image = image;
    item->entry = entry;
    // A null parent selects the top level list.
    std::vector<tagItem*>& siblings = item->parent != nullptr ? item->parent->children : top_;
    // With siblings A and B, a null `after` leaves the position at 0, while `after` = A gives 1
    // and puts the new item between them.
    std::size_t at = 0;
    if (after != nullptr) {
      while (at < siblings.size() && siblings[at] != after) ++at;
      EXPECT_LT(at, siblings.size()) << "insert after an item that is not a sibling";
      ++at;
    }
    siblings.insert(siblings.begin() + at, item);
    return item;
  }
  void SetItem(void* item, const char* text, int image) override {
    static_cast<tagItem*>(item)->text = text;
    static_cast<tagItem*>(item)->image = image;
  }
  void SetItemBold(void* item) override { static_cast<tagItem*>(item)->bold = true; }
  bool ExpandItem(void* item) override {
    static_cast<tagItem*>(item)->expanded = true;
    return true;
  }
  int AddGameLogo(const char* fileName) override {
    // Requests without a result are recorded as well, so a test can count how often the model
    // asked and tell a cached image from a fresh one.
    logoRequests.push_back(fileName);
    auto it = logos.find(fileName);
    return it == logos.end() ? -1 : it->second;
  }

  // Gives null for an entry that is not shown, since the entry then has no handle.
  static const tagItem* Item(const CListEntry* entry) { return static_cast<const tagItem*>(entry->GetTreeItem()); }
  const std::vector<tagItem*>& Top() const { return top_; }
  // Texts of the children of `entry`'s item in the order shown.
  static std::vector<std::string> ChildTexts(const CListEntry* entry) {
    std::vector<std::string> texts;
    // The entry must be shown, because its item is used without a null test.
    for (const tagItem* child : Item(entry)->children) texts.push_back(child->text);
    return texts;
  }

  std::map<std::string, int> logos;
  std::vector<std::string> logoRequests;

 private:
  // Holds the items in order of creation; the order on screen is kept in top_ and in each item's
  // children.
  std::vector<std::unique_ptr<tagItem>> items_;
  std::vector<tagItem*> top_;
};

// The record starts zeroed and at most size - 1 bytes are copied, so the name ends with a NUL even
// when it is cut. The other helpers fill their names in the same way.
inline tagListType MakeType(WORD typeId, const char* name) {
  tagListType r{};
  r.wTypeID = typeId;
  std::strncpy(r.szTypeName, name, sizeof(r.szTypeName) - 1);
  return r;
}

inline tagListKind MakeKind(WORD typeId, WORD kindId, const char* name, const char* process, BYTE major = 1,
                            BYTE minor = 0, BYTE build = 0, BYTE revision = 0) {
  tagListKind r{};
  r.wTypeID = typeId;
  r.wKindID = kindId;
  r.cbVersionMajor = major;
  r.cbVersionMinor = minor;
  r.cbVersionBuild = build;
  r.cbVersionRevision = revision;
  std::strncpy(r.szKindName, name, sizeof(r.szKindName) - 1);
  std::strncpy(r.szProcessName, process, sizeof(r.szProcessName) - 1);
  return r;
}

// A parentId of 0 places the station directly under its kind, any other value under the station
// with that id.
inline tagListStation MakeStation(WORD kindId, WORD stationId, WORD parentId, const char* name) {
  tagListStation r{};
  r.wKindID = kindId;
  r.wStationID = stationId;
  r.wParentID = parentId;
  std::strncpy(r.szStationName, name, sizeof(r.szStationName) - 1);
  return r;
}

// A stationId of 0 places the server directly under its kind. The sort id decides its place among
// its siblings.
inline tagListServer MakeServer(WORD kindId, WORD serverId, WORD stationId, WORD sortId, const char* name,
                                DWORD online = 0) {
  tagListServer r{};
  r.wKindID = kindId;
  r.wServerID = serverId;
  r.wStationID = stationId;
  r.wSortID = sortId;
  r.dwOnLineCount = online;
  std::strncpy(r.szServerName, name, sizeof(r.szServerName) - 1);
  return r;
}
