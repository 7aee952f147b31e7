#include "teams/team_name_case.h"

namespace brindlemark {

namespace {

// Capital letters at even code points with their small letters just after them, and the
// other way round: the blocks where case pairs alternate.
bool EvenCapital(char32_t c) {
  return (c >= 0x0100 && c <= 0x012F) || (c >= 0x0132 && c <= 0x0137) ||
         (c >= 0x014A && c <= 0x0177) || (c >= 0x01DE && c <= 0x01EF) ||
         (c >= 0x01F8 && c <= 0x021F) || (c >= 0x0222 && c <= 0x0233) ||
         (c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) ||
         (c >= 0x04D0 && c <= 0x052F) || (c >= 0x1E00 && c <= 0x1E95) ||
         (c >= 0x1EA0 && c <= 0x1EFF);
}
bool OddCapital(char32_t c) {
  return (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E) ||
         (c >= 0x01CD && c <= 0x01DC) || (c >= 0x04C1 && c <= 0x04CE);
}

char32_t Fold(char32_t c) {
  if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
  if ((c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) || (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) ||
      (c >= 0x0410 && c <= 0x042F) || (c >= 0xFF21 && c <= 0xFF3A)) {
    return c + 0x20;
  }
  if (EvenCapital(c)) return (c % 2 == 0) ? c + 1 : c;
  if (OddCapital(c)) return (c % 2 == 1) ? c + 1 : c;
  if (c >= 0x0400 && c <= 0x040F) return c + 0x50;  // Cyrillic Ѐ..Џ
  if (c >= 0x0531 && c <= 0x0556) return c + 0x30;  // Armenian
  if (c >= 0x0388 && c <= 0x038A) return c + 0x25;  // Greek capitals with tonos
  if (c >= 0x038E && c <= 0x038F) return c + 0x3F;
  switch (c) {
    case 0x0178: return 0x00FF;  // Ÿ
    case 0x017F: return U's';    // long s
    case 0x0386: return 0x03AC;
    case 0x038C: return 0x03CC;
    case 0x03C2: return 0x03C3;  // final sigma is sigma
    case 0x04C0: return 0x04CF;
    case 0x1E9E: return 0x00DF;  // capital sharp s
    default: return c;
  }
}

}  // namespace

wchar_t FoldLetterCase(wchar_t c) {
  // Every letter folded here lies in the Basic Multilingual Plane: a UTF-16 unit, surrogates
  // included, is passed through.
  return static_cast<wchar_t>(Fold(static_cast<char32_t>(c)));
}

std::wstring FoldedName(std::wstring_view name) {
  std::wstring folded(name);
  for (wchar_t& c : folded) c = FoldLetterCase(c);
  return folded;
}

}  // namespace brindlemark
