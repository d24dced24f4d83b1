/*
 * Runs a repaint batch against a view that writes down each call as a string, so tests compare
 * both what gets through and its order. Table and whole-grid requests are held until Flush, while
 * scrolling passes straight on. The callback handed to the batch counts how often a batch is
 * begun.
 */
#include "lobby/rooms/table_repaint_batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct CRecordingView : ITableGridView {
  void InvalidateTable(WORD table) override { calls.push_back("table " + std::to_string(table)); }
  void InvalidateAll() override { calls.push_back("all"); }
  void ScrollContent(LONG from, LONG to) override {
    calls.push_back("scroll " + std::to_string(from) + " " + std::to_string(to));
  }
  std::vector<std::string> calls;
};

class TableRepaintBatch : public ::testing::Test {
 protected:
  CRecordingView view;
  int pending = 0;
  // Declared last because it holds the address of view and its callback writes pending; members
  // are destroyed in reverse, so both outlive it.
  CTableRepaintBatch batch{&view, [this] { ++pending; }};
};

TEST_F(TableRepaintBatch, GathersTablesOnceEachUntilFlush) {
  batch.InvalidateTable(4);
  batch.InvalidateTable(9);
  batch.InvalidateTable(4);
  EXPECT_TRUE(view.calls.empty());
  EXPECT_EQ(pending, 1) << "told once a batch";
  EXPECT_TRUE(batch.IsPending());
  batch.Flush();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"table 4", "table 9"}));
  EXPECT_FALSE(batch.IsPending());
  // A new batch starts clean and is told again.
  view.calls.clear();
  batch.InvalidateTable(4);
  EXPECT_EQ(pending, 2);
  batch.Flush();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"table 4"}));
  batch.Flush();
  EXPECT_EQ(view.calls.size(), 1u) << "an empty batch passes nothing";
}

TEST_F(TableRepaintBatch, ManyTablesOrAWholeGridRepaintBecomeOneRepaint) {
  // Steps of three from 0 to 3999 name 1334 different tables, enough to pass the limit and
  // collapse into one whole repaint.
  for (WORD t = 0; t < 4000; t += 3) batch.InvalidateTable(t);
  batch.Flush();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"all"}));
  view.calls.clear();
  batch.InvalidateTable(1);
  batch.InvalidateAll();
  batch.InvalidateTable(2);
  batch.Flush();
  EXPECT_EQ(view.calls, (std::vector<std::string>{"all"}));
  EXPECT_EQ(pending, 2);
  // Exactly the limit still goes one by one.
  view.calls.clear();
  for (WORD t = 0; t < CTableRepaintBatch::kTablesOneByOne; ++t) batch.InvalidateTable(t);
  batch.Flush();
  EXPECT_EQ(view.calls.size(), CTableRepaintBatch::kTablesOneByOne);
}

TEST_F(TableRepaintBatch, ScrollingPassesAtOnce) {
  batch.InvalidateTable(3);
  batch.ScrollContent(0, 200);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"scroll 0 200"}));
  // Table 3 was asked for before the scroll but arrives after it, with its number unchanged.
  batch.Flush();
  EXPECT_EQ(view.calls.back(), "table 3");
}

}  // namespace
