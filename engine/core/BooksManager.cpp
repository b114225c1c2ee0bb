/*
 * Looks up message texts across the loaded books under one mutex, so the loading thread may add
 * books while the main thread reads.
 */
#include "engine/core/BooksManager.h"

namespace zov {

void BooksManager::AddBook(const MessagesBook& book)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mBooks.push_back(book);
}

const MessagesBook::Entry& BooksManager::GetEntry(const std::string& key)
{
    // Static, so the reference returned for a missing key stays valid after the call.
    static const MessagesBook::Entry noEntry = {L"no_entry"};
    std::lock_guard<std::mutex> lock(mMutex);
    for (const MessagesBook& book : mBooks)
        if (const MessagesBook::Entry* entry = book.FindEntry(key))
            return *entry;
    return noEntry;
}

const MessagesBook::Entry& BooksManager::GetEntry(const char* key)
{
    // Null becomes the empty key, which goes through the same search as any other key.
    return GetEntry(std::string(key ? key : ""));
}

size_t BooksManager::GetBookCount()
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBooks.size();
}

} // namespace zov
