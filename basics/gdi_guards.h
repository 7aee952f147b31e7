// Scoped holds of GDI things: whatever a routine made (a pen, brush, font, bitmap, region or
// memory DC), borrowed (a window's DC, a paint's DC) or selected into a DC is given back when the
// hold goes, on every way out of the routine, in the reverse order of the holds. A routine
// declares what it makes first and what it selects after, so that a selected object is put
// back before it is deleted. Windows only.
#pragma once

#include <windows.h>

#include <utility>

namespace brindlemark::gdi {

// An object this code made: deleted with the hold, unless Release() handed it on (to a window,
// a picture object, a caller).
template <typename Handle>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle handle) : handle_(handle) {}
  ~Owned() { Reset(); }
  Owned(Owned&& other) noexcept : handle_(other.Release()) {}
  Owned& operator=(Owned&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Deletes the object held (unless it is `handle` itself) and holds `handle` from now on.
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr && handle_ != handle) DeleteObject(handle_);
    handle_ = handle;
  }
  [[nodiscard]] Handle Release() { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_ = nullptr;
};

using OwnedBitmap = Owned<HBITMAP>;
using OwnedBrush = Owned<HBRUSH>;
using OwnedFont = Owned<HFONT>;
using OwnedPen = Owned<HPEN>;
using OwnedRegion = Owned<HRGN>;

// A memory device context made by this code (CreateCompatibleDC of `reference`; the screen's
// for nullptr): deleted with the hold.
class MemoryDc {
 public:
  MemoryDc() = default;
  explicit MemoryDc(HDC reference) : dc_(CreateCompatibleDC(reference)) {}
  ~MemoryDc() {
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  MemoryDc(MemoryDc&& other) noexcept : dc_(std::exchange(other.dc_, nullptr)) {}
  MemoryDc& operator=(MemoryDc&& other) noexcept {
    std::swap(dc_, other.dc_);
    return *this;
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HDC dc_ = nullptr;
};

// A window's device context borrowed from the system (GetDC; the screen's for nullptr): given
// back with the hold.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// The device context of a window's WM_PAINT (BeginPaint), ended with the hold (EndPaint).
class PaintDc {
 public:
  explicit PaintDc(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintDc() { EndPaint(window_, &paint_); }
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;

  HDC get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }
  // The part of the window to paint.
  const RECT& Area() const { return paint_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

// An object selected into a device context: the object it displaced is put back with the hold.
// Nothing is selected when the DC or the object is missing. Further selections through the same
// hold keep the first displaced object as the one put back, so a DC whose font or bitmap is
// replaced again and again gets its own back once, at the end.
class Selection {
 public:
  Selection() = default;
  Selection(HDC dc, HGDIOBJ object) { Select(dc, object); }
  ~Selection() { Restore(); }
  Selection(Selection&& other) noexcept
      : dc_(other.dc_), displaced_(std::exchange(other.displaced_, nullptr)) {}
  Selection& operator=(Selection&& other) noexcept {
    std::swap(dc_, other.dc_);
    std::swap(displaced_, other.displaced_);
    return *this;
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

  // Selects `object` into `dc`; the object it displaced, or nullptr when nothing was selected.
  HGDIOBJ Select(HDC dc, HGDIOBJ object) {
    if (dc == nullptr || object == nullptr) return nullptr;
    HGDIOBJ displaced = SelectObject(dc, object);
    if (displaced_ == nullptr) {
      dc_ = dc;
      displaced_ = displaced;
    }
    return displaced;
  }
  // Puts the displaced object back now (so that the selected one can be used elsewhere).
  void Restore() {
    if (displaced_ != nullptr) SelectObject(dc_, displaced_);
    displaced_ = nullptr;
  }
  // Whether a selection took and is not yet put back.
  explicit operator bool() const { return displaced_ != nullptr; }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ displaced_ = nullptr;
};

}  // namespace brindlemark::gdi
