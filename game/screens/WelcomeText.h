#pragma once

#include <string>

// The welcome line: the book's text with the player's name as its one
// argument ("%1%"). Texts are data: a text whose placeholders don't take
// exactly one argument comes back as written, with failed set.
[[nodiscard]] std::wstring FormatWelcomeText(const std::wstring& format, const std::wstring& name, bool& failed);
