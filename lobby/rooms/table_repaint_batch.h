// Stands between the room's table grid and its window: the tables to repaint are gathered and
// passed on once a batch (Flush), a few one by one, many as one repaint of the whole grid, so a
// burst of arrivals does not cost a window call per user.
#pragma once

#include <functional>
#include <vector>

#include "lobby/tables/table_grid.h"

class CTableRepaintBatch final : public ITableGridView {
 public:
  // More tables than this in one batch repaint the whole grid.
  static constexpr std::size_t kTablesOneByOne = 16;

  // `onPending` hears of the first repaint of each batch (the owner then arranges a Flush).
  CTableRepaintBatch(ITableGridView* target, std::function<void()> onPending)
      : target_(target), onPending_(std::move(onPending)) {}

  void InvalidateTable(WORD table) override;
  void InvalidateAll() override;
  // Passed on at once: the window's content moves now. Gathered tables are placed at Flush,
  // by the position they have then.
  void ScrollContent(LONG from, LONG to) override;

  // Passes the gathered repaints on and starts a new batch.
  void Flush();
  bool IsPending() const { return all_ || !tables_.empty(); }

 private:
  void Pending();

  ITableGridView* target_;
  std::function<void()> onPending_;
  std::vector<WORD> tables_;
  std::vector<bool> marked_;
  bool all_ = false;
};
