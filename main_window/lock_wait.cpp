#include "main_window/lock_wait.h"

#include "basics/joined_text.h"
#include "main_window/window_caption.h"

namespace brindlemark {

namespace {

// The window's thread is the only one that runs commands: a plain count is enough.
int gWaitsUnderWay = 0;

// At most this many paint messages a poll: a window that never validates cannot hold the wait.
constexpr int kPaintsAPoll = 64;

std::wstring CaptionOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::wstring caption(static_cast<size_t>(length) + 1, L'\0');
  caption.resize(static_cast<size_t>(GetWindowTextW(window, caption.data(), length + 1)));
  return caption;
}

}  // namespace

std::wstring WaitingCaption(std::wstring_view path) {
  return Joined({L"Waiting for another program to release ", WindowFileName(path), L"\u2026"});
}

bool LockWaitUnderWay() { return gWaitsUnderWay > 0; }

LockWaitView::LockWaitView(HWND window, std::wstring_view path)
    : window_(window), path_(path),
      waiting_(LockWaiting::Within(kCommandLockWait, [this] { Poll(); })) {
  ++gWaitsUnderWay;
}

LockWaitView::~LockWaitView() {
  --gWaitsUnderWay;
  // The caption before, unless the command has given the window a new one since (Open).
  if (captionShown_ && window_ != nullptr && IsWindow(window_) &&
      CaptionOf(window_) == WaitingCaption(path_)) {
    SetWindowTextW(window_, caption_.c_str());
  }
  if (waitStarted_ != 0) SetCursor(cursor_);
}

// Runs on every poll of a lock held by another program (about once a millisecond).
void LockWaitView::Poll() {
  const std::uint64_t now = LockClockMs();
  if (waitStarted_ == 0) {
    waitStarted_ = now == 0 ? 1 : now;
    cursor_ = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  }
  // Messages sent to the window's thread by other threads and programs are handled inside this
  // call (it removes nothing from the queue); then only paint is dispatched.
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  for (int i = 0; i < kPaintsAPoll &&
                  PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE | PM_QS_PAINT);
       ++i) {
    DispatchMessageW(&message);
  }
  if (!captionShown_ && window_ != nullptr &&
      now - waitStarted_ >= static_cast<std::uint64_t>(kWaitShownAfter.count())) {
    caption_ = CaptionOf(window_);
    SetWindowTextW(window_, WaitingCaption(path_).c_str());
    captionShown_ = true;
  }
}

}  // namespace brindlemark
