// The thread calls that the shipped programs give GCC's runtime (basics/thread_runtime_win32.cpp),
// linked here as they are there: exceptions thrown, caught and rethrown on many threads at once
// each see their own exception, a function's static is made once however many threads reach it,
// a key's destructor gets the value of each thread that ends, and asking for a thread's value
// keeps the caller's last error.
//
// A plain program, not a GoogleTest one: GoogleTest waits on std::condition_variable, which needs
// the whole of libwinpthread, so it could not link these calls. Each failed check is a line on
// stderr, and the program exits 1 when there was one.
#include <windows.h>

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int failures = 0;

void Check(bool holds, const char* test, const char* what, long long got) {
  if (holds) return;
  ++failures;
  std::fprintf(stderr, "FAILED %s: %s (got %lld)\n", test, what, got);
}

// Runs `body` on `count` system threads at once and waits for them all.
template <typename Body>
void OnThreads(int count, Body body) {
  struct Start {
    Body* body;
    int number;
  };
  std::vector<Start> starts(static_cast<std::size_t>(count));
  std::vector<HANDLE> threads;
  for (int i = 0; i < count; ++i) {
    starts[static_cast<std::size_t>(i)] = {&body, i};
    const HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* parameter) -> DWORD {
          auto* start = static_cast<Start*>(parameter);
          (*start->body)(start->number);
          return 0;
        },
        &starts[static_cast<std::size_t>(i)], 0, nullptr);
    Check(thread != nullptr, "OnThreads", "CreateThread", GetLastError());
    if (thread != nullptr) threads.push_back(thread);
  }
  for (const HANDLE thread : threads) {
    const DWORD waited = WaitForSingleObject(thread, 60'000);
    Check(waited == WAIT_OBJECT_0, "OnThreads", "a thread ends within a minute", waited);
    CloseHandle(thread);
  }
}

void EachThreadCatchesAndRethrowsItsOwnExceptions() {
  const char* test = "EachThreadCatchesAndRethrowsItsOwnExceptions";
  std::atomic<int> wrong{0};
  std::atomic<int> caught{0};
  OnThreads(8, [&](int number) {
    const std::string mine = "outer " + std::to_string(number);
    for (int round = 0; round < 300; ++round) {
      try {
        try {
          throw std::runtime_error(mine);
        } catch (const std::runtime_error&) {
          // A second exception while the first is caught: the thread's stack of caught
          // exceptions holds both, and the rethrow below is its own outer one.
          try {
            throw std::logic_error("inner");
          } catch (const std::logic_error& inner) {
            if (std::string(inner.what()) != "inner") ++wrong;
          }
          if (std::uncaught_exceptions() != 0) ++wrong;
          throw;
        }
      } catch (const std::runtime_error& outer) {
        if (outer.what() != mine) ++wrong;
        ++caught;
      }
    }
  });
  Check(wrong == 0, test, "each thread saw only its own exceptions", wrong);
  Check(caught == 8 * 300, test, "every rethrown exception was caught", caught);
}

std::atomic<int> made{0};

struct SlowToMake {
  SlowToMake() {
    ++made;
    Sleep(50);  // the others arrive while it is being made, and wait for it
    value = 42;
  }
  int value = 0;
};

int ValueOfTheStatic() {
  static const SlowToMake once;
  return once.value;
}

void AFunctionsStaticIsMadeOnceWhenThreadsRaceForIt() {
  const char* test = "AFunctionsStaticIsMadeOnceWhenThreadsRaceForIt";
  std::atomic<int> wrong{0};
  OnThreads(8, [&](int) {
    if (ValueOfTheStatic() != 42) ++wrong;
  });
  Check(made == 1, test, "the static is made once", made);
  Check(wrong == 0, test, "every thread reads it made", wrong);
}

std::atomic<int> destroyed{0};
std::atomic<std::intptr_t> destroyedValues{0};

void AKeysDestructorGetsTheValueOfEachThreadThatEnds() {
  const char* test = "AKeysDestructorGetsTheValueOfEachThreadThatEnds";
  pthread_key_t key{};
  const int created = pthread_key_create(&key, [](void* value) {
    ++destroyed;
    destroyedValues += reinterpret_cast<std::intptr_t>(value);
  });
  Check(created == 0, test, "pthread_key_create", created);
  if (created != 0) return;
  // Threads 1 to 4 set 1 to 4; thread 0 sets nothing, so its destructor is not called.
  std::atomic<int> wrong{0};
  OnThreads(5, [&](int number) {
    if (number == 0) return;
    void* mine = reinterpret_cast<void*>(static_cast<std::intptr_t>(number));
    pthread_setspecific(key, mine);
    if (pthread_getspecific(key) != mine) ++wrong;
  });
  Check(wrong == 0, test, "each thread reads back its value", wrong);
  Check(destroyed == 4, test, "one call for each thread that set a value", destroyed);
  Check(destroyedValues == 1 + 2 + 3 + 4, test, "each call with its thread's value",
        destroyedValues);
  Check(pthread_getspecific(key) == nullptr, test, "no other thread's value reaches this one", 0);
}

void AThreadsValueIsReadAndSetWithoutChangingTheLastError() {
  const char* test = "AThreadsValueIsReadAndSetWithoutChangingTheLastError";
  pthread_key_t key{};
  const int created = pthread_key_create(&key, nullptr);
  Check(created == 0, test, "pthread_key_create", created);
  if (created != 0) return;
  SetLastError(ERROR_SHARING_VIOLATION);
  Check(pthread_setspecific(key, &key) == 0, test, "pthread_setspecific", 0);
  Check(GetLastError() == ERROR_SHARING_VIOLATION, test, "the last error after setting",
        GetLastError());
  Check(pthread_getspecific(key) == &key, test, "the value read back", 0);
  Check(GetLastError() == ERROR_SHARING_VIOLATION, test, "the last error after reading",
        GetLastError());
  // And so does an exception, whose state is such a value, thrown and caught in between.
  SetLastError(ERROR_LOCK_VIOLATION);
  try {
    throw std::runtime_error("between a system call and GetLastError");
  } catch (const std::runtime_error&) {
  }
  Check(GetLastError() == ERROR_LOCK_VIOLATION, test, "the last error after an exception",
        GetLastError());
}

}  // namespace

int main() {
  EachThreadCatchesAndRethrowsItsOwnExceptions();
  AFunctionsStaticIsMadeOnceWhenThreadsRaceForIt();
  AKeysDestructorGetsTheValueOfEachThreadThatEnds();
  AThreadsValueIsReadAndSetWithoutChangingTheLastError();
  if (failures == 0) std::puts("thread runtime: all checks held");
  return failures == 0 ? 0 : 1;
}
