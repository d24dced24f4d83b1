/*
 * Checks the order in which an action queue starts and lands its steps, through a recorder that
 * logs every call the queue makes. Each test queues steps, then may report a flight done, flush or
 * clear, and compares the log with the sequence it expects. A step that does not fly lands
 * straight after its start; a flying one holds back the rest until its flight is reported done or
 * cut short. The recorder also notes a call that arrives while a start is still running.
 */
#include "mahjong/shared/action_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mahjong::CActionQueue;
using mahjong::IActionSteps;

struct tagStep {
  int id;
  bool flies;
};

// Records what the queue asks, in order; a landing may queue or flush more, as a table does.
class CSteps : public IActionSteps<tagStep> {
 public:
  // Set by the fixture once both objects exist, because the queue takes the steps in its
  // constructor and the steps call back into the queue.
  CActionQueue<tagStep>* queue = nullptr;
  std::vector<std::string> log;
  bool inStart = false;
  bool reentered = false;
  int queueOnLanding = -1;  // this id's landing queues a step 100 + id
  int flushOnLanding = -1;
  bool reportInsideStart = false;

  bool StartStep(const tagStep& step) override {
    if (inStart) reentered = true;
    inStart = true;
    log.push_back("start " + std::to_string(step.id));
    // This report comes before the return value, so the queue hears of a flight's end before it
    // knows there is a flight.
    if (reportInsideStart) queue->OnFlightDone();
    inStart = false;
    return step.flies;
  }
  void LandStep(const tagStep& step) override {
    if (inStart) reentered = true;
    log.push_back("land " + std::to_string(step.id));
    if (step.id == queueOnLanding) queue->Queue({100 + step.id, false});
    if (step.id == flushOnLanding) queue->Flush();
  }
  void EndFlightNow() override { log.push_back("end"); }
};

struct ActionQueue : ::testing::Test {
  CSteps steps;
  // Declared after steps, so it is built on a finished object and destroyed before it.
  CActionQueue<tagStep> queue{steps};
  ActionQueue() { steps.queue = &queue; }
  using Log = std::vector<std::string>;
};

TEST_F(ActionQueue, StepsWithoutFlightsLandInOrderInsideTheQueueCall) {
  queue.Queue({1, false});
  queue.Queue({2, false});
  EXPECT_EQ(steps.log, (Log{"start 1", "land 1", "start 2", "land 2"}));
  EXPECT_TRUE(queue.Empty());
  EXPECT_FALSE(steps.reentered);
}

TEST_F(ActionQueue, AFlyingStepHoldsTheOthersUntilItsFlightEnds) {
  queue.Queue({1, true});
  queue.Queue({2, true});
  queue.Queue({3, false});
  EXPECT_EQ(steps.log, (Log{"start 1"}));
  EXPECT_TRUE(queue.Flying());
  queue.OnFlightDone();
  EXPECT_EQ(steps.log, (Log{"start 1", "land 1", "start 2"}));
  queue.OnFlightDone();
  EXPECT_EQ(steps.log, (Log{"start 1", "land 1", "start 2", "land 2", "start 3", "land 3"}));
  EXPECT_TRUE(queue.Empty());
  EXPECT_FALSE(queue.Flying());
}

TEST_F(ActionQueue, FlushEndsTheFlightAndLandsEveryStepStartedFirst) {
  queue.Queue({1, true});
  queue.Queue({2, true});
  queue.Queue({3, false});
  queue.Flush();
  EXPECT_EQ(steps.log, (Log{"start 1", "end", "land 1", "start 2", "end", "land 2", "start 3", "land 3"}));
  EXPECT_TRUE(queue.Empty());
  EXPECT_FALSE(queue.Flying());
  // A late report of the ended flight changes nothing.
  queue.OnFlightDone();
  EXPECT_EQ(steps.log.size(), 8u);
}

TEST_F(ActionQueue, AReportFromInsideTheStartIsTakenAsNoFlightAndNeverReenters) {
  steps.reportInsideStart = true;
  queue.Queue({1, true});
  queue.Queue({2, true});
  EXPECT_EQ(steps.log, (Log{"start 1", "land 1", "start 2", "land 2"}));
  EXPECT_FALSE(steps.reentered);
  EXPECT_TRUE(queue.Empty());
}

TEST_F(ActionQueue, AStepQueuedByALandingJoinsTheSameLoop) {
  steps.queueOnLanding = 1;
  queue.Queue({1, false});
  queue.Queue({2, false});
  // 101 comes before 2 because the first Queue call also works off what its landing added before
  // it returns.
  EXPECT_EQ(steps.log, (Log{"start 1", "land 1", "start 101", "land 101", "start 2", "land 2"}));
  EXPECT_FALSE(steps.reentered);
}

TEST_F(ActionQueue, AFlushAskedByALandingLandsTheRestWithoutRecursion) {
  steps.flushOnLanding = 1;
  queue.Queue({1, true});
  queue.Queue({2, true});
  queue.Queue({3, true});
  queue.OnFlightDone();  // 1 lands and flushes
  // Step 1 has no "end", since its flight was reported done; the flush cuts short the flights of 2
  // and 3.
  EXPECT_EQ(steps.log, (Log{"start 1", "land 1", "start 2", "end", "land 2", "start 3", "end", "land 3"}));
  EXPECT_TRUE(queue.Empty());
  EXPECT_FALSE(steps.reentered);
}

TEST_F(ActionQueue, FlushOfAnEmptyQueueAndADoneWithoutFlightDoNothing) {
  queue.Flush();
  queue.OnFlightDone();
  EXPECT_TRUE(steps.log.empty());
}

TEST_F(ActionQueue, ClearDropsTheStepsWithoutLandingThem) {
  queue.Queue({1, true});
  queue.Queue({2, false});
  queue.Clear();
  // The flight of 1 is ended but 1 never lands, and 2 is dropped before it starts.
  EXPECT_EQ(steps.log, (Log{"start 1", "end"}));
  EXPECT_TRUE(queue.Empty());
  queue.OnFlightDone();
  EXPECT_EQ(steps.log.size(), 2u);
  queue.Queue({3, false});
  EXPECT_EQ(steps.log.back(), "land 3");
}

}  // namespace
