#include "tools/tool_output.h"

#include <cstdint>
#include <type_traits>

#include "basics/decimal_text.h"
#include "basics/display_text.h"
#include "slots/system_error.h"
#include "teams/team_catalogue.h"
#include "teams/team_id.h"
#include "teams/team_list_text.h"
#include "tools/command_line.h"
#include "tools/slot_tool.h"
#include "tools/text_encoding.h"

namespace brindlemark::tool {

namespace {

// Whether text[i] is a surrogate that is not half of a pair (with a 32-bit wchar_t every
// surrogate is one on its own).
bool IsLoneSurrogate(std::wstring_view text, size_t i) {
  const auto unit = [&](size_t k) {
    return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[k]));
  };
  const std::uint32_t code = unit(i);
  if (code < 0xD800 || code > 0xDFFF) return false;
  if constexpr (sizeof(wchar_t) == 2) {
    if (IsHighSurrogate(code)) return i + 1 >= text.size() || !IsLowSurrogate(unit(i + 1));
    return i == 0 || !IsHighSurrogate(unit(i - 1));
  }
  return true;
}

}  // namespace

std::optional<std::wstring_view> NameOf(TeamId id) { return TeamNameForId(id); }

// "id":100,"name":"MANCHESTER UNITED" (name null for an identifier of no team).
std::wstring JsonTeamFields(TeamId id) {
  const auto name = NameOf(id);
  return L"\"id\":" + TeamIdToText(id) + L",\"name\":" +
         (name ? JsonString(*name) : std::wstring(L"null"));
}

std::wstring JsonSlots(const SlotBlock& block) {
  std::wstring out = L"[";
  for (size_t i = 0; i < block.slots.size(); ++i) {
    out += i == 0 ? L"" : L",";
    out += L"{\"slot\":" + DecimalText(i + 1) + L"," + JsonTeamFields(block.slots[i]) + L"}";
  }
  return out + L"]";
}

void PrintBlock(const SlotBlock& block, bool json, std::wstring& out) {
  if (json) {
    out += L"{\"slots\":" + JsonSlots(block) + L"}\n";
    return;
  }
  for (size_t i = 0; i < block.slots.size(); ++i) {
    out += DecimalText(i + 1) + L'\t' + TeamIdToText(block.slots[i]);
    if (auto name = NameOf(block.slots[i])) {
      out += L'\t';
      out += *name;
    }
    out += L'\n';
  }
}

// Each slot that set named, as old -> new. The arrow is ASCII: it shows on every console and
// code page, where U+2192 would come out as "?" or as mojibake on some of them.
void PrintChanges(const SlotBlock& before, const SlotBlock& after, const SlotChanges& changes,
                  bool json, std::wstring& out) {
  if (json) {
    out += L"{\"slots\":" + JsonSlots(after) + L",\"changes\":[";
    bool first = true;
    for (size_t i = 0; i < changes.size(); ++i) {
      if (!changes[i]) continue;
      out += first ? L"" : L",";
      first = false;
      out += L"{\"slot\":" + DecimalText(i + 1) + L",\"old\":{" +
             JsonTeamFields(before.slots[i]) + L"},\"new\":{" + JsonTeamFields(after.slots[i]) +
             L"}}";
    }
    out += L"]}\n";
    return;
  }
  auto team = [](TeamId id) {
    return TeamIdToText(id) + L'\t' + std::wstring(NameOf(id).value_or(L""));
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    if (!changes[i]) continue;
    out += DecimalText(i + 1) + L'\t' + team(before.slots[i]) + L"\t->\t" + team(after.slots[i]) +
           L'\n';
  }
}

// Every team of `entries` in order with where it comes from: "built-in", or the file and line.
void PrintTeams(std::span<const TeamListEntry> entries, const TeamList* files, bool json,
                std::wstring& out) {
  auto fileOf = [&](const TeamListEntry& team) {
    return files != nullptr ? files->FileName(team.origin.file)
                            : CatalogueFileName(team.origin.file);
  };
  if (json) {
    out += L"[";
    for (size_t i = 0; i < entries.size(); ++i) {
      const TeamListEntry& team = entries[i];
      out += i == 0 ? L"" : L",";
      out += L"{\"id\":" + TeamIdToText(team.id) + L",\"name\":" + JsonString(team.name) +
             L",\"file\":" +
             (team.origin.file == 0 ? std::wstring(L"null") : JsonString(fileOf(team))) +
             L",\"line\":" +
             (team.origin.file == 0 ? std::wstring(L"null") : DecimalText(team.origin.line)) + L"}";
    }
    out += L"]\n";
    return;
  }
  for (const TeamListEntry& team : entries) {
    out += TeamIdToText(team.id) + L'\t';
    out += team.name;
    if (team.origin.file == 0) {
      out += L"\tbuilt-in\n";
    } else {
      out += L'\t' + ShownText(fileOf(team)) + L':' + DecimalText(team.origin.line) + L'\n';
    }
  }
}

int Error(std::wstring& err, int status, const std::wstring& message) {
  // Messages quote paths and values as given: none of them may drive the terminal.
  err += std::wstring(kProgram) + L": " + EscapeControlCharacters(message) + L'\n';
  if (status == kExitUsage) err += L"Try \"" + std::wstring(kProgram) + L" --help\".\n";
  return status;
}

