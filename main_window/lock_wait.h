// The editor's waits for another program's lock of the game file or the journal: the window
// never freezes. While a command waits, the pointer is the wait cursor, the window keeps
// painting and answering the messages other programs send it (a screen reader, a test client),
// and after a second its caption says what it waits for: "Waiting for another program to
// release pes2012.exe…". Posted input (keys, clicks) waits its turn in the queue, and nothing
// that could start another command is dispatched: so nothing re-enters Save.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "slots/system_file.h"

namespace brindlemark {

// How long all the lock waits of one command take at most together: the game file's (5 s)
// and the journal's.
inline constexpr std::chrono::milliseconds kCommandLockWait{6000};
// When the caption starts to say what the command waits for.
inline constexpr std::chrono::milliseconds kWaitShownAfter{1000};

// "Waiting for another program to release pes2012.exe…", with the file's own name.
std::wstring WaitingCaption(std::wstring_view path);

// One command's waits, from its start to its end (its scope): give Waiting() to every lock the
// command takes. The caption and the cursor are put back when it ends.
class LockWaitView {
 public:
  LockWaitView(HWND window, std::wstring_view path);
  ~LockWaitView();
  LockWaitView(const LockWaitView&) = delete;
  LockWaitView& operator=(const LockWaitView&) = delete;

  const LockWaiting& Waiting() const { return waiting_; }

 private:
  void Poll();

  HWND window_;
  std::wstring path_;
  LockWaiting waiting_;
  std::uint64_t waitStarted_ = 0;  // 0: no lock waited for yet
  bool captionShown_ = false;
  std::wstring caption_;           // the caption before, put back at the end
  HCURSOR cursor_ = nullptr;       // the pointer before the wait cursor
};

// Whether a command of the window is waiting for a lock: then no other command may start, nor
// the window close, under it.
bool LockWaitUnderWay();

}  // namespace brindlemark
