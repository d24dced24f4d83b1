/*
 * Turns list entries into items of the tree view. InsertEntry picks text, image and place by entry
 * type, InsertAt creates the item and records the entry in shown_, and UpdateEntry later rewrites
 * text and image without moving the item. An entry's tree item handle doubles as the mark that it
 * is shown, so a parent has to go in before its children. shown_ holds siblings in the same order
 * as the view, which lets an index be turned into the item to insert behind.
 */
#include "lobby/serverlist/server_tree_model.h"

#include <cstdio>

#include "lobby/serverlist/program_name.h"

namespace {

const char* const kDownloadHint = " （双击下载）";

// The index arrives as an unsigned 32-bit value. Anything above 0x7FFFFFFF does not fit a
// non-negative int, so 0x80000000, for example, falls back to the root image.
int CustomImage(const tagListCustom& record) {
  return record.dwImageIndex <= 0x7FFFFFFFu ? int(record.dwImageIndex) : TREE_IMAGE_ROOT;
}

}  // namespace

// Version word 0 is tested first, so such a kind gets neither count nor download hint, whatever
// m_cbInstalled says. snprintf cuts a text that is too long and still ends it with a NUL.
void FormatKindText(const CListKind& kind, bool showCounts, char (&out)[kTreeTextSize]) {
  const tagListKind& record = kind.m_ListKind;
  if (KindVersionWord(record) == 0) {
    std::snprintf(out, sizeof(out), "%s", record.szKindName);
    return;
  }
  const char* hint = kind.m_cbInstalled ? "" : kDownloadHint;
  if (showCounts)
    std::snprintf(out, sizeof(out), "%s [ %lu ]%s", record.szKindName, static_cast<unsigned long>(record.dwOnLineCount),
                  hint);
  else
    std::snprintf(out, sizeof(out), "%s%s", record.szKindName, hint);
}

void FormatServerText(const CListServer& server, bool showCounts, char (&out)[kTreeTextSize]) {
  const tagListServer& record = server.m_ListServer;
  if (showCounts)
    std::snprintf(out, sizeof(out), "%s [ %lu ]", record.szServerName, static_cast<unsigned long>(record.dwOnLineCount));
  else
    std::snprintf(out, sizeof(out), "%s", record.szServerName);
}

int TreeSortKey(const CListEntry& sibling) {
  if (sibling.GetEntryType() == LIST_ENTRY_SERVER)
    return static_cast<const CListServer&>(sibling).m_ListServer.wSortID;
  return 200;
}

// With keys 1, 3, 3, 200 among the siblings, sort id 3 gives index 1, so a later server goes
// before earlier ones with the same id. Sort id 250 finds no key as large and gives 4, the end.
int ServerInsertIndex(const std::vector<CListEntry*>& siblings, WORD sortId) {
  for (std::size_t i = 0; i < siblings.size(); ++i)
    if (TreeSortKey(*siblings[i]) >= int(sortId)) return int(i);
  return int(siblings.size());
}

// The checks run from cheap to costly: version word, installed flag, cached logo, and only then a
// request to the view. The cache is searched by kind id, so kinds that share a program still have
// a record each.
int CServerTreeModel::KindImage(const CListKind& kind) {
  if (KindVersionWord(kind.m_ListKind) == 0) return TREE_IMAGE_NO_LOGO;
  if (!kind.m_cbInstalled) return TREE_IMAGE_NOT_INSTALLED;
  const WORD kindId = kind.m_ListKind.wKindID;
  for (const tagLogoCacheItem& item : logos_)
    if (item.wKindID == kindId) return item.nImageIndex;
  char name[kProgramNameSize];
  // The field size bounds the read, and only a name that passes this check is handed to the view.
  if (!DeriveProgramFileName(kind.m_ListKind.szProcessName, sizeof(kind.m_ListKind.szProcessName), name))
    return TREE_IMAGE_NO_LOGO;
  const int image = view_.AddGameLogo(name);
  // Returning before AddRecord leaves the failure uncached, so the next update of the kind asks
  // for the logo again.
  if (image < 0) return TREE_IMAGE_NO_LOGO;
  logos_.AddRecord(tagLogoCacheItem{kindId, 0, image});
  return image;
}

const std::vector<CListEntry*>& CServerTreeModel::ShownChildren(const CListEntry* parent) const {
  // The function returns a reference, so the empty result needs static storage to outlive the
  // call. Using find instead of operator[] also avoids adding an empty list for each parent asked
  // about.
  static const std::vector<CListEntry*> kNone;
  auto it = shown_.find(parent);
  return it == shown_.end() ? kNone : it->second;
}

