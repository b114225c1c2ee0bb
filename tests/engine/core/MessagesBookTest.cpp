/*
 * Checks that MessagesBook parses the messages_book text format, from memory or from a file, into
 * key-to-text entries, and that BooksManager answers a key from the first added book that holds
 * it. It also checks that the UTF-8 and wide-text conversions stop at the first zero. Each
 * MessagesBook test builds its own book. BooksManager::Instance is shared across the process, so
 * its test uses keys made unique per process and per run. A key that is absent reads back as the
 * text L"no_entry" rather than as an error.
 */
#include "support/FileTestUtil.h"

#include "engine/core/BooksManager.h"
#include "engine/core/MessagesBook.h"

#include "platform/host/Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The explicit byte count lets a zero byte inside the text reach the parser instead of ending the
// input early; the size is narrowed to uint32_t.
zov::Result Load(zov::MessagesBook& book, const std::string& text)
{
    return book.LoadFromMemory(text.data(), static_cast<uint32_t>(text.size()));
}

// Absence is tested by comparing this text with L"no_entry", because GetEntry still hands back an
// entry for a missing key.
std::wstring Text(const zov::MessagesBook& book, const std::string& key)
{
    return book.GetEntry(key).mText;
}

TEST(MessagesBook, EntriesAsWritten)
{
    // sizeof minus one drops only the terminating zero, so the zero between x and y stays in the
    // bytes that are loaded.
    const char zeroInText[] = "messages_book { entry a { text \"x\0y\" } }";
    // The rows show the rules of the parser. The first of a duplicate key or text wins, unknown
    // words are skipped, and anything after the book's closing brace is ignored. Input that ends
    // early still keeps the entries read so far, while the result is ZOV_E_NOTFOUND.
    struct Row {
        const char* what;
        std::string text;
        zov::Result result;
        std::map<std::string, std::wstring> expected; // key -> text; L"no_entry" for a missing key
    } rows[] = {
        {"plain",
         "messages_book { entry a { text \"Alpha\" } entry b { text Beta } }",
         0,
         {{"a", L"Alpha"}, {"b", L"Beta"}, {"c", L"no_entry"}}},
        {"same key twice", "messages_book { entry a { text one } entry a { text two } }", 0, {{"a", L"one"}}},
        {"two texts", "messages_book { entry a { text one text two } }", 0, {{"a", L"one"}}},
        {"no text", "messages_book { entry a { } entry b { text x } }", 0, {{"a", L"no_entry"}, {"b", L"x"}}},
        {"case",
         "messages_book { entry Key { text upper } entry key { text lower } }",
         0,
         {{"Key", L"upper"}, {"key", L"lower"}, {"KEY", L"no_entry"}}},
        {"cyrillic",
         "messages_book { entry a { text \"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\" } }",
         0,
         {{"a", L"\u041f\u0440\u0438\u0432\u0435\u0442"}}},
        {"unknown word", "messages_book { entry a { colour red text kept } }", 0, {{"a", L"kept"}}},
        {"quoted key and escapes",
         "messages_book { entry \"two words\" { text \"say \\\"hi\\\" \\\\ \\n\" } }",
         0,
         {{"two words", L"say \"hi\" \\ \\n"}, {"two", L"no_entry"}}},
        {"mark and comments",
         "\xef\xbb\xbf// a book\r\nmessages_book /* block */ {\r\n entry a // key\r\n { text \"A\" }\r\n}\r\n",
         0,
         {{"a", L"A"}}},
        {"after the closing brace",
         "messages_book { entry a { text A } } entry b { text B } nonsense",
         0,
         {{"a", L"A"}, {"b", L"no_entry"}}},
        {"no braces for the entry", "messages_book { entry a text A } }", 0, {{"a", L"A"}}},
        {"empty book", "messages_book { }", 0, {{"a", L"no_entry"}}},
        {"ends inside an entry",
         "messages_book { entry a { text A } entry b { text B",
         zov::ZOV_E_NOTFOUND,
         {{"a", L"A"}, {"b", L"B"}}},
        {"ends before the entry's text",
         "messages_book { entry a { text A } entry b {",
         zov::ZOV_E_NOTFOUND,
         {{"a", L"A"}, {"b", L"no_entry"}}},
        {"zero byte ends the text", std::string(zeroInText, sizeof(zeroInText) - 1), 0, {{"a", L"x"}}},
    };
    for (const Row& r : rows) {
        // A fresh book for each row keeps entries of one case from answering in the next.
        zov::MessagesBook book;
        EXPECT_EQ(Load(book, r.text), r.result) << r.what;
        for (const auto& e : r.expected)
            EXPECT_EQ(Text(book, e.first), e.second) << r.what << ": " << e.first;
    }
}

