// The server list of the logon server: game types under the root custom entry, kinds under
// their type, stations under their kind or a parent station, servers under their kind or
// station. Entries are only added (a second logon skips what is already there); every record
// comes from the server and is checked against what is already listed before it is taken.
#pragma once

#include "common/record_array.h"
#include "lobby/serverlist/client_program.h"
#include "lobby/serverlist/list_entry.h"

// What the tree does with the list (implemented by the tree model).
class IServerListEvents {
 public:
  virtual ~IServerListEvents() = default;
  virtual bool ExpandEntry(CListEntry* entry) = 0;
  virtual void UpdateEntry(CListEntry* entry) = 0;
  virtual void InsertEntry(CListEntry* entry) = 0;
};

// Text of the root entry.
inline constexpr const char* kServerListRootText = "青禾居";

// Entries kept per list; records beyond are skipped, so a server cannot grow the list without end.
inline constexpr int kMaxListEntries = 4096;

class CServerListData {
 public:
  explicit CServerListData(IClientProgramFiles& files) : files_(files) {}
  ~CServerListData();
  CServerListData(const CServerListData&) = delete;
  CServerListData& operator=(const CServerListData&) = delete;

  // Keeps the sink and inserts the root custom entry (image 0, "青禾居").
  void SetListSink(IServerListEvents* sink);

  // Each record becomes a custom entry at the top level.
  void InsertCustomEntries(const tagListCustom* records, int count);
  // False for no records or when there is no root custom entry to put them under.
  bool InsertTypeEntries(const tagListType* records, int count);
  // The remaining three are false for no records; records whose parent is unknown, or that are
  // already listed, are skipped.
  bool InsertKindEntries(const tagListKind* records, int count);
  bool InsertStationEntries(const tagListStation* records, int count);
  bool InsertServerEntries(const tagListServer* records, int count);

  bool ExpandEntry(CListEntry* entry);

  int GetTypeCount() const { return types_.GetCount(); }
  int GetKindCount() const { return kinds_.GetCount(); }
  int GetStationCount() const { return stations_.GetCount(); }
  int GetServerCount() const { return servers_.GetCount(); }
  int GetCustomCount() const { return customs_.GetCount(); }
  // The i-th entry, or null past the end.
  CListType* GetTypeEntry(int index) const;
  CListKind* GetKindEntry(int index) const;
  CListStation* GetStationEntry(int index) const;
  CListServer* GetServerEntry(int index) const;
  CListCustom* GetCustomEntry(int index) const;

  CListKind* FindKindEntry(WORD kindId) const;
  CListServer* FindServerEntry(WORD kindId, WORD serverId) const;

  // Looks at the kind's client program again and updates the entry; false for an unknown kind.
  bool RecheckKindInstalled(WORD kindId);
  // The root text becomes "青禾居 [ total 人]"; false without a custom entry.
  bool SetTotalOnline(DWORD total);
  bool SetKindOnline(WORD kindId, DWORD count);
  bool SetServerUserCount(CListServer* server, DWORD count);

  // Sum of the online counts of every kind (for the root text after the list is complete).
  DWORD SumKindOnline() const;

 private:
  BYTE ProbeInstalled(const tagListKind& record);
  void Insert(CListEntry* entry);
  void Update(CListEntry* entry);

  IClientProgramFiles& files_;
  IServerListEvents* sink_ = nullptr;
  CRecordArray<CListType*> types_;
  CRecordArray<CListKind*> kinds_;
  CRecordArray<CListStation*> stations_;
  CRecordArray<CListServer*> servers_;
  CRecordArray<CListCustom*> customs_;
};

// The sum of the online counts of every server in the subtree of `kind` (capped at the largest
// DWORD).
DWORD SumServerOnline(const CListKind& kind);
