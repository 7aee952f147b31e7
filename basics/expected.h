// A value or the reason there is none: the part of std::expected this program uses. Our own,
// because clang 14 (the fuzzing compiler here) cannot compile libstdc++'s <expected>. It holds
// the value or the error in place, as std::expected does, not in a variant whose visits every
// use would carry.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace brindlemark {

template <typename E>
struct Unexpected {
  E error;
};

template <typename E>
Unexpected<std::decay_t<E>> Fail(E&& error) {
  return {std::forward<E>(error)};
}

// Reading the value of a failure (or the error of a value) is a fault of the caller: the
// program stops there, as it did when a variant threw, instead of reading the other member. It
// leaves the reason first where its user can find it, also for a program without a console
// (basics/expected.cpp).
[[noreturn]] void ExpectedMisread();

template <typename T, typename E>
class Expected {
  // Assignment destroys what is held before it makes the new one: a move that cannot fail
  // keeps the object whole.
  static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_constructible_v<E>);

 public:
  Expected(T value) : ok_(true) { std::construct_at(&value_, std::move(value)); }
  template <typename F>
  Expected(Unexpected<F> failure) : ok_(false) {
    std::construct_at(&error_, std::move(failure.error));
  }
  Expected(const Expected& other) : ok_(other.ok_) {
    if (ok_) {
      std::construct_at(&value_, other.value_);
    } else {
      std::construct_at(&error_, other.error_);
    }
  }
  Expected(Expected&& other) noexcept : ok_(other.ok_) {
    if (ok_) {
      std::construct_at(&value_, std::move(other.value_));
    } else {
      std::construct_at(&error_, std::move(other.error_));
    }
  }
  Expected& operator=(const Expected& other) {
    if (this != &other) *this = Expected(other);
    return *this;
  }
  Expected& operator=(Expected&& other) noexcept {
    if (this != &other) {
      Destroy();
      std::construct_at(this, std::move(other));
    }
    return *this;
  }
  ~Expected() { Destroy(); }

  bool has_value() const { return ok_; }
  explicit operator bool() const { return ok_; }
  // The value (or the error) only when there is one; otherwise the program stops.
  T& operator*() { return *Value(); }
  const T& operator*() const { return *Value(); }
  T* operator->() { return Value(); }
  const T* operator->() const { return Value(); }
  const T& value() const { return *Value(); }
  const E& error() const {
    if (ok_) ExpectedMisread();
    return error_;
  }

 private:
  T* Value() {
    if (!ok_) ExpectedMisread();
    return &value_;
  }
  const T* Value() const {
    if (!ok_) ExpectedMisread();
    return &value_;
  }
  void Destroy() {
    if (ok_) {
      std::destroy_at(&value_);
    } else {
      std::destroy_at(&error_);
    }
  }

  union {
    T value_;
    E error_;
  };
  bool ok_;
};

template <typename E>
class Expected<void, E> {
 public:
  Expected() = default;
  template <typename F>
  Expected(Unexpected<F> failure) : failed_(true), error_(std::move(failure.error)) {}

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  const E& error() const {
    if (!failed_) ExpectedMisread();
    return error_;
  }

 private:
  bool failed_ = false;
  E error_{};
};

}  // namespace brindlemark
