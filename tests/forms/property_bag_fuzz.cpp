// Any text: parsing never crashes; a text that parses writes back to a text that parses to the
// same bag and writes identically; every typed read of every key gives a value or an error, a
// font only of a size a forms font holds; stored picture bytes are checked without a fault.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "forms/picture_check.h"
#include "forms/property_bag.h"

using namespace brindlemark::forms;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto bag = ParsePropertyBag(text);
  if (!bag) {
    if (bag.error().line == 0 || bag.error().column == 0 || bag.error().message.empty())
      std::abort();
    return 0;
  }
  const std::string written = WritePropertyBag(*bag);
  auto again = ParsePropertyBag(written);
  if (!again || !(*again == *bag)) std::abort();
  if (WritePropertyBag(*again) != written) std::abort();

  for (const auto& [key, value] : bag->Entries()) {
    if (bag->Find(key) != &value) std::abort();  // keys are unique
    (void)bag->ReadInt32(key, 0);
    auto int16 = bag->ReadInt16(key, 0);
    auto int32 = bag->ReadInt32(key, 0);
    if (int16 && (!int32 || *int32 != *int16)) std::abort();  // int16 is int32 narrowed
    auto boolean = bag->ReadBoolean(key, 0);
    if (boolean && *boolean != -1 && *boolean != 0) std::abort();
    (void)bag->ReadText(key, u"");
    (void)bag->ReadWideText(key, L"");
    (void)bag->ReadColour(key, 0);
    (void)bag->ReadSingle(key, 0);
    // A font that reads is one a forms font can hold.
    if (auto font = bag->ReadFont(key, FontData{});
        font && !(font->size > 0 && font->size <= kMaxFontSize))
      std::abort();
    if (auto picture = bag->ReadPicture(key, StoredPicture::None());
        picture && picture->kind == StoredPicture::Kind::kImage) {
      auto problem = ProblemWithPictureBytes(picture->bytes);
      if (problem && problem->empty()) std::abort();
    }
  }
  return 0;
}
