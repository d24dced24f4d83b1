// The rows of the room's user list in the order shown, held apart from the list control: the
// control draws its cells from here (a virtual list), so a burst of arrivals costs the window
// one item count and one redraw, and the list one sort.
#pragma once

#include <unordered_set>
#include <vector>

#include "lobby/users/user_roster.h"

class CUserListRows {
 public:
  explicit CUserListRows(DWORD ownUserId) : own_(ownUserId) {}

  // A row for the user at the end, sorted in by the next Apply; false when it has one already.
  bool Add(IUserEntry* user);
  // The user's record changed: its row goes to the end to be sorted in again; false without row.
  bool Touch(IUserEntry* user);
  // Takes the user's row out at once (its item may be reused right after); false without row.
  bool Remove(IUserEntry* user);
  // Sorts the rows added or touched since the last sort in among the others, by the column and
  // direction of CompareUserRows; every row when the last sort was by another column or direction.
  void Apply(WORD columnId, BYTE direction);
  // Sorts every row by the column and direction.
  void SortAll(WORD columnId, BYTE direction);

  // True when no row waits for Apply.
  bool IsSorted() const { return sorted_ == rows_.size(); }
  int GetCount() const { return int(rows_.size()); }
  // Null outside the rows.
  IUserEntry* RowAt(int row) const { return row >= 0 && row < GetCount() ? rows_[std::size_t(row)] : nullptr; }
  // -1 when the user has no row.
  int RowOf(const IUserEntry* user) const;

 private:
  bool Before(IUserEntry* a, IUserEntry* b, WORD columnId, BYTE direction) const;

  DWORD own_;
  std::vector<IUserEntry*> rows_;
  std::unordered_set<const IUserEntry*> members_;
  std::size_t sorted_ = 0;  // rows_[0, sorted_) are in the order of the last sort
  bool sortKnown_ = false;
  WORD sortColumn_ = 0;
  BYTE sortDirection_ = 0;
};
