#pragma once

#include "engine/core/MessagesBook.h"
#include "engine/core/Singleton.h"

#include <list>
#include <mutex>
#include <string>

namespace zov {

// All loaded message books, asked in the order they were added: the first
// book that holds a key answers it. Books are only appended and live until
// exit, so the entries handed out stay valid.
class BooksManager : public Singleton<BooksManager> {
public:
    // Keeps a copy of the book, loaded or not.
    void AddBook(const MessagesBook& book);

    // The entry of the first book holding the key, else the manager's own
    // "no_entry" entry.
    const MessagesBook::Entry& GetEntry(const std::string& key);
    // The same for a C string (the form scripts call); null reads as no key.
    const MessagesBook::Entry& GetEntry(const char* key);

    size_t GetBookCount();

private:
    std::list<MessagesBook> mBooks;
    // The loading thread adds books while the main thread may read texts.
    std::mutex mMutex;
};

} // namespace zov
