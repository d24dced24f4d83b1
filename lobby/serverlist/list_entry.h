// Entries of the server list: game types, kinds, stations, servers and the custom entries at
// the top. Each keeps the record the logon server sent, with its texts ended inside their
// fields, and its place in the tree. The entries are owned by CServerListData.
#pragma once

#include <cstddef>

#include "common/record_array.h"
#include "lobby/logon/logon_records.h"
#include "wire/types.h"

enum : BYTE {
  LIST_ENTRY_TYPE = 0,
  LIST_ENTRY_KIND = 1,
  LIST_ENTRY_STATION = 2,
  LIST_ENTRY_SERVER = 3,
  LIST_ENTRY_CUSTOM = 4,
};

// A custom entry of the tree's top level (the root entry among them).
struct tagListCustom {
  DWORD dwReserved;
  DWORD dwImageIndex;
  char szText[64];
};
static_assert(sizeof(tagListCustom) == 72);
WIRE_OFFSET(tagListCustom, dwImageIndex, 4);
WIRE_OFFSET(tagListCustom, szText, 8);

// Ends a text field from outside inside the field, on a character boundary, zeroing the rest.
void TerminateGbkField(char* field, std::size_t size);
template <std::size_t N>
void TerminateGbkField(char (&field)[N]) {
  TerminateGbkField(field, N);
}

class CListEntry {
 public:
  // An entry made with a parent is appended to the parent's children.
  CListEntry(BYTE entryType, CListEntry* parent);
  virtual ~CListEntry() = default;
  CListEntry(const CListEntry&) = delete;
  CListEntry& operator=(const CListEntry&) = delete;

  BYTE GetEntryType() const { return entryType_; }
  CListEntry* GetParent() const { return parent_; }
  int GetChildCount() const { return children_.GetCount(); }
  CListEntry* GetChild(int index) const;

  // The tree's handle of the entry; null until it is shown.
  void* GetTreeItem() const { return treeItem_; }
  void SetTreeItem(void* item) { treeItem_ = item; }

 private:
  void* treeItem_ = nullptr;
  CListEntry* parent_;
  CRecordArray<CListEntry*> children_;
  BYTE entryType_;
};

class CListType : public CListEntry {
 public:
  CListType(CListEntry* parent, const tagListType& record);
  tagListType m_ListType;
};

class CListKind : public CListEntry {
 public:
  CListKind(CListEntry* parent, const tagListKind& record);
  BYTE m_cbInstalled = 0;  // the client program was found with a version block
  tagListKind m_ListKind;
};

class CListStation : public CListEntry {
 public:
  CListStation(CListEntry* parent, CListKind* kind, const tagListStation& record);
  CListKind* m_pListKind;
  tagListStation m_ListStation;
};

class CListServer : public CListEntry {
 public:
  CListServer(CListEntry* parent, CListKind* kind, const tagListServer& record);
  CListKind* m_pListKind;
  tagListServer m_ListServer;
};

class CListCustom : public CListEntry {
 public:
  explicit CListCustom(const tagListCustom& record);
  tagListCustom m_ListCustom;
};
