#pragma once

#include <initializer_list>
#include <string>

// Fills the numbers into a text from the message books. Books are data, so
// the text is never handed to printf: each "%d" takes the next number in
// order ("0" once they run out), "%%" is one percent sign, and any other
// percent sign is written as it stands.
[[nodiscard]] std::wstring FormatMessageNumbers(const std::wstring& format, std::initializer_list<int> numbers);

// The message of the key from the books with its numbers filled in.
[[nodiscard]] std::wstring BookMessage(const std::string& key, std::initializer_list<int> numbers);
