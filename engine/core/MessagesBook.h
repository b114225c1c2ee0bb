#pragma once

#include "engine/core/ScriptResource.h"
#include "engine/core/TextConversion.h"

#include <string>
#include <unordered_map>

namespace zov {

// A message book: a script that maps keys to the texts the player sees,
// written in UTF-8 and kept as wide text.
//
//   messages_book {
//       entry menu_start { text "Start" }
//   }
//
// Keys are compared exactly (case matters); the first text of a key stays.
class MessagesBook : public ScriptResource {
public:
    struct Entry {
        std::wstring mText;
    };

    MessagesBook();
    // A copy holds the same entries and parses into itself, never into the
    // book it was copied from.
    MessagesBook(const MessagesBook& other);
    MessagesBook& operator=(const MessagesBook& other);

    // Loading again replaces the book's content.
    [[nodiscard]] Result OnParseBegin() override;
    // The handler of "entry": the key, then tokens up to the entry's "}".
    // ZOV_E_NOTFOUND when the text ends first.
    long ParseEntry(unsigned int& pos, const std::string& text);

    // The entry of the key, or the book's own "no_entry" entry.
    const Entry& GetEntry(const std::string& key) const;
    // The entry of the key, or null.
    const Entry* FindEntry(const std::string& key) const;
    size_t GetCount() const { return mEntries.size(); }

private:
    void RegisterKeywords();

    std::unordered_map<std::string, Entry> mEntries;
};

} // namespace zov