TEST(MessagesBook, BrokenBookLogsTheParseError)
{
    // LogCapture holds the log lines written while it lives. The first of each pair is compared as
    // the level, and a broken book must log exactly one line at level 1.
    test::LogCapture log;
    zov::MessagesBook book;
    EXPECT_EQ(Load(book, "messages_book { entry a { text A } entry b { text B"), zov::ZOV_E_NOTFOUND);
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, 1);
    // rfind with start position 0 can only match at index 0, so a result of 0 means the line
    // begins with the prefix.
    EXPECT_EQ(lines[0].second.rfind("Parsing script failed near token", 0), 0u) << lines[0].second;
}

TEST(MessagesBook, LoadingAgainReplacesTheContent)
{
    zov::MessagesBook book;
    ASSERT_EQ(Load(book, "messages_book { entry a { text first } }"), zov::ZOV_OK);
    ASSERT_EQ(Load(book, "messages_book { entry b { text second } }"), zov::ZOV_OK);
    EXPECT_EQ(Text(book, "a"), L"no_entry");
    EXPECT_EQ(Text(book, "b"), L"second");
    // A count of 1 shows the second load cleared the first book's entry instead of adding to it.
    EXPECT_EQ(book.GetCount(), 1u);
}

TEST(MessagesBook, ACopyParsesIntoItself)
{
    // The original sits in a unique_ptr so it can be destroyed halfway through. After that,
    // loading into the copy and into the assigned book must not depend on its storage.
    std::unique_ptr<zov::MessagesBook> original(new zov::MessagesBook);
    ASSERT_EQ(Load(*original, "messages_book { entry a { text A } }"), zov::ZOV_OK);
    zov::MessagesBook copy(*original);
    zov::MessagesBook assigned;
    assigned = *original;
    EXPECT_EQ(Text(copy, "a"), L"A");
    EXPECT_EQ(Text(assigned, "a"), L"A");
    zov::MessagesBook* originalPtr = original.get();
    ASSERT_EQ(Load(copy, "messages_book { entry b { text B } }"), zov::ZOV_OK);
    EXPECT_EQ(Text(*originalPtr, "a"), L"A"); // the original is untouched
    original.reset();
    ASSERT_EQ(Load(assigned, "messages_book { entry c { text C } }"), zov::ZOV_OK);
    EXPECT_EQ(Text(copy, "b"), L"B");
    EXPECT_EQ(Text(copy, "a"), L"no_entry");
    EXPECT_EQ(Text(assigned, "c"), L"C");
}

TEST(MessagesBook, LoadsThroughTheFileSystem)
{
    // The working folder is searched by default.
    std::string name = "bookstest_" + std::to_string(getpid()) + ".book";
    // The temporary stream is flushed and closed at the end of this statement, before LoadFile
    // reads the file. The process id in the name keeps parallel runs apart.
    std::ofstream(name, std::ios::binary) << "messages_book {\r\n\tentry greeting { text \"Hello\" }\r\n}\r\n";
    zov::MessagesBook book;
    EXPECT_EQ(book.LoadFile(name), zov::ZOV_OK);
    // The file is removed right after loading, so the later checks show the book holds its text in
    // memory. The second load of the same name must then fail with ZOV_E_NOTFOUND.
    std::remove(name.c_str());
    EXPECT_EQ(Text(book, "greeting"), L"Hello");
    EXPECT_EQ(book.GetFileName(), name);
    EXPECT_EQ(book.GetTypeName(), "MessagesBook");

    zov::MessagesBook missing;
    EXPECT_EQ(missing.LoadFile(name), zov::ZOV_E_NOTFOUND);
    EXPECT_EQ(Text(missing, "greeting"), L"no_entry");
}

