/*
 * Carries out undo, restore and history on top of the slot journal. Each command turns its first
 * operand into a path, opens the journal in its default folder and hands the real work to the
 * journal's functions, then puts results in out, messages in err and returns the exit status. Undo
 * and Restore report a change through the same helpers, while History narrows the records to one
 * file and formats each with PrintRecord. The commands read operands by index, so they need a
 * Command that Parse accepted without a usage error.
 */
#include "tools/journal_commands.h"

#include <string_view>
#include <vector>

#include "basics/decimal_text.h"
#include "basics/local_time.h"
#include "journal/journaled_change.h"
#include "tools/slot_tool.h"
#include "tools/text_encoding.h"
#include "tools/tool_output.h"

namespace brindlemark::tool {

namespace {

// An ID as the journal writes them (ASCII); any other character cannot be one of its ids.
std::string RecordIdText(std::wstring_view text) {
  std::string id;
  // Replacing beats narrowing: a plain cast could turn a foreign character into a valid one, as
  // U+0141 cut to its low byte is 0x41, "A", and might then match a record. The test for c > 0
  // matters where wchar_t is signed.
  for (wchar_t c : text) id.push_back(c > 0 && c < 0x7F ? static_cast<char>(c) : '?');
  return id;
}

std::wstring_view RoleWord(RecordRole role) {
  switch (role) {
    case RecordRole::kUndo: return L"undo";
    case RecordRole::kRedo: return L"redo";
    // Leaves the switch for the shared return instead of using a default label, so a compiler that
    // checks switches can point out a role added later.
    case RecordRole::kWrite: break;
  }
  return L"write";
}

// Widens char by char without decoding, so it suits ASCII only; UTF-8 text would come out garbled.
std::wstring Ascii(std::string_view text) { return std::wstring(text.begin(), text.end()); }

std::wstring_view MakerWord(JournalRecord::Maker maker) {
  switch (maker) {
    case JournalRecord::Maker::kEditor: return L"editor";
    case JournalRecord::Maker::kTool: return L"tool";
    case JournalRecord::Maker::kUnknown: break;
  }
  return L"unknown";
}

// A record's time in the user's local time with its offset ("2027-01-02 11:03:34 +01:00"), or
// as the journal holds it (UTC) where the system cannot say.
std::wstring LocalTimeOf(const JournalRecord& record) {
  const auto milliseconds = JournalTimeMilliseconds(record.time);
  const auto local = milliseconds ? LocalTimeAt(*milliseconds) : std::nullopt;
  return local ? LocalTimeText(*local) : Ascii(record.time);
}

// Appends to out. The text form ends its own lines, but the JSON form is a bare object: the caller
// adds the commas and brackets. utc has no effect on JSON, which holds both times.
void PrintRecord(const HistoryEntry& entry, bool json, bool utc, std::wstring& out) {
  const JournalRecord& record = entry.record;
  const SlotBlock found = DecodeSlotBlock(record.found);
  const SlotBlock wrote = DecodeSlotBlock(record.wrote);
  // The restore flag goes before the role, so a restore is not listed under the word for its role.
  const std::wstring_view kind = record.restore ? L"restore" : RoleWord(entry.role);
  if (json) {
    const std::wstring_view maker = MakerWord(record.maker);
    out += L"{\"id\":\"" + Ascii(record.id) + L"\",\"time\":\"" + Ascii(record.time) +
           L"\",\"local\":\"" + LocalTimeOf(record) + L"\",\"kind\":\"" + std::wstring(kind) +
           L"\",\"by\":" +
           (record.maker == JournalRecord::Maker::kUnknown ? std::wstring(L"null")
                                                           : L"\"" + std::wstring(maker) + L"\"") +
           L",\"complete\":" + (record.complete ? L"true" : L"false") + L",\"original\":" +
           (entry.original ? L"true" : L"false") + L",\"slots\":[";
    // JSON lists each slot, changed or not, unlike the text form below. Slots count from 1, so
    // index 0 prints as "slot":1.
    for (size_t i = 0; i < found.slots.size(); ++i) {
      out += i == 0 ? L"" : L",";
      out += L"{\"slot\":" + DecimalText(i + 1) + L",\"old\":{" + JsonTeamFields(found.slots[i]) +
             L"},\"new\":{" + JsonTeamFields(wrote.slots[i]) + L"}}";
    }
    out += L"]}";
    return;
  }
  // "original" comes last because it is optional: the five columns before it keep their places for
  // a script that splits at tabs.
  out += (utc ? Ascii(record.time) : LocalTimeOf(record)) + L'\t' + std::wstring(kind) + L'\t' +
         (record.complete ? L"complete" : L"incomplete") + L'\t' + Ascii(record.id) + L'\t' +
         std::wstring(MakerWord(record.maker)) + (entry.original ? L"\toriginal\n" : L"\n");
  std::wstring slots;
  PrintChanges(found, wrote, Differing(found, wrote), false, slots);
  if (slots.empty()) slots = L"(no slot changed)\n";
  // Each slot line indented by a tab under its record.
  size_t start = 0;
  while (start < slots.size()) {
    const size_t end = slots.find(L'\n', start);
    out += L'\t' + slots.substr(start, end - start + 1);
    start = end + 1;
  }
}

}  // namespace

int Undo(const Command& command, std::wstring& out, std::wstring& err) {
  const GamePath path = PathFromArgument(command.operands[0]);
  auto journal = SlotJournal::AtDefaultFolder();
  if (!journal) {
    return Error(err, kExitFileError, L"nothing can be undone without the journal: " +
                                          Sentence(journal.error().message));
  }
  // --force goes in negated, as the argument asks for the check that the option turns off. The
  // maker passed here is what history later prints as "tool".
  auto done = UndoLastChange(path, *journal, std::nullopt, !command.force, {},
                             JournalRecord::Maker::kTool);
  if (!done) {
    // The order decides the exit status: a refusal is told apart first, then a failure of the game
    // file, and what remains is reported with the error's own message.
    if (done.error().refusal) return Error(err, kExitRefused, done.error().message);
    if (done.error().file) return FileFailure(err, *done.error().file);
    return Error(err, kExitFileError, done.error().message);
  }
  DamageNotes(err, done->damage);
  const ChangeDone& change = done->change;
  ReportChange(change, Differing(change.before, change.after), path, command.json, out, err);
  return kExitOk;
}

int Restore(const Command& command, std::wstring& out, std::wstring& err) {
  const GamePath path = PathFromArgument(command.operands[0]);
  auto journal = SlotJournal::AtDefaultFolder();
  if (!journal) {
    return Error(err, kExitFileError, L"nothing can be restored without the journal: " +
                                          Sentence(journal.error().message));
  }
  auto done = RestoreBefore(path, *journal, RecordIdText(command.operands[1]), std::nullopt,
                            !command.force, {}, JournalRecord::Maker::kTool);
  if (!done) {
    if (done.error().refusal) {
      std::wstring message = done.error().message;
      using Kind = UndoRefusal::Kind;
      const Kind kind = done.error().refusal->kind;
      // Only these two kinds mean that the ID itself is wrong for this file, so only they point to
      // history; other refusals keep their message as it is.
      if (kind == Kind::kNoSuchRecord || kind == Kind::kNotOfThisFile) {
        message += L" \"" + std::wstring(kProgram) + L" history FILE\" lists its changes.";
      }
      return Error(err, kExitRefused, message);
    }
    if (done.error().file) return FileFailure(err, *done.error().file);
    return Error(err, kExitFileError, done.error().message);
  }
  DamageNotes(err, done->damage);
  const ChangeDone& change = done->change;
  // Nothing to write is still a success. The empty set of changes makes the output list no slot as
  // changed, and the note on stderr explains why.
  if (!done->written) {
    Note(err, L"the slots hold what they held before that change already: nothing was written");
    PrintChanges(change.before, change.after, {}, command.json, out);
    return kExitOk;
  }
  ReportChange(change, Differing(change.before, change.after), path, command.json, out, err);
  return kExitOk;
}

int History(const Command& command, std::wstring& out, std::wstring& err) {
  const GamePath path = PathFromArgument(command.operands[0]);
  auto journal = SlotJournal::AtDefaultFolder();
  if (!journal) {
    return Error(err, kExitFileError, L"there is no journal: " + Sentence(journal.error().message));
  }
  auto contents = journal->Read();
  if (!contents) {
    return Error(err, kExitFileError,
                 L"cannot read the journal: " + Sentence(contents.error().message));
  }
  // Needs the records already read: the names under which they hold this file are worked out from
  // the path and the records together, and then select its history.
  auto names = JournalNamesOf(path, contents->records);
  if (!names) return Error(err, kExitFileError, Sentence(names.error().message));
  // Damage goes to stderr in both forms; JSON also repeats it in its "damage" array, so a script
  // need not read stderr.
  DamageNotes(err, contents->damage);
  const std::vector<HistoryEntry> records = HistoryOfFile(*contents, *names);
  if (command.json) {
    out += L"{\"file\":" + JsonString(JournalPathForDisplay(names->shown)) + L",\"journal\":" +
           JsonString(PathForDisplay(journal->Folder())) + L",\"records\":[";
    for (size_t i = 0; i < records.size(); ++i) {
      out += i == 0 ? L"" : L",";
      PrintRecord(records[i], true, false, out);
    }
    out += L"],\"damage\":[";
    for (size_t i = 0; i < contents->damage.size(); ++i) {
      out += (i == 0 ? L"" : L",") + JsonString(contents->damage[i].Text());
    }
    out += L"]}\n";
    return kExitOk;
  }
  // A file without changes is no error: the text form leaves out empty and exits with 0, and JSON
  // gives an empty "records" array without this note.
  if (records.empty()) {
    Note(err, L"the journal holds no change of \"" + JournalPathForDisplay(names->shown) + L"\"");
  }
  for (const HistoryEntry& entry : records) PrintRecord(entry, false, command.utc, out);
  return kExitOk;
}

}  // namespace brindlemark::tool
