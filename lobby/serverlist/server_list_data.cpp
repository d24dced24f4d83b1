/*
 * Builds and updates the lobby's tree of types, kinds, stations and servers from the server's
 * records. Each insert method finds the parent among the entries already listed, skips duplicates,
 * adds the new entry to its flat list and then tells the sink. Parents therefore have to arrive
 * before their children: SetListSink creates the root, then come types, kinds, stations and
 * servers. The flat lists serve index access, some lookups and deletion, while the parent and
 * child links serve the subtree searches. Count updates change the stored record first and then
 * notify the sink.
 */
#include "lobby/serverlist/server_list_data.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "lobby/serverlist/program_name.h"

namespace {

// Walks the subtree below `top` (not `top` itself) without recursion: a chain of stations
// from the server may be deep.
template <typename Visit>
CListEntry* FindInSubtree(CListEntry* top, Visit visit) {
  std::vector<CListEntry*> pending;
  // Children are pushed last to first, so they are popped in list order: with children A and B, A
  // and its whole subtree are visited before B.
  for (int i = top->GetChildCount() - 1; i >= 0; --i) pending.push_back(top->GetChild(i));
  while (!pending.empty()) {
    CListEntry* at = pending.back();
    pending.pop_back();
    if (visit(at)) return at;
    for (int i = at->GetChildCount() - 1; i >= 0; --i) pending.push_back(at->GetChild(i));
  }
  return nullptr;
}

CListStation* FindStation(CListKind* kind, WORD stationId) {
  return static_cast<CListStation*>(FindInSubtree(kind, [stationId](CListEntry* e) {
    // The entry type is tested before the cast, since a kind's subtree holds servers as well as
    // stations.
    return e->GetEntryType() == LIST_ENTRY_STATION &&
           static_cast<CListStation*>(e)->m_ListStation.wStationID == stationId;
  }));
}

template <typename T>
T* At(const CRecordArray<T*>& list, int index) {
  if (index < 0 || index >= list.GetCount()) return nullptr;
  return list.RecordAt(index);
}

}  // namespace

DWORD SumServerOnline(const CListKind& kind) {
  // The sum is 64 bits wide so that it can be capped instead of wrapping: two counts of 3000000000
  // give 4294967295, not 1705032704.
  unsigned long long sum = 0;
  FindInSubtree(const_cast<CListKind*>(&kind), [&sum](CListEntry* e) {
    if (e->GetEntryType() == LIST_ENTRY_SERVER) sum += static_cast<CListServer*>(e)->m_ListServer.dwOnLineCount;
    // Returning false keeps the walk going, so the whole subtree is counted, servers below nested
    // stations included.
    return false;
  });
  return sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : DWORD(sum);
}

CServerListData::~CServerListData() {
  // Each entry is in exactly one of these lists, so it is deleted once; the parent, child and kind
  // pointers own nothing. The sink is not told, so it must not use entry pointers after this.
  for (CListServer* e : servers_) delete e;
  for (CListStation* e : stations_) delete e;
  for (CListKind* e : kinds_) delete e;
  for (CListType* e : types_) delete e;
  for (CListCustom* e : customs_) delete e;
}

void CServerListData::Insert(CListEntry* entry) {
  // Callers add the entry to its list and parent first, so the sink may already look it up or walk
  // to it. Without a sink the list still works silently.
  if (sink_ != nullptr) sink_->InsertEntry(entry);
}

void CServerListData::Update(CListEntry* entry) {
  if (sink_ != nullptr) sink_->UpdateEntry(entry);
}

void CServerListData::SetListSink(IServerListEvents* sink) {
  // The sink is stored first so that it hears of the root too. Call this before adding other
  // custom entries, because the root is found as custom entry 0.
  sink_ = sink;
  tagListCustom root{};
  root.dwImageIndex = 0;
  std::snprintf(root.szText, sizeof(root.szText), "%s", kServerListRootText);
  InsertCustomEntries(&root, 1);
}

void CServerListData::InsertCustomEntries(const tagListCustom* records, int count) {
  if (records == nullptr) return;
  for (int i = 0; i < count && customs_.GetCount() < kMaxListEntries; ++i) {
    CListCustom* entry = new CListCustom(records[i]);
    customs_.AddRecord(entry);
    Insert(entry);
  }
}

