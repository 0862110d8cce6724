// The message queue, window procedures and window timers.
// One message at a time is taken from the queue; timers are synthesized only when it is empty.
#pragma once
#include <cstdint>

#include "platform/window.h"

// Message types. wParam and lParam as noted.
enum MessageType : uint32_t {
  MessageNone = 0,
  MessageCreate,   // sent inside WindowCreate; lParam = WindowDesc::createParam
  MessageDestroy,  // sent inside WindowDestroy
  MessageSize,     // wParam = SizeRestored / SizeMaximized; lParam = width | height << 16
  MessageClose,    // the user asked to close; the default handling destroys the window
  MessageQuit,     // posted by MessagePostQuit; wParam = exit code; has no window
  MessageKeyDown,  // wParam = virtual-key code; repeats while the key is held
  MessageKeyUp,    // wParam = virtual-key code
  MessageTimer,    // wParam = timer id
};

// wParam of MessageSize.
enum SizeKind : uintptr_t { SizeRestored = 0, SizeMinimized = 1, SizeMaximized = 2 };

// Virtual-key codes carried by the key messages: letters are their capitals ('A'..'Z'),
// digits their characters ('0'..'9'); the others below.
enum VirtualKey : uintptr_t {
  KeyBack = 8, KeyTab = 9, KeyReturn = 13, KeyShift = 16, KeyControl = 17, KeyAlt = 18,
  KeyPause = 19, KeyEscape = 27, KeySpace = 32, KeyPageUp = 33, KeyPageDown = 34,
  KeyEnd = 35, KeyHome = 36, KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40,
  KeyInsert = 45, KeyDelete = 46, KeyF1 = 112,  // F1..F12 are 112..123
};

struct Message {
  Window* window;  // null for MessageQuit
  uint32_t type;   // a MessageType
  uintptr_t wParam;
  intptr_t lParam;
};

// Low and high 16 bits of lParam, as MessageSize packs the size.
inline int LowWord(intptr_t value) { return static_cast<int>(value & 0xFFFF); }
inline int HighWord(intptr_t value) { return static_cast<int>((value >> 16) & 0xFFFF); }

// Takes the oldest message of any window into *message and returns true; never waits.
// Window-system events are read first. When the queue is empty, the due timer that is
// earliest is returned as MessageTimer (at most one pending per timer). False when there is
// nothing. In virtual mode an empty poll that follows an empty poll with no swap or sleep
// between moves the virtual clock to the next due timer, so a program that draws only on
// timers never stalls. Main thread.
bool MessagePeek(Message* message);

// Calls the procedure of message.window and returns its result; MessageQuit and messages
// of windows already destroyed return 0. Main thread.
intptr_t MessageDispatch(const Message& message);

// Calls the window's procedure at once, as the system does for create, size and destroy.
// Main thread.
intptr_t MessageSend(Window* window, uint32_t type, uintptr_t wParam, intptr_t lParam);

// Appends a message for the window to the queue. Main thread.
void MessagePost(Window* window, uint32_t type, uintptr_t wParam, intptr_t lParam);

// Appends MessageQuit with the exit code to the queue. Main thread.
void MessagePostQuit(int exitCode);

// The default handling: MessageClose destroys the window (which then receives
// MessageDestroy); every other message is ignored. Returns 0. Main thread.
intptr_t DefaultWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Starts (or restarts) timer id of the window, due every intervalMs milliseconds; intervals
// below 10 ms, 0 included, become 10 ms. A slow program gets fewer timer messages, never a
// backlog. Main thread.
void TimerSet(Window* window, uintptr_t id, uint32_t intervalMs);

// Stops timer id of the window; its pending message goes too. False if there was none.
// Main thread.
bool TimerKill(Window* window, uintptr_t id);
