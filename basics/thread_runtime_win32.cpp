// The POSIX thread calls that GCC's runtime makes in the shipped Windows programs, on the
// system's own primitives. The compiler's runtime keeps each thread's exception state in
// emulated thread-local storage (a key, its value per thread, a one-time set-up and a lock),
// guards the first run of a function's static with a lock and a condition, and locks its pool
// for exceptions thrown when memory is short. Those ten calls are all it asks of libwinpthread,
// whose objects bring about 25 KB into each program (its threads, cancellation, read-write and
// spin locks) that nothing here uses.
//
// Linked as an object into each shipped program, so that these definitions are in the link
// before libwinpthread's. A program that also starts threads the POSIX way (std::thread) needs
// the whole of libwinpthread and must not link this: the link then stops on the symbols both
// define, instead of mixing two kinds of lock.
//
// Mutexes are critical sections (recursive, as the recursive mutex that guards statics must
// be; the runtime never locks its plain mutexes twice on one thread), made on first use from the
// static initialiser values of <pthread.h>, as libwinpthread does.
#include <windows.h>

#include <pthread.h>

#include <cerrno>
#include <cstdint>

namespace {

// ---- one-time set-up ----

constexpr LONG kOnceNotRun = 0;  // PTHREAD_ONCE_INIT
constexpr LONG kOnceRunning = 1;
constexpr LONG kOnceDone = 2;

// ---- keys: a TLS index each, and what to call with a thread's value when the thread ends ----

struct KeySlot {
  DWORD index;
  void (*destructor)(void*);
  volatile LONG ready;
};
constexpr LONG kKeySlots = 8;
KeySlot keySlots[kKeySlots];
volatile LONG keysTaken = 0;

// At a thread's end (not the process's: then nothing is left to free), each key's destructor
// with the thread's value, as pthread_key_create promises.
void NTAPI AtThreadEvent(PVOID, DWORD reason, PVOID) {
  if (reason != DLL_THREAD_DETACH) return;
  for (LONG slot = 0; slot < kKeySlots; ++slot) {
    KeySlot& key = keySlots[slot];
    if (key.ready == 0 || key.destructor == nullptr) continue;
    void* value = TlsGetValue(key.index);
    if (value == nullptr) continue;
    TlsSetValue(key.index, nullptr);
    key.destructor(value);
  }
}

// In the image's list of TLS callbacks (the C runtime's .CRT$XLA to .CRT$XLZ), which the
// system calls at every thread's start and end.
extern "C" __attribute__((used, section(".CRT$XLF")))
const PIMAGE_TLS_CALLBACK brindlemarkThreadEvents = AtThreadEvent;

// ---- objects made on first use: a pthread_mutex_t or pthread_cond_t holds one of the
// initialiser values of <pthread.h> (-1 to -3) until its first use puts there the address of
// its system object ----

bool IsInitialiser(std::intptr_t value) { return value >= -3 && value <= -1; }

template <typename Object, typename Make>
Object* MadeOnFirstUse(std::intptr_t* slot, Make make) {
  std::intptr_t held = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
  if (!IsInitialiser(held)) return reinterpret_cast<Object*>(held);
  auto* made = static_cast<Object*>(HeapAlloc(GetProcessHeap(), 0, sizeof(Object)));
  if (made == nullptr) return nullptr;
  make(made);
  if (__atomic_compare_exchange_n(slot, &held, reinterpret_cast<std::intptr_t>(made), false,
                                  __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
    return made;
  }
  // Another thread made it first: `held` is now its object.
  HeapFree(GetProcessHeap(), 0, made);
  return reinterpret_cast<Object*>(held);
}

CRITICAL_SECTION* MutexOf(pthread_mutex_t* mutex) {
  return MadeOnFirstUse<CRITICAL_SECTION>(mutex, [](CRITICAL_SECTION* made) {
    InitializeCriticalSection(made);
  });
}

CONDITION_VARIABLE* ConditionOf(pthread_cond_t* condition) {
  return MadeOnFirstUse<CONDITION_VARIABLE>(condition, [](CONDITION_VARIABLE* made) {
    InitializeConditionVariable(made);
  });
}

}  // namespace

extern "C" {

int pthread_once(pthread_once_t* once, void (*run)(void)) {
  auto* state = reinterpret_cast<volatile LONG*>(once);
  if (InterlockedCompareExchange(state, kOnceRunning, kOnceNotRun) == kOnceNotRun) {
    run();
    InterlockedExchange(state, kOnceDone);
    return 0;
  }
  // Another thread runs it: its set-up is short.
  while (InterlockedCompareExchange(state, kOnceDone, kOnceDone) != kOnceDone) SwitchToThread();
  return 0;
}

int pthread_key_create(pthread_key_t* key, void (*destructor)(void*)) {
  const LONG slot = InterlockedIncrement(&keysTaken) - 1;
  if (slot >= kKeySlots) return EAGAIN;
  const DWORD index = TlsAlloc();
  if (index == TLS_OUT_OF_INDEXES) return EAGAIN;
  keySlots[slot].index = index;
  keySlots[slot].destructor = destructor;
  InterlockedExchange(&keySlots[slot].ready, 1);
  *key = index;
  return 0;
}

// Both keep the caller's last error: TlsGetValue clears it, and the runtime asks for a thread's
// exception state between a system call and the caller's GetLastError.
void* pthread_getspecific(pthread_key_t key) {
  const DWORD error = GetLastError();
  void* value = TlsGetValue(key);
  SetLastError(error);
  return value;
}

int pthread_setspecific(pthread_key_t key, const void* value) {
  const DWORD error = GetLastError();
  const BOOL set = TlsSetValue(key, const_cast<void*>(value));
  SetLastError(error);
  return set ? 0 : ENOMEM;
}

int pthread_mutex_init(pthread_mutex_t* mutex, const pthread_mutexattr_t*) {
  *mutex = PTHREAD_MUTEX_INITIALIZER;
  return MutexOf(mutex) != nullptr ? 0 : ENOMEM;
}

int pthread_mutex_destroy(pthread_mutex_t* mutex) {
  if (!IsInitialiser(*mutex)) {
    auto* made = reinterpret_cast<CRITICAL_SECTION*>(*mutex);
    DeleteCriticalSection(made);
    HeapFree(GetProcessHeap(), 0, made);
  }
  *mutex = PTHREAD_MUTEX_INITIALIZER;
  return 0;
}

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  CRITICAL_SECTION* section = MutexOf(mutex);
  if (section == nullptr) return ENOMEM;
  EnterCriticalSection(section);
  return 0;
}

int pthread_mutex_unlock(pthread_mutex_t* mutex) {
  if (IsInitialiser(*mutex)) return EPERM;  // never locked
  LeaveCriticalSection(reinterpret_cast<CRITICAL_SECTION*>(*mutex));
  return 0;
}

int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
  CONDITION_VARIABLE* variable = ConditionOf(condition);
  if (variable == nullptr) return ENOMEM;
  if (IsInitialiser(*mutex)) return EPERM;  // the caller holds it, so it was made
  return SleepConditionVariableCS(variable, reinterpret_cast<CRITICAL_SECTION*>(*mutex), INFINITE)
             ? 0
             : EINVAL;
}

int pthread_cond_broadcast(pthread_cond_t* condition) {
  CONDITION_VARIABLE* variable = ConditionOf(condition);
  if (variable == nullptr) return ENOMEM;
  WakeAllConditionVariable(variable);
  return 0;
}

}  // extern "C"