// A file error with the way out, as the editor words it, where there is one.
std::wstring FileErrorText(const FileError& error, bool writing) {
  using Cause = FileError::Cause;
  std::wstring advice;
  switch (error.cause) {
    case Cause::kHeld:
      advice = L"Close the game, or the program that holds the file, and try again.";
      break;
    case Cause::kLocked:
      // The game takes no byte-range lock: whoever holds it is another program.
      advice = L"Try again once the program that holds its lock has finished.";
      break;
    case Cause::kRefused:
      if (!writing) break;
#if defined(_WIN32)
      advice = RunsUnderWine()
                   ? L"Under Wine this refusal comes from Linux: the file, or the drive or mount "
                     L"it lies on, is not writable for your user. Copy the file somewhere "
                     L"writable, change the copy and copy it back."
                   : L"A game under Program Files, or a file marked read-only, can only be "
                     L"changed with more rights: run the command from a prompt started with "
                     L"\"Run as administrator\" (or clear the file's read-only mark).";
#endif
      break;
    case Cause::kReadOnlyMedium:
      advice = L"Copy the file somewhere writable, change the copy and copy it back.";
      break;
    case Cause::kReplaced:
    case Cause::kSlotsChanged:
    case Cause::kWrittenToReplaced:
      advice = L"\"" + std::wstring(kProgram) + L" show FILE\" shows the file as it is now.";
      break;
    case Cause::kNotTheGame:
      advice = L"--force writes them all the same.";
      break;
    default: break;
  }
  return advice.empty() ? error.message : error.message + L" " + advice;
}

// A note on stderr that does not change the exit status: a warning, or why a change that was
// made cannot be undone.
void Note(std::wstring& err, const std::wstring& message) {
  err += std::wstring(kProgram) + L": " + EscapeControlCharacters(message) + L'\n';
}

std::wstring Sentence(std::wstring text) {
  if (!text.empty() && text.back() != L'.') text.push_back(L'.');
  return text;
}

// The journal's failure, as the end of "this change cannot be undone".
void NotJournaledNote(std::wstring& err, const std::optional<JournalFailure>& failure) {
  if (!failure) return;
  Note(err, L"this change cannot be undone: it could not be recorded in the journal. " +
                Sentence(failure->message));
}

// "kind":"windows-program","warning":null
std::wstring JsonKindFields(const GamePath& path, const ProgramCheck& check) {
  const std::wstring warning = FileKindWarning(path, check);
  const std::string_view name = ProgramKindName(check.kind);
  return L"\"kind\":\"" + std::wstring(name.begin(), name.end()) + L"\",\"warning\":" +
         (warning.empty() ? std::wstring(L"null") : JsonString(warning));
}

// The slots a change set, or that differ between before and after.
SlotChanges Differing(const SlotBlock& before, const SlotBlock& after) {
  SlotChanges changes;
  for (size_t i = 0; i < changes.size(); ++i) {
    if (before.slots[i] != after.slots[i]) changes[i] = after.slots[i];
  }
  return changes;
}

// What set and undo have in common once the file is changed.
void ReportChange(const ChangeDone& done, const SlotChanges& shown, const GamePath& path,
                  bool json, std::wstring& out, std::wstring& err) {
  if (const std::wstring warning = FileKindWarning(path, done.kind, FileKindMoment::kChanged);
      !warning.empty()) {
    Note(err, L"warning: " + warning);
  }
  NotJournaledNote(err, done.notJournaled);
  PrintChanges(done.before, done.after, shown, json, out);
}

int FileFailure(std::wstring& err, const FileError& error) {
  const int status = error.cause == FileError::Cause::kNotTheGame ? kExitRefused : kExitFileError;
  Error(err, status, FileErrorText(error, true));
  if (error.mayBeWritten) {
    err += L"\"" + std::wstring(kProgram) + L" show FILE\" shows what the file holds now.\n";
  }
  return status;
}

// What the journal's reader skipped, one note a line: the records it could read are used.
void DamageNotes(std::wstring& err, const std::vector<JournalDamage>& damage) {
  for (const JournalDamage& each : damage) Note(err, L"journal: skipped " + each.Text());
}

std::wstring OutputFailureMessage(const std::wstring& reason) {
  return std::wstring(kProgram) + L": cannot write the output " + reason +
         L". The command itself was carried out.\n";
}

std::wstring JsonString(std::wstring_view text) {
  static constexpr wchar_t kHex[] = L"0123456789abcdef";
  std::wstring out = L"\"";
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    switch (c) {
      case L'"': out += L"\\\""; break;
      case L'\\': out += L"\\\\"; break;
      case L'\n': out += L"\\n"; break;
      case L'\r': out += L"\\r"; break;
      case L'\t': out += L"\\t"; break;
      case L'\b': out += L"\\b"; break;
      case L'\f': out += L"\\f"; break;
      default:
        if (const auto code = static_cast<std::uint32_t>(c); code < 0x20 || IsLoneSurrogate(text, i)) {
          // A surrogate on its own is no character (off Windows, how a byte of a name that is
          // not UTF-8 is kept: U+DC80 + byte): written as its escape, the output stays UTF-8,
          // and a reader gets the name back as Python's "surrogateescape" holds it.
          out += L"\\u";
          for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out += L"\"";
  return out;
}

}  // namespace brindlemark::tool
