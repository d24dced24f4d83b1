/*
 * Keeps the list of users in a room and recycles their entries through a pool that several rosters
 * can share. An arriving user takes an entry from the pool, which is listed, indexed by account
 * number, filled and reported to the sink; a departure undoes this and gives the entry back. The
 * list holds arrival order, and the index holds, for each account number, the first entry in that
 * order and how many share it. List and index must change together. An entry belongs to the roster
 * while listed and to the pool while free.
 */
#include "lobby/users/user_roster.h"

#include <new>

void* CUserEntry::QueryInterface(const GUID& iid, DWORD version) {
  if (InterfaceMatches(iid, version, IID_IUserEntry, VER_INTERFACE_DEFAULT) || AsksForUnknown(iid, version))
    return static_cast<IUserEntry*>(this);
  return nullptr;
}

LONG CUserEntry::GetPlayCount() {
  // Counts come from the server: their sum must not overflow.
  const long long sum = (long long)user_.lWins + user_.lLosses + user_.lDraws + user_.lEscapes;
  // Four 32-bit values cannot overflow the 64-bit sum, so only the result has to be limited.
  if (sum > 0x7FFFFFFFLL) return LONG(0x7FFFFFFF);
  if (sum < -0x7FFFFFFFLL - 1) return LONG(-0x7FFFFFFFLL - 1);
  return LONG(sum);
}

// Leaves the record's auxiliary point values as they were.
void CUserEntry::SetUserScore(const tagScoreBlock* score) {
  if (score == nullptr) return;
  user_.lPoints = score->lPoints;
  user_.lWins = score->lWins;
  user_.lLosses = score->lLosses;
  user_.lDraws = score->lDraws;
  user_.lEscapes = score->lEscapes;
  user_.lExp = score->lExp;
}

// Does not check the values; CUserRoster::UpdateUserStatus does that before it calls here.
void CUserEntry::SetUserStatus(const tagUserStatus* status) {
  if (status == nullptr) return;
  user_.wTableNo = status->wTableNo;
  user_.wSeatNo = status->wSeatNo;
  user_.cbState = status->cbState;
}

// Frees only the entries at rest. Rosters keep a reference to the pool, so they must be gone
// before it.
CUserPool::~CUserPool() {
  for (CUserEntry* item : free_) delete item;
}

CUserPool& CUserPool::Shared() {
  // Lives to the end of the process, after every room.
  static CUserPool* pool = new CUserPool;
  return *pool;
}

// Reuses the entry returned last, as it stands, and allocates only when none is free. Null means
// that memory ran out.
CUserEntry* CUserPool::Take() {
  const int n = free_.GetCount();
  if (n == 0) return new (std::nothrow) CUserEntry;
  CUserEntry* item = free_.RecordAt(n - 1);
  free_.SetCount(n - 1);  // shrinking never allocates
  return item;
}