bool CServerListData::InsertTypeEntries(const tagListType* records, int count) {
  if (records == nullptr || count <= 0) return false;
  // The root is simply the first custom entry; its text and image are not checked.
  CListCustom* root = GetCustomEntry(0);
  if (root == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    if (types_.GetCount() >= kMaxListEntries) break;
    bool listed = false;
    for (int c = 0; c < root->GetChildCount() && !listed; ++c) {
      CListEntry* child = root->GetChild(c);
      listed = child->GetEntryType() == LIST_ENTRY_TYPE &&
               static_cast<CListType*>(child)->m_ListType.wTypeID == records[i].wTypeID;
    }
    // A duplicate is skipped without refreshing its stored record, so the first record received
    // for an id stays.
    if (listed) continue;
    CListType* entry = new CListType(root, records[i]);
    types_.AddRecord(entry);
    Insert(entry);
  }
  // True means the batch was processed, not that anything was added: duplicates and records beyond
  // the limit do not change the result.
  return true;
}

BYTE CServerListData::ProbeInstalled(const tagListKind& record) {
  char name[kProgramNameSize];
  if (!DeriveProgramFileName(record.szProcessName, sizeof(record.szProcessName), name)) return 0;
  DWORD parts[4] = {0, 0, 0, 0};
  // The version parts are thrown away, so an outdated program still counts as installed;
  // CheckClientProgram judges the version.
  return files_.ReadProgramVersion(name, parts) ? 1 : 0;
}

bool CServerListData::InsertKindEntries(const tagListKind* records, int count) {
  if (records == nullptr || count <= 0) return false;
  CListType* type = nullptr;
  for (int i = 0; i < count; ++i) {
    if (kinds_.GetCount() >= kMaxListEntries) break;
    const tagListKind& record = records[i];
    // The type found last is reused while consecutive records share its id: ids 1, 1, 2 need two
    // searches. It is cleared before each search so that an unknown id cannot fall under the
    // previous type.
    if (type == nullptr || type->m_ListType.wTypeID != record.wTypeID) {
      type = nullptr;
      for (CListType* t : types_)
        if (t->m_ListType.wTypeID == record.wTypeID) {
          type = t;
          break;
        }
    }
    if (type == nullptr) continue;
    bool listed = false;
    for (int c = 0; c < type->GetChildCount() && !listed; ++c) {
      CListEntry* child = type->GetChild(c);
      listed = child->GetEntryType() == LIST_ENTRY_KIND &&
               static_cast<CListKind*>(child)->m_ListKind.wKindID == record.wKindID;
    }
    if (listed) continue;
    CListKind* entry = new CListKind(type, record);
    // The probe runs before Insert, so the sink sees the final installed flag when it first shows
    // the kind.
    entry->m_cbInstalled = ProbeInstalled(entry->m_ListKind);
    kinds_.AddRecord(entry);
    Insert(entry);
  }
  return true;
}

bool CServerListData::InsertStationEntries(const tagListStation* records, int count) {
  if (records == nullptr || count <= 0) return false;
  for (int i = 0; i < count; ++i) {
    if (stations_.GetCount() >= kMaxListEntries) break;
    const tagListStation& record = records[i];
    CListKind* kind = FindKindEntry(record.wKindID);
    // Station ids are compared within one kind only, so two kinds may each have a station 1.
    if (kind == nullptr || FindStation(kind, record.wStationID) != nullptr) continue;
    CListEntry* parent = kind;
    // Parent 0 places the station directly under its kind. Any other parent must already be
    // listed: if station 5 under 3 comes before station 3, it is skipped, and only a later batch
    // can add it. This also rules out cycles, as a station cannot name itself or a later one.
    if (record.wParentID != 0) {
      parent = FindStation(kind, record.wParentID);
      if (parent == nullptr) continue;
    }
    CListStation* entry = new CListStation(parent, kind, record);
    stations_.AddRecord(entry);
    Insert(entry);
  }
  return true;
}

