/*
 * Exercises a growable array of plain records through its count, capacity and raw bytes. Records
 * carry an id and a text made from it, so a test can tell where each one ended up after a move.
 * Two rules run through the cases: slots outside the count read as zero once they come back into
 * use, and a refused call leaves the array as it was.
 */
#include "common/record_array.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

namespace {

struct tagRec {
  int id;
  char text[12];
};

tagRec Rec(int id) {
  tagRec r{};
  r.id = id;
  std::snprintf(r.text, sizeof(r.text), "r%d", id);
  return r;
}

// Looks at raw bytes, so remains of an old text behind its terminator count too.
bool AllZero(const tagRec& r) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&r);
  for (std::size_t i = 0; i < sizeof(r); ++i)
    if (p[i] != 0) return false;
  return true;
}

}  // namespace

TEST(RecordArray, GrowthRuleIsRequestPlusEighth) {
  CRecordArray<tagRec> a;
  a.AddRecord(Rec(0));
  // The spare room is at least 4: a request for 1 gives 1 + 4 = 5, and the sixth record gives 6 +
  // 4 = 10.
  EXPECT_EQ(a.GetCapacity(), 5);
  for (int i = 1; i < 5; ++i) a.AddRecord(Rec(i));
  EXPECT_EQ(a.GetCapacity(), 5) << "the fifth record must not allocate";
  a.AddRecord(Rec(5));
  EXPECT_EQ(a.GetCapacity(), 10);

  CRecordArray<int> b;
  b.SetCount(100);
  ASSERT_EQ(b.GetCapacity(), 104);
  // The eighth is taken from the count before the call: 100 / 8 = 12, so 105 becomes 117.
  b.SetCount(105);
  EXPECT_EQ(b.GetCapacity(), 105 + 12) << "new capacity is the request plus count / 8";

  CRecordArray<int> c;
  c.SetCount(10000);
  // 10000 / 8 would be 1250, but the spare room stops at 1024: 10005 + 1024 = 11029.
  c.SetCount(c.GetCapacity() + 1);
  EXPECT_EQ(c.GetCapacity(), 10000 + 4 + 1 + 1024);
}

TEST(RecordArray, SetCountZeroesReleasedSlots) {
  CRecordArray<tagRec> a;
  for (int i = 1; i <= 5; ++i) a.AddRecord(Rec(i));
  // Shrinking and growing again must not bring back the records with ids 4 and 5.
  a.SetCount(3);
  a.SetCount(5);
  EXPECT_TRUE(AllZero(a.RecordAt(3)));
  EXPECT_TRUE(AllZero(a.RecordAt(4)));
  EXPECT_EQ(a.RecordAt(2).id, 3);
}

TEST(RecordArray, RemoveRangeClosesGapAndZeroesTail) {
  CRecordArray<tagRec> a;
  for (int i = 1; i <= 4; ++i) a.AddRecord(Rec(i));  // A B C D
  // D moves from slot 3 to slot 1; its old copy and C must not show when the count goes back to 4.
  a.RemoveRange(1, 2);
  ASSERT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a.RecordAt(0).id, 1);
  EXPECT_EQ(a.RecordAt(1).id, 4);
  a.SetCount(4);
  EXPECT_TRUE(AllZero(a.RecordAt(2))) << "free slots must be zero";
  EXPECT_TRUE(AllZero(a.RecordAt(3)));
}

// The record added lies in the very buffer that this call replaces, so its value must be taken
// before the old storage goes.
TEST(RecordArray, AddingOwnRecordSurvivesGrowth) {
  CRecordArray<tagRec> a;
  for (int i = 1; i <= 5; ++i) a.AddRecord(Rec(i));
  ASSERT_EQ(a.GetCount(), a.GetCapacity()) << "the next add must grow the buffer";
  a.AddRecord(a.RecordAt(0));
  EXPECT_EQ(a.RecordAt(5).id, 1);
  EXPECT_STREQ(a.RecordAt(5).text, "r1");

  ASSERT_LT(a.GetCapacity(), a.GetCount() + 8);
  // Six records plus eight exceed the capacity of 10, and the source sits behind the insertion
  // point, so it is moved as well. The ids go from 1 2 3 4 5 1 to 1 2, eight times 5, then 3 4 5
  // 1.
  a.InsertRecords(2, a.RecordAt(4), 8);
  ASSERT_EQ(a.GetCount(), 14);
  for (int i = 2; i < 10; ++i) EXPECT_EQ(a.RecordAt(i).id, 5) << i;
  EXPECT_EQ(a.RecordAt(10).id, 3);
  EXPECT_EQ(a.RecordAt(13).id, 1);
}

TEST(RecordArray, InsertBeyondCountGrowsThenFills) {
  CRecordArray<tagRec> a;
  a.AddRecord(Rec(1));
  // Inserting at 3 with a count of 1 leaves slots 1 and 2 as a zeroed gap.
  a.InsertRecords(3, Rec(9), 2);
  ASSERT_EQ(a.GetCount(), 5);
  EXPECT_TRUE(AllZero(a.RecordAt(1)));
  EXPECT_TRUE(AllZero(a.RecordAt(2)));
  EXPECT_EQ(a.RecordAt(3).id, 9);
  EXPECT_EQ(a.RecordAt(4).id, 9);
}

TEST(RecordArray, ClearAllKeepsBuffer) {
  CRecordArray<tagRec> a;
  for (int i = 0; i < 7; ++i) a.AddRecord(Rec(i));
  const int cap = a.GetCapacity();
  const tagRec* buf = a.GetData();
  a.ClearAll();
  EXPECT_EQ(a.GetCount(), 0);
  a.AddRecord(Rec(42));
  EXPECT_EQ(a.GetCapacity(), cap);
  EXPECT_EQ(a.GetData(), buf);
  // Slot 1 held a record before the clear, so this shows that the kept buffer was wiped.
  a.SetCount(2);
  EXPECT_TRUE(AllZero(a.RecordAt(1)));
}

TEST(RecordArray, AppendCopiesOtherAndRefusesSelf) {
  CRecordArray<tagRec> a, b;
  a.AddRecord(Rec(1));
  b.AddRecord(Rec(2));
  b.AddRecord(Rec(3));
  // The result is the new count, 1 + 2; appending an empty array leaves it at 3.
  EXPECT_EQ(a.AppendRecords(b), 3);
  EXPECT_EQ(a.RecordAt(2).id, 3);
  CRecordArray<tagRec> empty;
  EXPECT_EQ(a.AppendRecords(empty), 3);
  EXPECT_THROW(a.AppendRecords(a), std::invalid_argument);
}

// With one record the sole valid index is 0, and a range of two from 0 already runs past the end.
// Inserting zero records counts as an error, not as a call without effect.
TEST(RecordArray, BadArgumentsThrowAndChangeNothing) {
  CRecordArray<tagRec> a;
  a.AddRecord(Rec(1));
  EXPECT_THROW(a.SetCount(-1), std::invalid_argument);
  EXPECT_THROW(a.RecordAt(1), std::invalid_argument);
  EXPECT_THROW(a.RecordAt(-1), std::invalid_argument);
  EXPECT_THROW(a.RemoveRange(0, 2), std::invalid_argument);
  EXPECT_THROW(a.RemoveRange(-1, 1), std::invalid_argument);
  EXPECT_THROW(a.InsertRecords(0, Rec(2), 0), std::invalid_argument);
  EXPECT_THROW(a.InsertRecords(-1, Rec(2), 1), std::invalid_argument);
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(a.RecordAt(0).id, 1);
}
