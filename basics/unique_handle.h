// One owner for a system handle (a file descriptor, a Windows HANDLE, a mapping): moved, never
// copied, closed once when its owner ends. The traits say what "no handle" is and how to close
// one, so the same template serves both systems:
//
//   struct Traits {
//     using Value = int;
//     static constexpr Value Invalid() noexcept { return -1; }
//     static void Close(Value value) noexcept { ::close(value); }
//   };
#pragma once

#include <utility>

namespace brindlemark {

template <typename Traits>
class UniqueHandle {
 public:
  using Value = typename Traits::Value;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(Value value) noexcept : value_(value) {}
  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Reset(); }

  Value Get() const noexcept { return value_; }
  bool Valid() const noexcept { return value_ != Traits::Invalid(); }
  explicit operator bool() const noexcept { return Valid(); }

  // Gives the handle up without closing it.
  Value Release() noexcept { return std::exchange(value_, Traits::Invalid()); }
  // Closes what is held (if anything) and holds `value` instead.
  void Reset(Value value = Traits::Invalid()) noexcept {
    const Value old = std::exchange(value_, value);
    if (old != Traits::Invalid()) Traits::Close(old);
  }

 private:
  Value value_ = Traits::Invalid();
};

}  // namespace brindlemark
