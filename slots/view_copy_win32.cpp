// The guarded copy into a mapped view of the game file (slots/view_copy.h).
#include <windows.h>

#include "slots/view_copy.h"

namespace brindlemark {

#if defined(_MSC_VER)
namespace {

// Decides, while the exception is still being dispatched, whether the __except in CopyIntoView
// takes it. For both codes ExceptionInformation[1] is the address that could not be reached; an
// in-page error adds the underlying NTSTATUS as a third value. `fault` is written once all tests
// have passed, so an exception handed on leaves it as it was.
int FilterViewFault(const EXCEPTION_POINTERS* pointers, const volatile std::uint8_t* view,
                    size_t length, ViewFault& fault) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  const DWORD code = record.ExceptionCode;
  if ((code != EXCEPTION_IN_PAGE_ERROR && code != EXCEPTION_ACCESS_VIOLATION) ||
      record.NumberParameters < 2) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const auto address = record.ExceptionInformation[1];
  const auto begin = reinterpret_cast<ULONG_PTR>(view);
  // The range is half open: with a view at 0x10000 of length 0x1000, a fault at 0x10FFF is taken
  // and one at 0x11000 goes on to the next handler. A bad read from `bytes` outside the view goes
  // on too.
  if (address < begin || address >= begin + length) return EXCEPTION_CONTINUE_SEARCH;
  fault.code = code;
  if (code == EXCEPTION_IN_PAGE_ERROR && record.NumberParameters >= 3) {
    fault.status = static_cast<LONG>(record.ExceptionInformation[2]);
  }
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

bool CopyIntoView(volatile std::uint8_t* target, const std::uint8_t* bytes, std::size_t count,
                  const volatile std::uint8_t* view, std::size_t viewLength, ViewFault& fault) {
  __try {
    // Bytes stored before a fault stay in the view: false means a copy cut short, not an untouched
    // target.
    for (size_t i = 0; i < count; ++i) target[i] = bytes[i];
  } __except (FilterViewFault(GetExceptionInformation(), view, viewLength, fault)) {
    return false;
  }
  return true;
}
#else
// GCC has no __try: the copy is a few instructions of our own, and a vectored handler that
// finds a fault inside them, at an address inside the view being written, resumes at their
// failure exit. The copy keeps nothing on the stack, so resuming there is a plain return.
extern "C" int BrindlemarkViewCopy(volatile std::uint8_t* target, const std::uint8_t* bytes,
                                   size_t count);
extern "C" char BrindlemarkViewCopyFault[];
// Windows x64 passes target in rcx, bytes in rdx and count in r8, and lets a callee change these
// and rax freely. A count of 0 skips the loop, which would otherwise decrement past zero, and
// returns 1.
asm(R"(
    .text
    .p2align 4
    .globl BrindlemarkViewCopy
    .globl BrindlemarkViewCopyFault
BrindlemarkViewCopy:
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
BrindlemarkViewCopyFault:
    xor %eax, %eax
    ret
)");

namespace {

struct GuardedView {
  ULONG_PTR begin = 0;
  ULONG_PTR end = 0;
  ViewFault* fault = nullptr;
};
// A vectored handler is called for exceptions of every thread in the process. Being per thread,
// the guard is empty in a thread that is not copying, so its faults are passed on.
thread_local GuardedView tGuardedView;

LONG CALLBACK OnViewFault(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  const DWORD code = record.ExceptionCode;
  const auto at = static_cast<ULONG_PTR>(pointers->ContextRecord->Rip);
  const auto copyBegin = reinterpret_cast<ULONG_PTR>(&BrindlemarkViewCopy);
  const auto copyEnd = reinterpret_cast<ULONG_PTR>(&BrindlemarkViewCopyFault);
  const GuardedView& guarded = tGuardedView;
  // The null test comes first because an empty guard has no ViewFault to fill in. The instruction
  // must also lie between the two labels, so a stray access to the view from other code is not
  // swallowed.
  if (guarded.fault == nullptr || at < copyBegin || at >= copyEnd ||
      (code != EXCEPTION_IN_PAGE_ERROR && code != EXCEPTION_ACCESS_VIOLATION) ||
      record.NumberParameters < 2 || record.ExceptionInformation[1] < guarded.begin ||
      record.ExceptionInformation[1] >= guarded.end) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  guarded.fault->code = code;
  if (code == EXCEPTION_IN_PAGE_ERROR && record.NumberParameters >= 3) {
    guarded.fault->status = static_cast<LONG>(record.ExceptionInformation[2]);
  }
  // The return address is still on top of the stack, so the failure exit returns 0 straight to
  // CopyIntoView.
  pointers->ContextRecord->Rip = copyEnd;
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

bool CopyIntoView(volatile std::uint8_t* target, const std::uint8_t* bytes, std::size_t count,
                  const volatile std::uint8_t* view, std::size_t viewLength, ViewFault& fault) {
  void* handler = AddVectoredExceptionHandler(1, OnViewFault);
  if (handler == nullptr) return false;
  const auto begin = reinterpret_cast<ULONG_PTR>(view);
  // The guard is set just around the copy: it points to the caller's ViewFault, which may be gone
  // once this call returns.
  tGuardedView = {begin, begin + viewLength, &fault};
  const bool copied = BrindlemarkViewCopy(target, bytes, count) != 0;
  tGuardedView = {};
  RemoveVectoredExceptionHandler(handler);
  return copied;
}
#endif

}  // namespace brindlemark
