/*
 * Builds the nodes of the server list tree, each holding its own copy of a server record. The base
 * constructor links a node to its parent, then the derived constructor cuts the copied texts to
 * end inside their fields, so later code can read them as C strings. The caller's record is left
 * untouched.
 */
#include "lobby/serverlist/list_entry.h"

#include <cstring>

#include "common/gbk_field.h"

void TerminateGbkField(char* field, std::size_t size) {
  if (size == 0) return;
  // Limiting the text to size - 1 leaves room for at least one zero byte, even when the field
  // arrives full.
  const std::size_t n = gbk::FitLength(field, gbk::FieldLength(field, size - 1), size - 1);
  std::memset(field + n, 0, size - n);
}

CListEntry::CListEntry(BYTE entryType, CListEntry* parent) : parent_(parent), entryType_(entryType) {
  // The derived part is not constructed yet, so only the pointer may be used here, not the record.
  if (parent != nullptr) parent->children_.AddRecord(this);
}

CListEntry* CListEntry::GetChild(int index) const {
  if (index < 0 || index >= children_.GetCount()) return nullptr;
  return children_.RecordAt(index);
}

CListType::CListType(CListEntry* parent, const tagListType& record)
    : CListEntry(LIST_ENTRY_TYPE, parent), m_ListType(record) {
  TerminateGbkField(m_ListType.szTypeName);
}

CListKind::CListKind(CListEntry* parent, const tagListKind& record)
    : CListEntry(LIST_ENTRY_KIND, parent), m_ListKind(record) {
  TerminateGbkField(m_ListKind.szKindName);
  TerminateGbkField(m_ListKind.szProcessName);
}

CListStation::CListStation(CListEntry* parent, CListKind* kind, const tagListStation& record)
    : CListEntry(LIST_ENTRY_STATION, parent), m_pListKind(kind), m_ListStation(record) {
  TerminateGbkField(m_ListStation.szStationName);
}

CListServer::CListServer(CListEntry* parent, CListKind* kind, const tagListServer& record)
    : CListEntry(LIST_ENTRY_SERVER, parent), m_pListKind(kind), m_ListServer(record) {
  TerminateGbkField(m_ListServer.szServerName);
}

CListCustom::CListCustom(const tagListCustom& record) : CListEntry(LIST_ENTRY_CUSTOM, nullptr), m_ListCustom(record) {
  TerminateGbkField(m_ListCustom.szText);
}
