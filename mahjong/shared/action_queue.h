// The one queue of a mahjong table's steps (discards, draws, the deal's blocks). Notices arrive
// faster than their tiles fly, so each becomes a step and the steps run strictly one at a time:
// a step starts (its tile leaves the wall or the hand and its flight begins), then lands (the
// table takes the tile). The steps are the program's own; the queue only orders them.
//
// The queue never re-enters: a step whose flight does not run (animations off, nothing to fly)
// lands in the queue's own loop, not inside the call that started it, and a flight's end is
// taken only from a later message. Flush lands everything, started or not, in order, and never
// waits for a flight that was not started.
#pragma once

#include <cstddef>
#include <deque>

namespace mahjong {

template <class Step>
struct IActionSteps {
  virtual ~IActionSteps() = default;
  // The step's start; true when a flight now runs and its end will be reported later
  // (OnFlightDone), never from inside this call.
  virtual bool StartStep(const Step& step) = 0;
  virtual void LandStep(const Step& step) = 0;
  // Ends the running flight without reporting it.
  virtual void EndFlightNow() = 0;
};

template <class Step>
class CActionQueue {
 public:
  explicit CActionQueue(IActionSteps<Step>& steps) : m_steps(steps) {}
  CActionQueue(const CActionQueue&) = delete;
  CActionQueue& operator=(const CActionQueue&) = delete;

  // Appends a step and runs the queue as far as it goes without waiting.
  void Queue(const Step& step) {
    m_items.push_back({step, false});
    Run(false);
  }

  // The running flight has ended: its step lands and the next ones start. A report that has no
  // flight behind it (late, or doubled) changes nothing.
  void OnFlightDone() {
    if (!m_flying || m_starting) {
      if (m_starting) m_endedWhileStarting = true;
      return;
    }
    m_flying = false;
    LandHead();
    Run(false);
  }

  // Every step lands now, in order, each started first if it was not.
  void Flush() { Run(true); }

  // Drops every step without landing it (the table is cleared).
  void Clear() {
    if (m_flying) m_steps.EndFlightNow();
    m_flying = false;
    m_items.clear();
  }

  bool Empty() const { return m_items.empty(); }
  std::size_t Size() const { return m_items.size(); }
  bool Flying() const { return m_flying; }

 private:
  struct tagItem {
    Step step;
    bool started;
  };

  void LandHead() {
    if (m_items.empty()) return;
    const Step step = m_items.front().step;
    m_items.pop_front();
    m_steps.LandStep(step);
  }

  // Starts the head while no flight runs; steps that do not fly land here. Steps queued by a
  // landing join the same loop. A call made while the loop runs (from a start or a landing)
  // leaves the work to the loop.
  void Run(bool flush) {
    if (m_running) {
      if (flush) m_flushAsked = true;
      return;
    }
    m_running = true;
    for (;;) {
      flush = flush || m_flushAsked;
      if (m_items.empty()) break;
      if (m_flying) {
        if (!flush) break;
        m_flying = false;
        m_steps.EndFlightNow();
        LandHead();
        continue;
      }
      tagItem& head = m_items.front();
      if (!head.started) {
        head.started = true;
        m_starting = true;
        m_endedWhileStarting = false;
        const bool flies = m_steps.StartStep(head.step);
        m_starting = false;
        if (flies && !m_endedWhileStarting) {
          m_flying = true;
          continue;
        }
      }
      LandHead();
    }
    m_flushAsked = false;
    m_running = false;
  }

  IActionSteps<Step>& m_steps;
  std::deque<tagItem> m_items;
  bool m_flying = false;
  bool m_running = false;
  bool m_starting = false;
  bool m_endedWhileStarting = false;
  bool m_flushAsked = false;
};

}  // namespace mahjong
