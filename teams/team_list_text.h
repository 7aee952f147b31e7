// A team list file's text: one team a line, "ID NAME". Nothing in the bytes is trusted: every
// line is checked on its own and a bad one is named and skipped; a file too large, with too
// many teams, or that is not text, is not read at all.
//
// - The identifier: decimal, an optional sign, -32768 to 32767. Then one or more blanks (spaces
//   or tabs), or a ";", "," or "=" with blanks around it or not, then the name: blanks around
//   it dropped, inner blanks kept, 1 to 64 characters, no control character and no
//   bidirectional control (basics/display_text.h), which would break or reorder its line.
// - Blank lines and lines whose first character other than a blank is "#" are no teams.
// - UTF-8 with or without a byte-order mark, or UTF-16 (either byte order) with one, as Windows
//   editors save it. Without a byte-order mark a zero byte means the file is not UTF-8 text
//   (UTF-16 saved without one): the file is not read. Bytes that are not text of the file's
//   encoding make their line a bad one. Lines end at LF, CR LF or CR.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "teams/team_id.h"

namespace brindlemark {

inline constexpr std::size_t kTeamListMaxBytes = std::size_t{1} << 20;  // 1 MiB
inline constexpr std::size_t kTeamListMaxTeams = 4096;
inline constexpr std::size_t kTeamNameMaxCharacters = 64;

struct TeamLine {
  std::size_t line = 0;  // counted from 1
  TeamId id = 0;
  std::wstring name;
};

// "70000 is not a team identifier from -32768 to 32767": what is wrong with line `line`.
struct TeamLineProblem {
  std::size_t line = 0;
  std::wstring what;
};

struct TeamListText {
  std::vector<TeamLine> teams;
  std::vector<TeamLineProblem> problems;
  // Why the file was not read at all ("it is not text: ..."), then teams and problems are
  // empty.
  std::optional<std::wstring> notRead;
};

TeamListText ParseTeamListText(std::span<const std::uint8_t> bytes);

// What a message shows of a text taken from a file: each control or bidirectional control
// written as \uHHHH, so that it can neither break nor reorder the message.
std::wstring ShownText(std::wstring_view text);

}  // namespace brindlemark
