/*
 * Turns the bytes of a team list into teams and a message for each bad line. ParseTeamListText
 * checks the size, settles the encoding and cuts off a byte-order mark, then pulls lines from a
 * LineReader, trims them and hands those that are neither blank nor a comment to ReadTeam. That
 * fills a TeamLine or returns what is wrong. Units that cannot be decoded travel inside the line
 * as kNotText, so they spoil their own line and the next ones are still read.
 */
#include "teams/team_list_text.h"

#include <algorithm>

#include "basics/decimal_text.h"
#include "basics/display_text.h"
#include "basics/hex_text.h"
#include "basics/joined_text.h"
#include "basics/utf8_text.h"

namespace brindlemark {

namespace {

// A unit of the file that is not text of its encoding, kept in its line's place.
constexpr char32_t kNotText = 0xFFFFFFFF;

enum class Encoding { kUtf8, kUtf16Le, kUtf16Be };

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }
bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsSeparator(char32_t c) { return IsBlank(c) || c == U';' || c == U',' || c == U'='; }
bool IsBidiControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

// The file's characters, one line at a time: `next` gives the next line, false at the end.
class LineReader {
 public:
  LineReader(std::span<const std::uint8_t> bytes, Encoding encoding)
      : bytes_(bytes), encoding_(encoding) {}

  // The buffer is reused from call to call. A line end at the very end of the bytes starts no
  // further line: "1 A\n" gives one line, "\n\n" gives two empty ones.
  bool Next(std::vector<char32_t>& line) {
    if (at_ >= bytes_.size()) return false;
    line.clear();
    while (at_ < bytes_.size()) {
      const char32_t c = Decode();
      if (c == U'\n') break;
      if (c == U'\r') {
        // Peeks first, since after a lone CR the next character belongs to the next line and must
        // stay unread.
        if (at_ < bytes_.size() && Peek() == U'\n') Decode();
        break;
      }
      line.push_back(c);
    }
    return true;
  }

 private:
  char32_t Peek() {
    const std::size_t at = at_;
    const char32_t c = Decode();
    at_ = at;
    return c;
  }

  char32_t Unit16() {
    if (at_ + 1 >= bytes_.size()) {
      at_ = bytes_.size();
      return kNotText;  // an odd byte at the end
    }
    const auto first = static_cast<char32_t>(bytes_[at_]);
    const auto second = static_cast<char32_t>(bytes_[at_ + 1]);
    at_ += 2;
    return encoding_ == Encoding::kUtf16Le ? first | (second << 8) : (first << 8) | second;
  }

  // Needs at least one byte left and moves at_ forward by at least one, also on bad input, which
  // is what ends the loop in Next.
  char32_t Decode() {
    if (encoding_ == Encoding::kUtf8) {
      const std::string_view rest(reinterpret_cast<const char*>(bytes_.data()) + at_,
                                  bytes_.size() - at_);
      char32_t c = 0;
      const std::size_t length = utf8_detail::SequenceAt(rest, c);
      if (length == 0) {
        // Skips a single byte, so a line end right after a bad byte is still seen.
        ++at_;
        return kNotText;
      }
      at_ += length;
      return c;
    }
    const char32_t unit = Unit16();
    if (unit == kNotText || (unit >= 0xDC00 && unit <= 0xDFFF)) return kNotText;
    if (unit < 0xD800 || unit > 0xDBFF) return unit;
    const std::size_t before = at_;
    const char32_t low = Unit16();
    if (low == kNotText || low < 0xDC00 || low > 0xDFFF) {
      at_ = before;  // the unit after a lone high surrogate is a character of its own
      return kNotText;
    }
    // For example D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives 0x1F600.
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }

