// What the tool's commands print: slots, changes and teams as text or JSON on stdout, errors and
// notes on stderr, and the exit status an error gives.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "journal/journaled_change.h"
#include "slots/program_header.h"
#include "slots/slot_block.h"
#include "teams/team_list.h"

namespace brindlemark::tool {

// The name of a team the tool knows, if `id` is one.
std::optional<std::wstring_view> NameOf(TeamId id);

// "id":100,"name":"MANCHESTER UNITED" (name null for an identifier of no team).
std::wstring JsonTeamFields(TeamId id);
// The four slots as a JSON array of {"slot", "id", "name"}.
std::wstring JsonSlots(const SlotBlock& block);
// show's output: one line a slot (slot, identifier, name), or {"slots":[...]}.
void PrintBlock(const SlotBlock& block, bool json, std::wstring& out);
// Each slot of `changes` as old -> new (six tab-separated fields), or the JSON of set.
void PrintChanges(const SlotBlock& before, const SlotBlock& after, const SlotChanges& changes,
                  bool json, std::wstring& out);
// Every team of `entries` in order with where it comes from: "built-in", or the file and line
// (of `files`, or of the catalogue's lists when it is null).
void PrintTeams(std::span<const TeamListEntry> entries, const TeamList* files, bool json,
                std::wstring& out);

// "brindlemark-slots: message" on stderr (and the way to --help for a usage error); gives
// `status` back.
int Error(std::wstring& err, int status, const std::wstring& message);
// A file error with the way out, as the editor words it, where there is one.
std::wstring FileErrorText(const FileError& error, bool writing);
// A failed change of the file: its error, and its status (refused or a file error).
int FileFailure(std::wstring& err, const FileError& error);
// A note on stderr that does not change the exit status.
void Note(std::wstring& err, const std::wstring& message);
// The text as a sentence: with a full stop at its end.
std::wstring Sentence(std::wstring text);
// Why a change that was made cannot be undone, when its record could not be written.
void NotJournaledNote(std::wstring& err, const std::optional<JournalFailure>& failure);
// What the journal's reader skipped, one note a line.
void DamageNotes(std::wstring& err, const std::vector<JournalDamage>& damage);
// "kind":"windows-program","warning":null
std::wstring JsonKindFields(const GamePath& path, const ProgramCheck& check);

// The slots that differ between before and after.
SlotChanges Differing(const SlotBlock& before, const SlotBlock& after);
// What set, undo and restore print once the file is changed: the file-kind warning, why it
// cannot be undone, and the slots `shown` as old -> new.
void ReportChange(const ChangeDone& done, const SlotChanges& shown, const GamePath& path,
                  bool json, std::wstring& out, std::wstring& err);

}  // namespace brindlemark::tool
