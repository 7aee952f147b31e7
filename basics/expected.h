// A value or the reason there is none: the part of std::expected this program uses. Our own,
// because clang 14 (the fuzzing compiler here) cannot compile libstdc++'s <expected>.
#pragma once

#include <cassert>
#include <utility>
#include <variant>

namespace brindlemark {

template <typename E>
struct Unexpected {
  E error;
};

template <typename E>
Unexpected<std::decay_t<E>> Fail(E&& error) {
  return {std::forward<E>(error)};
}

template <typename T, typename E>
class Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <typename F>
  Expected(Unexpected<F> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  // As std::expected: the value (or the error) only when there is one, checked by assert, not by
  // a throw that every use would carry.
  T& operator*() { return *Value(); }
  const T& operator*() const { return *Value(); }
  T* operator->() { return Value(); }
  const T* operator->() const { return Value(); }
  const T& value() const { return *Value(); }
  const E& error() const {
    assert(!has_value());
    return *std::get_if<1>(&state_);
  }

 private:
  T* Value() {
    assert(has_value());
    return std::get_if<0>(&state_);
  }
  const T* Value() const {
    assert(has_value());
    return std::get_if<0>(&state_);
  }

  std::variant<T, E> state_;
};

template <typename E>
class Expected<void, E> {
 public:
  Expected() = default;
  template <typename F>
  Expected(Unexpected<F> failure) : failed_(true), error_(std::move(failure.error)) {}

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  const E& error() const { return error_; }

 private:
  bool failed_ = false;
  E error_{};
};

}  // namespace brindlemark
