/*
 * Parses message books into a map from key to wide text. The constructors and the assignment
 * register the block keyword and an "entry" handler. Each parse clears the map before the handler
 * fills it.
 */
#include "engine/core/MessagesBook.h"

namespace zov {

MessagesBook::MessagesBook() : ScriptResource("MessagesBook")
{
    RegisterKeywords();
}

MessagesBook::MessagesBook(const MessagesBook& other) : ScriptResource(other), mEntries(other.mEntries)
{
    // The handler lambda captures this, so handlers copied from other would still fill other's
    // map; they are dropped and made again for this book.
    mKeywords.clear();
    RegisterKeywords();
}

MessagesBook& MessagesBook::operator=(const MessagesBook& other)
{
    if (this != &other) {
        ScriptResource::operator=(other);
        mKeywords.clear();
        RegisterKeywords();
        mEntries = other.mEntries;
    }
    return *this;
}

void MessagesBook::RegisterKeywords()
{
    RegisterBlockKeywords("messages_book");
    RegisterKeyword("entry", [this](unsigned int& pos, const std::string& text) { return ParseEntry(pos, text); });
}

Result MessagesBook::OnParseBegin()
{
    mEntries.clear();
    return ZOV_OK;
}

long MessagesBook::ParseEntry(unsigned int& pos, const std::string& text)
{
    std::string key;
    StringToString(key, pos, text);
    // For entry menu_start { text "Start" }, the key is menu_start. The "{" is passed over, "text"
    // reads "Start" and stores it, and "}" ends the entry with ZOV_OK.
    for (;;) {
        std::string token;
        StringToString(token, pos, text);
        if (token.empty() && pos >= text.size())
            return ZOV_E_NOTFOUND;
        if (token == "}")
            return ZOV_OK;
        if (token == "text") {
            std::string value;
            StringToString(value, pos, text);
            Entry entry;
            entry.mText = Utf8ToWide(value);
            mEntries.emplace(key, entry); // the first text of a key stays
        }
        // "{" and unknown words are passed over.
    }
}

const MessagesBook::Entry& MessagesBook::GetEntry(const std::string& key) const
{
    static const Entry noEntry = {L"no_entry"};
    const Entry* entry = FindEntry(key);
    return entry ? *entry : noEntry;
}

const MessagesBook::Entry* MessagesBook::FindEntry(const std::string& key) const
{
    // A returned pointer or reference lasts only until the next parse clears the map.
    auto it = mEntries.find(key);
    return it == mEntries.end() ? nullptr : &it->second;
}

} // namespace zov