TEST(BooksManager, FirstBookHoldingTheKeyAnswers)
{
    zov::BooksManager* books = zov::BooksManager::Instance();
    // Keys of their own: the manager is shared by every test of this process
    // and keeps its books until exit, also when the test runs again.
    static int run = 0;
    // For process 4321 the first run gives the prefix "bm4321_0_". The static counter gives a
    // repeated run in the same process fresh keys that no earlier book holds.
    const std::string unique = "bm" + std::to_string(getpid()) + "_" + std::to_string(run++) + "_";
    EXPECT_EQ(books->GetEntry(unique + "shared").mText, L"no_entry");

    {
        zov::MessagesBook first, second, failed;
        ASSERT_EQ(Load(first, "messages_book { entry " + unique + "shared { text one } entry " + unique +
                                  "only_first { text first } }"),
                  0);
        ASSERT_EQ(Load(second, "messages_book { entry " + unique + "shared { text two } entry " + unique +
                                   "only_second { text second } entry " + unique + "Upper { text up } }"),
                  0);
        // A book that failed to parse still keeps "partial", and the rows below expect the manager
        // to answer from it once it is added.
        EXPECT_EQ(Load(failed, "messages_book { entry " + unique + "partial { text kept } entry"),
                  zov::ZOV_E_NOTFOUND);
        const size_t before = books->GetBookCount();
        books->AddBook(first);
        books->AddBook(second);
        books->AddBook(failed);
        EXPECT_EQ(books->GetBookCount(), before + 3);
    } // the manager keeps its own copies

    struct Row {
        std::string key;
        std::wstring text;
    } rows[] = {
        {unique + "shared", L"one"},         {unique + "only_first", L"first"},
        {unique + "only_second", L"second"}, {unique + "partial", L"kept"},
        {unique + "Upper", L"up"},           {unique + "upper", L"no_entry"},
        {unique + "missing", L"no_entry"},   {"", L"no_entry"},
    };
    // Each key is looked up through both the std::string and the const char* form. "Upper" and
    // "upper" differ, so the lookup is case sensitive, and an empty or null key yields no_entry.
    for (const Row& r : rows) {
        EXPECT_EQ(books->GetEntry(r.key).mText, r.text) << r.key;
        EXPECT_EQ(books->GetEntry(r.key.c_str()).mText, r.text) << r.key;
    }
    EXPECT_EQ(books->GetEntry(static_cast<const char*>(nullptr)).mText, L"no_entry");
    // The entry handed out stays put while more books arrive.
    const zov::MessagesBook::Entry* entry = &books->GetEntry(unique + "shared");
    // An empty book is added after the entry's address was taken. Equal addresses show that
    // growing the manager does not move earlier entries.
    books->AddBook(zov::MessagesBook());
    EXPECT_EQ(&books->GetEntry(unique + "shared"), entry);
}

TEST(TextConversion, StopsAtTheFirstZero)
{
    struct Row {
        std::string bytes;
        std::wstring wide;
    } rows[] = {
        {"plain", L"plain"},
        {"\xd0\x9f\xd1\x80\xd0\xb8", L"\u041f\u0440\u0438"},
        {"\xe2\x82\xac\xf0\x9f\x98\x80", L"\u20ac\U0001F600"},
        {std::string("ab\0cd", 5), L"ab"},
        {"", L""},
    };
    // Both conversions are expected to give the same result for each row. Three bytes of U+20AC
    // and four bytes of U+1F600 each become one wide character, and the embedded zero cuts
    // "ab\0cd" to "ab".
    for (const Row& r : rows) {
        EXPECT_EQ(zov::Utf8ToWide(r.bytes), r.wide);
        EXPECT_EQ(zov::AnsiToWide(r.bytes), r.wide);
    }
    // The reverse conversion must give back the UTF-8 bytes and must also stop at an embedded
    // zero.
    EXPECT_EQ(zov::WideToAnsi(L"\u041f\u0440\u0438"), "\xd0\x9f\xd1\x80\xd0\xb8");
    EXPECT_EQ(zov::WideToAnsi(std::wstring(L"ab\0cd", 5)), "ab");
}

} // namespace
