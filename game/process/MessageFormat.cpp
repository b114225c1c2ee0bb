/*
 * Scans the format one character at a time, copying text and expanding %d and %%. BookMessage only
 * adds the book lookup.
 */
#include "game/process/MessageFormat.h"

#include "engine/core/BooksManager.h"

std::wstring FormatMessageNumbers(const std::wstring& format, std::initializer_list<int> numbers)
{
    std::wstring out;
    out.reserve(format.size() + 8);
    const int* next = numbers.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        const wchar_t c = format[i];
        // A percent sign in last place has nothing after it, so it is copied as it stands.
        if (c != L'%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const wchar_t directive = format[i + 1];
        if (directive == L'%') {
            out += L'%';
            ++i;
        } else if (directive == L'd') {
            out += std::to_wstring(next != numbers.end() ? *next++ : 0);
            ++i;
        } else {
            // Only the percent sign is written here; the next pass copies its letter, so "%s"
            // stays "%s".
            out += c;
        }
    }
    return out;
}

std::wstring BookMessage(const std::string& key, std::initializer_list<int> numbers)
{
    return FormatMessageNumbers(zov::BooksManager::Instance()->GetEntry(key).mText, numbers);
}