bool CServerListData::InsertServerEntries(const tagListServer* records, int count) {
  if (records == nullptr || count <= 0) return false;
  for (int i = 0; i < count; ++i) {
    if (servers_.GetCount() >= kMaxListEntries) break;
    const tagListServer& record = records[i];
    CListKind* kind = FindKindEntry(record.wKindID);
    if (kind == nullptr) continue;
    const WORD serverId = record.wServerID;
    // The search covers the whole kind, not just the target station. If server 7 is listed under
    // station 2, a record placing it under station 3 is skipped and the server stays where it is.
    const bool listed = FindInSubtree(kind, [serverId](CListEntry* e) {
                          return e->GetEntryType() == LIST_ENTRY_SERVER &&
                                 static_cast<CListServer*>(e)->m_ListServer.wServerID == serverId;
                        }) != nullptr;
    if (listed) continue;
    CListEntry* parent = kind;
    if (record.wStationID != 0) {
      parent = FindStation(kind, record.wStationID);
      // A server naming an unknown station is dropped, not moved up to the kind.
      if (parent == nullptr) continue;
    }
    CListServer* entry = new CListServer(parent, kind, record);
    servers_.AddRecord(entry);
    Insert(entry);
  }
  return true;
}

bool CServerListData::ExpandEntry(CListEntry* entry) {
  return entry != nullptr && sink_ != nullptr && sink_->ExpandEntry(entry);
}

CListType* CServerListData::GetTypeEntry(int index) const { return At(types_, index); }
CListKind* CServerListData::GetKindEntry(int index) const { return At(kinds_, index); }
CListStation* CServerListData::GetStationEntry(int index) const { return At(stations_, index); }
CListServer* CServerListData::GetServerEntry(int index) const { return At(servers_, index); }
CListCustom* CServerListData::GetCustomEntry(int index) const { return At(customs_, index); }

CListKind* CServerListData::FindKindEntry(WORD kindId) const {
  for (CListKind* kind : kinds_)
    if (kind->m_ListKind.wKindID == kindId) return kind;
  return nullptr;
}

CListServer* CServerListData::FindServerEntry(WORD kindId, WORD serverId) const {
  // Both ids are compared because a server id is kept unique only within its kind.
  for (CListServer* server : servers_)
    if (server->m_ListServer.wKindID == kindId && server->m_ListServer.wServerID == serverId) return server;
  return nullptr;
}

bool CServerListData::RecheckKindInstalled(WORD kindId) {
  CListKind* kind = FindKindEntry(kindId);
  if (kind == nullptr) return false;
  // The flag is only a snapshot, so call this after the program file may have changed, such as
  // after a download.
  kind->m_cbInstalled = ProbeInstalled(kind->m_ListKind);
  Update(kind);
  return true;
}

bool CServerListData::SetTotalOnline(DWORD total) {
  CListCustom* root = GetCustomEntry(0);
  if (root == nullptr) return false;
  // The text is rebuilt from the constant, so repeated calls replace the old count instead of
  // appending another.
  std::snprintf(root->m_ListCustom.szText, sizeof(root->m_ListCustom.szText), "%s [ %lu 人]", kServerListRootText,
                static_cast<unsigned long>(total));
  Update(root);
  return true;
}

bool CServerListData::SetKindOnline(WORD kindId, DWORD count) {
  CListKind* kind = FindKindEntry(kindId);
  if (kind == nullptr) return false;
  // Only this kind's own count changes; the root text needs SumKindOnline and SetTotalOnline
  // afterwards.
  kind->m_ListKind.dwOnLineCount = count;
  Update(kind);
  return true;
}

bool CServerListData::SetServerUserCount(CListServer* server, DWORD count) {
  if (server == nullptr) return false;
  // The kind's count is not adjusted; SumServerOnline gives the total from the servers when it is
  // wanted.
  server->m_ListServer.dwOnLineCount = count;
  Update(server);
  return true;
}

DWORD CServerListData::SumKindOnline() const {
  unsigned long long sum = 0;
  // This adds the counts stored in the kinds, which can differ from what SumServerOnline finds in
  // their servers.
  for (CListKind* kind : kinds_) sum += kind->m_ListKind.dwOnLineCount;
  return sum > 0xFFFFFFFFull ? 0xFFFFFFFFu : DWORD(sum);
}
