// The message queue, its delivery to the window procedures, and window timers: one message is
// taken per poll, and a timer message is made only when the queue is empty, so a slow program
// never builds up a backlog.
#include "platform/messages.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/internal.h"
#include "platform/virtual.h"

namespace {

constexpr int64_t MinimumTimerNs = 10 * 1000000LL;

struct Timer {
  Window* window;
  uintptr_t id;
  int64_t intervalNs;
  int64_t dueNs;
};

std::deque<Message> queue;
std::vector<Timer> timers;

bool QuitQueued() {
  return std::any_of(queue.begin(), queue.end(), [](const Message& m) { return m.type == MessageQuit; });
}

Timer* EarliestTimer() {
  Timer* earliest = nullptr;
  for (Timer& timer : timers) {
    if (!earliest || timer.dueNs < earliest->dueNs) earliest = &timer;
  }
  return earliest;
}

// The next expiry keeps the timer's own period; periods the program was too slow to take
// are dropped rather than queued.
void Rearm(Timer& timer, int64_t now) {
  timer.dueNs += timer.intervalNs;
  if (timer.dueNs <= now) timer.dueNs = now + timer.intervalNs;
}

bool TakeDueTimer(Message* message) {
  Timer* timer = EarliestTimer();
  const int64_t now = ClockNowNs();
  if (!timer || timer->dueNs > now) return false;
  Rearm(*timer, now);
  *message = Message{timer->window, MessageTimer, timer->id, 0};
  return true;
}

}  // namespace

bool MessagePeek(Message* message) {
  WindowPumpEvents();
  if (VirtualModeOn() && VirtualLimitReached() && !QuitQueued()) MessagePostQuit(0);
  if (!queue.empty()) {
    *message = queue.front();
    queue.pop_front();
    return true;
  }
  if (TakeDueTimer(message)) return true;
  if (VirtualModeOn()) {
    const Timer* next = EarliestTimer();
    if (VirtualIdlePoll(next ? next->dueNs : -1)) return TakeDueTimer(message);
  }
  return false;
}

// A message reaches its window's procedure here, sent at once or taken from the queue; a
// window with none gets the default handling, which may destroy it.
intptr_t MessageSend(Window* window, uint32_t type, uintptr_t wParam, intptr_t lParam) {
  if (!WindowIsLive(window)) return 0;
  const WindowProc proc = WindowProcedure(window);
  if (!proc) return DefaultWindowProc(window, type, wParam, lParam);
  return proc(window, type, wParam, lParam);
}

intptr_t MessageDispatch(const Message& message) {
  if (message.type == MessageQuit || !message.window) return 0;
  return MessageSend(message.window, message.type, message.wParam, message.lParam);
}

intptr_t DefaultWindowProc(Window* window, uint32_t message, uintptr_t, intptr_t) {
  if (message == MessageClose) WindowDestroy(window);
  return 0;
}

void MessagePost(Window* window, uint32_t type, uintptr_t wParam, intptr_t lParam) {
  queue.push_back(Message{window, type, wParam, lParam});
}

void MessagePostQuit(int exitCode) {
  queue.push_back(Message{nullptr, MessageQuit, static_cast<uintptr_t>(exitCode), 0});
}

void TimerSet(Window* window, uintptr_t id, uint32_t intervalMs) {
  const int64_t interval = std::max<int64_t>(MinimumTimerNs, intervalMs * 1000000LL);
  const int64_t due = ClockNowNs() + interval;
  for (Timer& timer : timers) {
    if (timer.window == window && timer.id == id) {
      timer.intervalNs = interval;
      timer.dueNs = due;
      return;
    }
  }
  timers.push_back(Timer{window, id, interval, due});
}

bool TimerKill(Window* window, uintptr_t id) {
  const auto end = std::remove_if(timers.begin(), timers.end(),
                                  [&](const Timer& t) { return t.window == window && t.id == id; });
  const bool found = end != timers.end();
  timers.erase(end, timers.end());
  std::erase_if(queue, [&](const Message& m) { return m.window == window && m.type == MessageTimer && m.wParam == id; });
  return found;
}

void MessagesForgetWindow(Window* window) {
  std::erase_if(timers, [&](const Timer& t) { return t.window == window; });
  std::erase_if(queue, [&](const Message& m) { return m.window == window; });
}
