// Any bytes: checking them as a picture never reads past them and always ends with an answer;
// a refusal always says why.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "forms/picture_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto problem = brindlemark::forms::ProblemWithPictureBytes(std::span(data, size));
  if (problem && problem->empty()) std::abort();
  return 0;
}