// The index must lie between 0 and the current number of siblings. Index 2 places the entry behind
// siblings[1]; index 0 passes a null `after`, which makes it the first child.
void CServerTreeModel::InsertAt(CListEntry* entry, int index, const char* text, int image) {
  std::vector<CListEntry*>& siblings = shown_[entry->GetParent()];
  void* parentItem = entry->GetParent() != nullptr ? entry->GetParent()->GetTreeItem() : nullptr;
  void* after = index > 0 ? siblings[index - 1]->GetTreeItem() : nullptr;
  entry->SetTreeItem(view_.InsertItem(parentItem, after, text, image, entry));
  siblings.insert(siblings.begin() + index, entry);
}

void CServerTreeModel::InsertEntry(CListEntry* entry) {
  // A handle that is already set means the entry is shown, so inserting it again adds no second
  // item.
  if (entry == nullptr || entry->GetTreeItem() != nullptr) return;
  // An entry goes in only under a parent that is shown.
  if (entry->GetParent() != nullptr && entry->GetParent()->GetTreeItem() == nullptr) return;
  const int last = int(ShownChildren(entry->GetParent()).size());
  char text[kTreeTextSize];
  switch (entry->GetEntryType()) {
    case LIST_ENTRY_TYPE: {
      std::snprintf(text, sizeof(text), "%s", static_cast<CListType*>(entry)->m_ListType.szTypeName);
      InsertAt(entry, last, text, TREE_IMAGE_TYPE);
      // Bold can be set only now, because InsertAt has just stored the handle.
      view_.SetItemBold(entry->GetTreeItem());
      break;
    }
    case LIST_ENTRY_KIND: {
      CListKind* kind = static_cast<CListKind*>(entry);
      FormatKindText(*kind, showCounts_, text);
      InsertAt(entry, last, text, KindImage(*kind));
      break;
    }
    case LIST_ENTRY_STATION:
      std::snprintf(text, sizeof(text), "%s", static_cast<CListStation*>(entry)->m_ListStation.szStationName);
      InsertAt(entry, last, text, TREE_IMAGE_STATION);
      break;
    case LIST_ENTRY_SERVER: {
      CListServer* server = static_cast<CListServer*>(entry);
      FormatServerText(*server, showCounts_, text);
      const int index = ServerInsertIndex(ShownChildren(entry->GetParent()), server->m_ListServer.wSortID);
      InsertAt(entry, index, text, TREE_IMAGE_SERVER);
      break;
    }
    case LIST_ENTRY_CUSTOM: {
      const tagListCustom& record = static_cast<CListCustom*>(entry)->m_ListCustom;
      InsertAt(entry, last, record.szText, CustomImage(record));
      view_.SetItemBold(entry->GetTreeItem());
      break;
    }
    default:
      break;
  }
}

// Types and stations fall through to the default and keep the text they were inserted with.
void CServerTreeModel::UpdateEntry(CListEntry* entry) {
  if (entry == nullptr || entry->GetTreeItem() == nullptr) return;
  char text[kTreeTextSize];
  switch (entry->GetEntryType()) {
    case LIST_ENTRY_KIND: {
      CListKind* kind = static_cast<CListKind*>(entry);
      FormatKindText(*kind, showCounts_, text);
      view_.SetItem(entry->GetTreeItem(), text, KindImage(*kind));
      break;
    }
    case LIST_ENTRY_SERVER: {
      CListServer* server = static_cast<CListServer*>(entry);
      FormatServerText(*server, showCounts_, text);
      view_.SetItem(entry->GetTreeItem(), text, TREE_IMAGE_SERVER);
      // Every server of the kind counts, also those under stations.
      CListKind* kind = server->m_pListKind;
      if (kind != nullptr) {
        // The sum replaces whatever count the kind held: servers with 4 and 10 players give 14.
        // The call below goes one level deep only, since the kind case updates no further entry.
        kind->m_ListKind.dwOnLineCount = SumServerOnline(*kind);
        UpdateEntry(kind);
      }
      break;
    }
    case LIST_ENTRY_CUSTOM: {
      const tagListCustom& record = static_cast<CListCustom*>(entry)->m_ListCustom;
      view_.SetItem(entry->GetTreeItem(), record.szText, CustomImage(record));
      break;
    }
    default:
      break;
  }
}

bool CServerTreeModel::ExpandEntry(CListEntry* entry) {
  if (entry == nullptr || entry->GetTreeItem() == nullptr) return false;
  return view_.ExpandItem(entry->GetTreeItem());
}