  // A view, not a copy: the caller's bytes must outlive the reader.
  std::span<const std::uint8_t> bytes_;
  Encoding encoding_;
  std::size_t at_ = 0;
};

std::wstring Wide(std::u32string_view text) {
  std::wstring wide;
  for (char32_t c : text) utf8_detail::AppendCodePoint(wide, c);
  return wide;
}

// A piece of a bad line as its message shows it: made safe, and cut when long.
std::wstring Shown(std::u32string_view text) {
  // Counted in characters before escaping, so a piece with control characters can come out longer
  // than 24.
  constexpr std::size_t kShown = 24;
  return Joined({ShownText(Wide(text.substr(0, kShown))), text.size() > kShown ? L"..." : L""});
}
std::wstring Quoted(std::u32string_view text) { return Joined({L"\"", Shown(text), L"\""}); }

std::wstring CodeText(char32_t c) { return Joined({L"U+", HexText(c, c > 0xFFFF ? 6 : 4)}); }

// The team of one line that is neither blank nor a comment, or what is wrong with it.
std::optional<std::wstring> ReadTeam(std::u32string_view line, Encoding encoding, TeamLine& team) {
  // Comes first, so that kNotText never reaches a message or the name as if it were a character.
  if (std::find(line.begin(), line.end(), kNotText) != line.end()) {
    return std::wstring(encoding == Encoding::kUtf8 ? L"the line is not UTF-8 text"
                                                    : L"the line is not UTF-16 text");
  }
  std::size_t at = 0;
  // Reading the first character relies on the caller having skipped empty lines.
  if (line[at] == U'+' || line[at] == U'-') ++at;
  const std::size_t digitsFrom = at;
  while (at < line.size() && IsDigit(line[at])) ++at;
  const std::size_t numberEnd = at;
  // Refuses a sign without digits, and digits that run into other text, such as "12abc".
  if (numberEnd == digitsFrom || (at < line.size() && !IsSeparator(line[at]))) {
    std::size_t word = 0;
    while (word < line.size() && !IsSeparator(line[word])) ++word;
    return Joined({Quoted(line.substr(0, word)),
                   L" is not a team identifier: a line holds the identifier (a whole number from "
                   L"-32768 to 32767), then the name"});
  }
  // The digits' value, held well above the range so that any number of them is safe.
  long value = 0;
  for (std::size_t i = digitsFrom; i < numberEnd; ++i) {
    // From the cap the next step is at most 10,000,009, which fits a 32-bit long, and the cap
    // itself still fails the range check below.
    value = std::min(value * 10 + static_cast<long>(line[i] - U'0'), 1'000'000L);
  }
  // Must come before the range check: 32768 is valid only with a minus sign.
  if (line[0] == U'-') value = -value;
  const std::u32string_view number = line.substr(0, numberEnd);
  if (value < INT16_MIN || value > INT16_MAX) {
    return Joined({Shown(number), L" is not a team identifier from -32768 to 32767"});
  }
  while (at < line.size() && IsBlank(line[at])) ++at;
  // Takes one mark at most: "5 = A" gives the name "A", while "5;;A" gives ";A".
  if (at < line.size() && !IsBlank(line[at]) && IsSeparator(line[at])) ++at;
  while (at < line.size() && IsBlank(line[at])) ++at;
  const std::u32string_view name = line.substr(at);  // the line's end is trimmed already
  const std::wstring identifier = DecimalText(value);
  if (name.empty()) return Joined({identifier, L" has no team name after it"});
  for (char32_t c : name) {
    if (IsBidiControl(c)) {
      return Joined({L"the name holds a bidirectional control (", CodeText(c),
                     L"), which would show it in another order"});
    }
    if (ShowsEscaped(c)) return Joined({L"the name holds a control character (", CodeText(c), L")"});
  }
  // Counts characters, not wchar_t units, which can be more where wchar_t has 16 bits.
  if (name.size() > kTeamNameMaxCharacters) {
    return Joined({L"the name is ", DecimalDigits(name.size()), L" characters long, more than ",
                   DecimalDigits(kTeamNameMaxCharacters)});
  }
  // The team is written only once all checks have passed, and the range check above makes the
  // narrowing lossless.
  team.id = static_cast<TeamId>(value);
  team.name = Wide(name);
  return std::nullopt;
}

}  // namespace

std::wstring ShownText(std::wstring_view text) {
  std::wstring shown;
  for (wchar_t c : text) {
    const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(c));
    // Surrogates are what the encoding of wide text makes of a character, not text to escape.
    if (ShowsEscaped(code) && !(code >= 0xD800 && code <= 0xDFFF && sizeof(wchar_t) == 2)) {
      AppendJoined(shown, {L"\\u", HexText(code, 4)});
    } else {
      shown.push_back(c);
    }
  }
  return shown;
}

TeamListText ParseTeamListText(std::span<const std::uint8_t> bytes) {
  TeamListText result;
  // Still needed after ReadTeamListFile, which can return one byte more than the limit for a file
  // that grew.
  if (bytes.size() > kTeamListMaxBytes) {
    result.notRead = Joined({L"it is larger than 1 MiB (", DecimalDigits(kTeamListMaxBytes),
                             L" bytes), the most a team list may have"});
    return result;
  }
  Encoding encoding = Encoding::kUtf8;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    bytes = bytes.subspan(3);
  } else if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    encoding = Encoding::kUtf16Le;
    bytes = bytes.subspan(2);
  } else if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    encoding = Encoding::kUtf16Be;
    bytes = bytes.subspan(2);
  } else if (std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) != bytes.end()) {
    // Reached only without a byte-order mark; in marked UTF-16, zero bytes are ordinary halves of
    // units.
    result.notRead = std::wstring(
        L"it is not text: it holds zero bytes, as UTF-16 saved without a byte-order mark does "
        L"(save it as UTF-8, or as Unicode with a byte-order mark)");
    return result;
  }

  LineReader reader(bytes, encoding);
  std::vector<char32_t> line;
  std::size_t number = 0;
  std::size_t teams = 0;
  while (reader.Next(line)) {
    // Counts blank and comment lines too, so the number matches the line in the file.
    ++number;
    // Points into the buffer that the next call of Next overwrites; ReadTeam copies the name out.
    std::u32string_view text(line.data(), line.size());
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (text.empty() || text.front() == U'#') continue;
    // Bad lines count as well, so the number of problems is bounded too.
    if (++teams > kTeamListMaxTeams) {
      // Drops the teams and problems gathered so far, as notRead promises both are empty.
      result = TeamListText{};
      result.notRead = Joined({L"it holds more than ", DecimalDigits(kTeamListMaxTeams),
                               L" teams, the most a team list may have"});
      return result;
    }
    TeamLine team;
    team.line = number;
    if (auto problem = ReadTeam(text, encoding, team)) {
      result.problems.push_back({number, std::move(*problem)});
    } else {
      result.teams.push_back(std::move(team));
    }
  }
  return result;
}

}  // namespace brindlemark
