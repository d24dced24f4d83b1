/*
 * Keeps the rows as a sorted front part and an unsorted tail: Add and Touch append to the tail,
 * and Apply sorts it and merges it in. The entries are not owned, and sorting reads their records,
 * so each must stay alive until Remove. A record that changes needs Touch before the next Apply,
 * because the merge relies on the front being in order.
 */
#include "lobby/rooms/user_list_rows.h"

#include <algorithm>
#include <new>

#include "lobby/rooms/user_list_cells.h"

bool CUserListRows::Add(IUserEntry* user) {
  if (user == nullptr || members_.count(user) != 0) return false;
  // Room for the row first: running out of memory leaves the rows as they were.
  try {
    // With the room reserved, the push_back below cannot throw after the insert, so set and rows
    // always agree. Room grows from 0 to 64, then 192.
    if (rows_.size() == rows_.capacity()) rows_.reserve(rows_.capacity() * 2 + 64);
    members_.insert(user);
  } catch (const std::bad_alloc&) {
    return false;
  }
  rows_.push_back(user);
  return true;
}

int CUserListRows::RowOf(const IUserEntry* user) const {
  // The set spares users without a row the linear search.
  if (user == nullptr || members_.count(user) == 0) return -1;
  const auto at = std::find(rows_.begin(), rows_.end(), user);
  return at == rows_.end() ? -1 : int(at - rows_.begin());
}

bool CUserListRows::Touch(IUserEntry* user) {
  const int row = RowOf(user);
  if (row < 0) return false;
  rows_.erase(rows_.begin() + row);
  // The front part lost a row. With 5 rows, 3 of them sorted, touching row 1 leaves 2 sorted and 3
  // waiting.
  if (std::size_t(row) < sorted_) --sorted_;
  rows_.push_back(user);
  return true;
}

bool CUserListRows::Remove(IUserEntry* user) {
  const int row = RowOf(user);
  if (row < 0) return false;
  rows_.erase(rows_.begin() + row);
  if (std::size_t(row) < sorted_) --sorted_;
  members_.erase(user);
  return true;
}

bool CUserListRows::Before(IUserEntry* a, IUserEntry* b, WORD columnId, BYTE direction) const {
  // Equal rows give false both ways, as the sort algorithms require.
  return CompareUserRows(*a->GetUserRecord(), a->GetUserID() == own_, *b->GetUserRecord(), b->GetUserID() == own_,
                         columnId, direction) < 0;
}

void CUserListRows::Apply(WORD columnId, BYTE direction) {
  if (!sortKnown_ || columnId != sortColumn_ || direction != sortDirection_) return SortAll(columnId, direction);
  if (IsSorted()) return;
  auto before = [&](IUserEntry* a, IUserEntry* b) { return Before(a, b, columnId, direction); };
  // The same order a stable sort of every row gives, for the cost of sorting the new ones.
  const auto middle = rows_.begin() + std::ptrdiff_t(sorted_);
  std::stable_sort(middle, rows_.end(), before);
  // On a tie the merge keeps the older row first.
  std::inplace_merge(rows_.begin(), middle, rows_.end(), before);
  sorted_ = rows_.size();
}

void CUserListRows::SortAll(WORD columnId, BYTE direction) {
  std::stable_sort(rows_.begin(), rows_.end(),
                   [&](IUserEntry* a, IUserEntry* b) { return Before(a, b, columnId, direction); });
  // Remembers the order, so that the next Apply with the same one can merge.
  sorted_ = rows_.size();
  sortKnown_ = true;
  sortColumn_ = columnId;
  sortDirection_ = direction;
}