// On false the pool has not taken the entry: the caller still owns it and must delete it.
bool CUserPool::Give(CUserEntry* item) {
  try {
    free_.AddRecord(item);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

CUserRoster::~CUserRoster() {
  for (CUserEntry* item : active_) {
    // Take does not clear entries, so this must happen before they go back.
    item->Clear();
    if (!pool_.Give(item)) delete item;
  }
  active_.ClearAll();
  byId_.clear();
}

void* CUserRoster::QueryInterface(const GUID& iid, DWORD version) {
  if (InterfaceMatches(iid, version, IID_IUserRoster, VER_INTERFACE_DEFAULT) || AsksForUnknown(iid, version))
    return static_cast<IUserRoster*>(this);
  return nullptr;
}

bool CUserRoster::SetRosterSink(IUnknownEx* sink) {
  if (sink == nullptr) {
    sink_ = nullptr;
    return false;
  }
  // A sink without the events interface also replaces the former one with null. The roster keeps a
  // bare pointer and never releases it.
  sink_ = static_cast<IUserRosterEvents*>(sink->QueryInterface(IID_IUserRosterEvents, VER_INTERFACE_DEFAULT));
  return sink_ != nullptr;
}

IUserEntry* CUserRoster::ActivateUser(const tagUserData* user) {
  if (user == nullptr) return nullptr;
  CUserEntry* item = pool_.Take();
  if (item == nullptr) return nullptr;
  try {
    active_.AddRecord(item);
  } catch (const std::bad_alloc&) {
    if (!pool_.Give(item)) delete item;
    return nullptr;
  }
  try {
    // A new id starts with this entry and count 0; a known id keeps its first entry. Either way
    // the count then rises: id 7 arriving twice gives first = e1 with count 1, then e1 with count
    // 2.
    ++byId_.try_emplace(user->dwAccountNo, tagIdEntry{item, 0}).first->second.count;
  } catch (const std::bad_alloc&) {
    // The new entry is the last one, so shortening the list by one undoes the append.
    active_.SetCount(active_.GetCount() - 1);
    if (!pool_.Give(item)) delete item;
    return nullptr;
  }
  item->active_ = 1;
  item->user_ = *user;
  // Called once list, index and record agree, so the sink can already look the user up.
  if (sink_ != nullptr) sink_->OnRosterUserAdded(item);
  return item;
}

// Compares addresses without reading through the pointer, so an entry of another roster simply
// gives -1.
int CUserRoster::IndexOf(const IUserEntry* user) const {
  if (user == nullptr) return -1;
  for (int i = 0; i < active_.GetCount(); ++i)
    if (static_cast<const IUserEntry*>(active_.RecordAt(i)) == user) return i;
  return -1;
}

bool CUserRoster::DeleteUser(IUserEntry* user) {
  const int index = IndexOf(user);
  if (index < 0) return false;
  CUserEntry* item = active_.RecordAt(index);
  // Must come before the search below, which would otherwise find the departing entry again.
  active_.RemoveRange(index, 1);
  // Looks up the id in the record, so dwAccountNo must not change while the entry is listed.
  const auto id = byId_.find(item->user_.dwAccountNo);
  // The count is lowered in this condition, so the next branch already sees the reduced value.
  if (id != byId_.end() && --id->second.count == 0) {
    byId_.erase(id);
  } else if (id != byId_.end() && id->second.first == item) {
    // Another item has the same id: the first of them in list order is found from now on.
    for (CUserEntry* other : active_)
      if (other->user_.dwAccountNo == item->user_.dwAccountNo) {
        id->second.first = other;
        break;
      }
  }
  // The record is still whole while the sink hears of the departure. The item goes back to the
  // pool only afterwards, so an arrival handled inside the call cannot take it half-cleared.
  if (sink_ != nullptr) sink_->OnRosterUserDeleted(item);
  item->Clear();
  if (!pool_.Give(item)) delete item;
  return true;
}

bool CUserRoster::UpdateUserScore(IUserEntry* user, const tagScoreBlock* score) {
  if (score == nullptr || IndexOf(user) < 0) return false;
  user->SetUserScore(score);
  if (sink_ != nullptr) sink_->OnRosterUserUpdated(user);
  return true;
}

bool CUserRoster::UpdateUserStatus(IUserEntry* user, const tagUserStatus* status) {
  // All checks come before the change, so a refused update alters nothing and sends no event.
  // Table and seat are not checked.
  if (status == nullptr || status->cbState > PLAYER_DROPPED || IndexOf(user) < 0) return false;
  user->SetUserStatus(status);
  if (sink_ != nullptr) sink_->OnRosterUserUpdated(user);
  return true;
}

// Positions shift down when an earlier user leaves, so an index is good only until the next
// deletion.
IUserEntry* CUserRoster::EnumUser(WORD index) {
  if (index >= active_.GetCount()) return nullptr;
  return active_.RecordAt(index);
}

IUserEntry* CUserRoster::SearchUserByUserID(DWORD userId) {
  const auto id = byId_.find(userId);
  return id != byId_.end() ? id->second.first : nullptr;
}

// Has no index: walks the list and returns the first match in arrival order. Zero is not special
// and matches an entry whose dwPlayNo is 0.
IUserEntry* CUserRoster::SearchUserByGameID(DWORD gameId) {
  for (CUserEntry* item : active_)
    if (item->user_.dwPlayNo == gameId) return item;
  return nullptr;
}
