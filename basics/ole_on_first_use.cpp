#include "basics/ole_on_first_use.h"

#include <windows.h>
#include <ole2.h>

namespace brindlemark {

namespace {

enum class OleState { kNotAsked, kStarted, kRefused };
OleState state = OleState::kNotAsked;

}  // namespace

bool OleOnFirstUse() {
  // S_FALSE (already started on this thread by someone else) counts as a start to end too.
  if (state == OleState::kNotAsked) {
    state = SUCCEEDED(OleInitialize(nullptr)) ? OleState::kStarted : OleState::kRefused;
  }
  return state == OleState::kStarted;
}

void EndOleUse() {
  if (state == OleState::kStarted) OleUninitialize();
  state = OleState::kNotAsked;
}

}  // namespace brindlemark
