// Windows: the copy of the slot bytes into a mapped view of the game file, guarded against the
// one fault such a store can raise. A store into a page that the system cannot bring in (the file
// cut short by a program outside Windows' share modes, a full disk) raises an exception instead
// of growing the file: Windows calls it an in-page error, Wine an access violation. The copy
// turns that fault, and only that one, into a failed copy.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindlemark {

// What stopped a copy.
struct ViewFault {
  unsigned long code = 0;  // the exception code
  long status = 0;         // an NTSTATUS: the in-page error's underlying status, when given one
};

// Copies `count` bytes to `target`, which lies inside the view [view, view + viewLength); false,
// with `fault` filled in, when a store into the view faulted.
bool CopyIntoView(volatile std::uint8_t* target, const std::uint8_t* bytes, std::size_t count,
                  const volatile std::uint8_t* view, std::size_t viewLength, ViewFault& fault);

}  // namespace brindlemark
