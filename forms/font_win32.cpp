// The font object's GDI side.
#include <algorithm>
#include <cwchar>

#include "forms/font.h"

namespace brindlemark::forms {

LOGFONTW Font::LogFont(int dpi) const {
  LOGFONTW logFont{};
  logFont.lfHeight = FontHeightForDpi(size_, dpi);
  logFont.lfWeight = weight_;
  logFont.lfItalic = italic_ ? TRUE : FALSE;
  logFont.lfUnderline = underline_ ? TRUE : FALSE;
  logFont.lfStrikeOut = strikethrough_ ? TRUE : FALSE;
  // The cast keeps the low eight bits: 238 stays 238, and -1 becomes 255.
  logFont.lfCharSet = static_cast<BYTE>(charset_);
  logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
  logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  logFont.lfQuality = DEFAULT_QUALITY;
  logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  // Face names longer than LF_FACESIZE - 1 are cut, as the system itself does.
  const std::size_t length = std::min<std::size_t>(name_.size(), LF_FACESIZE - 1);
  // LF_FACESIZE is 32, so a name of 40 characters gives its first 31 and leaves the last element
  // for the terminator.
  std::wmemcpy(logFont.lfFaceName, name_.data(), length);
  logFont.lfFaceName[length] = L'\0';
  return logFont;
}

// Each call makes a separate handle from the attributes of that moment; later setters do not alter
// it. The result is null when GDI cannot create the font.
HFONT Font::CreateFontHandle(int dpi) const {
  const LOGFONTW logFont = LogFont(dpi);
  return CreateFontIndirectW(&logFont);
}

}  // namespace brindlemark::forms
