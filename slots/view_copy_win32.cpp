// The guarded copy into a mapped view of the game file (slots/view_copy.h).
//
// There is no __try in GCC: the copy is a few instructions of our own, and a vectored exception
// handler that finds a fault inside them, at an address inside the view being written, on the
// thread that is copying, resumes at their failure exit. The copy keeps nothing on the stack,
// so resuming there is a plain return.
#include <windows.h>

#include "slots/view_copy.h"

#if !defined(__GNUC__)
#error "the guarded copy is written in GNU assembler: build with mingw-w64 (GCC or Clang)"
#endif

// A naked function: the compiler puts it in a text section of its own choosing and adds no
// prologue, so the assembler text never switches sections behind the compiler's back (GNU as
// keeps no section stack for Windows objects: .pushsection is ELF's).
extern "C" char BrindlemarkViewCopyFault[];
extern "C" __attribute__((naked, noinline)) int BrindlemarkViewCopy(
    volatile std::uint8_t* /*target: rcx*/, const std::uint8_t* /*bytes: rdx*/,
    size_t /*count: r8*/) {
  asm(R"(
    test %r8, %r8
    jz 2f
1:
    movb (%rdx), %al
    movb %al, (%rcx)
    inc %rcx
    inc %rdx
    dec %r8
    jnz 1b
2:
    mov $1, %eax
    ret
    .globl BrindlemarkViewCopyFault
BrindlemarkViewCopyFault:
    xor %eax, %eax
    ret
)");
}

namespace brindlemark {

namespace {

// The one copy under way in the process (copies take turns, below): which thread copies into
// which bytes, and where its fault goes. A plain global, not thread_local: mingw's thread_local
// is emulated, and its first touch on a thread mallocs and takes a lock, which the handler must
// never do for an exception that is not its own. The handler reads it only once the exception's
// code and instruction say the fault is the copy's.
struct GuardedView {
  volatile DWORD thread = 0;
  volatile ULONG_PTR begin = 0;
  volatile ULONG_PTR end = 0;
  ViewFault* volatile fault = nullptr;
};
GuardedView gGuardedView;
SRWLOCK gCopyTurn = SRWLOCK_INIT;

LONG CALLBACK OnViewFault(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  const DWORD code = record.ExceptionCode;
  if (code != EXCEPTION_IN_PAGE_ERROR && code != EXCEPTION_ACCESS_VIOLATION) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const auto at = static_cast<ULONG_PTR>(pointers->ContextRecord->Rip);
  const auto copyBegin = reinterpret_cast<ULONG_PTR>(&BrindlemarkViewCopy);
  const auto copyEnd = reinterpret_cast<ULONG_PTR>(&BrindlemarkViewCopyFault);
  if (at < copyBegin || at >= copyEnd) return EXCEPTION_CONTINUE_SEARCH;
  // A fault of the copy's instructions: now the copy under way may be asked about.
  if (gGuardedView.thread != GetCurrentThreadId() || gGuardedView.fault == nullptr ||
      record.NumberParameters < 2 || record.ExceptionInformation[1] < gGuardedView.begin ||
      record.ExceptionInformation[1] >= gGuardedView.end) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  ViewFault& fault = *gGuardedView.fault;
  fault.code = code;
  if (code == EXCEPTION_IN_PAGE_ERROR && record.NumberParameters >= 3) {
    fault.status = static_cast<LONG>(record.ExceptionInformation[2]);
  }
  pointers->ContextRecord->Rip = copyEnd;
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

bool CopyIntoView(volatile std::uint8_t* target, const std::uint8_t* bytes, std::size_t count,
                  const volatile std::uint8_t* view, std::size_t viewLength, ViewFault& fault) {
  AcquireSRWLockExclusive(&gCopyTurn);
  void* handler = AddVectoredExceptionHandler(1, OnViewFault);
  bool copied = false;
  if (handler != nullptr) {
    const auto begin = reinterpret_cast<ULONG_PTR>(view);
    gGuardedView.begin = begin;
    gGuardedView.end = begin + viewLength;
    gGuardedView.fault = &fault;
    gGuardedView.thread = GetCurrentThreadId();
    copied = BrindlemarkViewCopy(target, bytes, count) != 0;
    gGuardedView.thread = 0;
    gGuardedView.fault = nullptr;
    RemoveVectoredExceptionHandler(handler);
  }
  ReleaseSRWLockExclusive(&gCopyTurn);
  return copied;
}

}  // namespace brindlemark
