// Letter case in team names: the one rule by which two names are "the same team name" (a team
// list's clashes, a name typed into a list or given to the tool). Simple case folding of the
// scripts team names are written in: Latin (ASCII, Latin-1, Latin Extended-A and B, Latin
// Extended Additional, full-width), Greek, Cyrillic and Armenian. It depends on no locale, so
// that the editor, the tool and every system agree; a letter outside those ranges, and a
// letter whose case has no one-to-one partner (the Turkish dotted and dotless i, the German
// sharp s), matches only itself.
#pragma once

#include <string>
#include <string_view>

namespace brindlemark {

// The small letter a capital letter folds to; any other character as it is.
wchar_t FoldLetterCase(wchar_t c);

// `name` with every letter folded: equal folded names are the same team name.
std::wstring FoldedName(std::wstring_view name);

}  // namespace brindlemark
