/*
 * Gathers repaint requests without duplicates until Flush. The first request of a batch calls
 * onPending_, and one table beyond the limit, or a failed allocation, turns the batch into a full
 * repaint.
 */
#include "lobby/rooms/table_repaint_batch.h"

#include <new>

void CTableRepaintBatch::Pending() {
  if (onPending_) onPending_();
}

void CTableRepaintBatch::InvalidateTable(WORD table) {
  if (all_ || (table < marked_.size() && marked_[table])) return;
  // Must be read before the lists change, or the owner would not be told of the batch.
  const bool first = !IsPending();
  if (tables_.size() >= kTablesOneByOne) {
    all_ = true;
  } else {
    try {
      if (table >= marked_.size()) marked_.resize(std::size_t(table) + 1, false);
      tables_.push_back(table);
      marked_[table] = true;
    } catch (const std::bad_alloc&) {
      all_ = true;
    }
  }
  if (first) Pending();
}

void CTableRepaintBatch::InvalidateAll() {
  const bool first = !IsPending();
  all_ = true;
  if (first) Pending();
}

void CTableRepaintBatch::ScrollContent(LONG from, LONG to) {
  if (target_ != nullptr) target_->ScrollContent(from, to);
}

void CTableRepaintBatch::Flush() {
  // The state is reset before the target is called, so a repaint requested during those calls
  // starts a new batch. With no target the gathered tables are dropped.
  const bool all = all_;
  std::vector<WORD> tables;
  tables.swap(tables_);
  for (WORD t : tables) marked_[t] = false;
  all_ = false;
  if (target_ == nullptr) return;
  if (all) {
    target_->InvalidateAll();
    return;
  }
  for (WORD t : tables) target_->InvalidateTable(t);
}
