// Texts put together from parts in one call that sizes them once: what the program's messages
// and the journal's lines are made with. A chain of operator+ makes, moves and frees a string at
// every step, and every step is code of its own where it is written (with a cleanup for an
// exception); one call with a list of views is a few stores.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace brindlemark {

std::wstring Joined(std::initializer_list<std::wstring_view> parts);
std::string Joined(std::initializer_list<std::string_view> parts);

// The parts added at the end of `text`.
void AppendJoined(std::wstring& text, std::initializer_list<std::wstring_view> parts);
void AppendJoined(std::string& text, std::initializer_list<std::string_view> parts);

// `pattern` with each "{}" in it replaced by the next of `values`, in order: a message written
// whole, with its variable parts marked where they go. The pattern is ASCII (a wide result takes
// its characters as they are); every "{}" has its value, and values past the last are not used.
std::wstring Formatted(const char* pattern, std::initializer_list<std::wstring_view> values);
std::string Formatted(const char* pattern, std::initializer_list<std::string_view> values);

// ASCII text as wide text, character by character: a table's or a system's words in a message.
std::wstring WideFromAscii(std::string_view ascii);

}  // namespace brindlemark
