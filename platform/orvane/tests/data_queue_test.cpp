/*
 * Checks the queue through its public calls alone: order and byte totals, a take refused for a
 * small buffer, the capacity limit and clearing. Each test builds its own queue, so no state
 * passes between them. Inserted sizes leave out the terminating NUL of the literals, which is why
 * texts are rebuilt from the buffer with head.wDataSize.
 */
#include "platform/orvane/data_queue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(DataQueueTest, EntriesComeOutOldestFirstWithTheirSizes) {
  CDataQueue queue;
  ASSERT_TRUE(queue.InsertData(0, "first", 5));
  ASSERT_TRUE(queue.InsertData(7, "second!", 7));
  ASSERT_TRUE(queue.InsertData(0, nullptr, 0));  // an empty message is still a message

  tagBurthenInfo info{};
  ASSERT_TRUE(queue.GetBurthenInfo(info));
  EXPECT_EQ(3u, info.dwDataPacketCount);
  // 5 + 7 + 0 = 12: the empty message raises the packet count but not the bytes.
  EXPECT_EQ(12u, info.dwDataSize);

  char buffer[16] = {};
  tagDataHead head{};
  ASSERT_TRUE(queue.DistillData(head, buffer, sizeof(buffer)));
  EXPECT_EQ(5, head.wDataSize);
  EXPECT_EQ(0, head.wIdentifier);
  EXPECT_EQ("first", std::string(buffer, head.wDataSize));
  ASSERT_TRUE(queue.DistillData(head, buffer, sizeof(buffer)));
  EXPECT_EQ(7, head.wIdentifier);
  EXPECT_EQ("second!", std::string(buffer, head.wDataSize));
  ASSERT_TRUE(queue.DistillData(head, buffer, sizeof(buffer)));
  EXPECT_EQ(0, head.wDataSize);
  // The zero-size take just before returned true, so the return value, not a size of 0, tells an
  // empty queue from an empty message.
  EXPECT_FALSE(queue.DistillData(head, buffer, sizeof(buffer)));
  queue.GetBurthenInfo(info);
  EXPECT_EQ(0u, info.dwDataPacketCount);
  EXPECT_EQ(0u, info.dwDataSize);
}

TEST(DataQueueTest, SmallBufferLeavesTheEntryInPlace) {
  CDataQueue queue;
  ASSERT_TRUE(queue.InsertData(0, "0123456789", 10));
  char small[4] = {'x', 'x', 'x', 'x'};
  tagDataHead head{};
  EXPECT_FALSE(queue.DistillData(head, small, sizeof(small)));
  EXPECT_EQ(10, head.wDataSize);  // the caller learns what it needs
  // The refusal comes before any copy, so the buffer keeps its fill.
  EXPECT_EQ('x', small[0]);
  char big[10];
  ASSERT_TRUE(queue.DistillData(head, big, sizeof(big)));
  EXPECT_EQ(0, std::memcmp(big, "0123456789", 10));
}

TEST(DataQueueTest, CapacityRefusesWithoutStoring) {
  CDataQueue queue(8);
  EXPECT_TRUE(queue.InsertData(0, "12345", 5));
  EXPECT_FALSE(queue.InsertData(0, "1234", 4));  // 9 > 8
  EXPECT_TRUE(queue.InsertData(0, "123", 3));    // exactly full
  EXPECT_FALSE(queue.InsertData(0, "1", 1));
  EXPECT_FALSE(queue.InsertData(0, nullptr, 2));  // no data for a size
  tagBurthenInfo info{};
  queue.GetBurthenInfo(info);
  EXPECT_EQ(2u, info.dwDataPacketCount);
  EXPECT_EQ(8u, info.dwDataSize);
  EXPECT_EQ(8u, info.dwBufferSize);
}

TEST(DataQueueTest, RemoveDataDiscardsEverythingAndFreesRoom) {
  CDataQueue queue(6);
  queue.InsertData(0, "abc", 3);
  queue.InsertData(0, "def", 3);
  queue.RemoveData(false);
  tagBurthenInfo info{};
  queue.GetBurthenInfo(info);
  EXPECT_EQ(0u, info.dwDataPacketCount);
  // Six bytes fit a capacity of 6 only if RemoveData also reset the byte count; a leftover 6 would
  // make this insert fail.
  EXPECT_TRUE(queue.InsertData(0, "ghijkl", 6));
  char out[6];
  tagDataHead head{};
  ASSERT_TRUE(queue.DistillData(head, out, sizeof(out)));
  EXPECT_EQ(0, std::memcmp(out, "ghijkl", 6));
}

}  // namespace
