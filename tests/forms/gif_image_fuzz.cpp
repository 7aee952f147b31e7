// Any bytes: decoding them as a GIF never reads or writes outside the data or the picture and
// always ends with a picture of the size its screen claims, or a reason.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "forms/gif_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto image = brindlemark::forms::DecodeGif(std::span(data, size));
  if (image ? image->pixels.size() != std::size_t{image->width} * image->height
            : image.error().empty()) {
    std::abort();
  }
  return 0;
}
