#include "support/FileTestUtil.h"
#include "support/TestApplication.h"

#include "engine/core/Pack.h"
#include "engine/core/Result.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

std::string ReadAll(zov::Pack& pack, const std::string& name)
{
    zov::Pack::Position p = pack.Find(name);
    if (p == pack.End())
        return "<absent>";
    std::string bytes(pack.GetEntry(p).size, '\0');
    if (pack.ReadEntry(p, &bytes[0]) != 0)
        return "<failed>";
    return bytes;
}

std::vector<std::string> Names(const zov::Pack& pack)
{
    std::vector<std::string> names;
    for (zov::Pack::Position i = 0; i < pack.GetCount(); ++i)
        names.push_back(pack.GetEntry(i).name);
    return names;
}

// The temporaries of builds of the pack path still lying beside it.
std::vector<std::string> Temporaries(const std::string& packPath)
{
    const std::filesystem::path pack(packPath);
    const std::string prefix = pack.filename().string() + ".tmp.";
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(pack.parent_path()))
        if (e.path().filename().string().compare(0, prefix.size(), prefix) == 0)
            found.push_back(e.path().string());
    return found;
}

bool HasErrorBeginning(test::LogCapture& log, const std::string& start)
{
    for (const auto& line : log.Lines())
        if (line.first == 1 && line.second.compare(0, start.size(), start) == 0)
            return true;
    return false;
}

TEST(PackBuild, RoundTripOfAFolder)
{
    test::ScratchFolder dir("pack");
    dir.Write("src/Foo/Bar.TXT", "hello");
    dir.Write("src/ab", "AB");
    dir.Write("src/a/b", "A-B");
    dir.Write("src/A/C", std::string("\0zero\0", 6));
    dir.Write("src/empty", "");
    dir.Write("src/.hidden", "no");
    dir.Write("src/hid/.x", "no");
    dir.Write("src/.hiddir/y", "no");
    const std::string packPath = dir.Path("out.pack");

    zov::Pack pack;
    ASSERT_EQ(pack.Build(dir.Path("src"), packPath), zov::ZOV_OK);
    // Sorted by unsigned bytes of the lower-case names: the backslash sorts before b.
    const std::vector<std::string> expected = {"a\\b", "a\\c", "ab", "empty", "foo\\bar.txt"};
    EXPECT_EQ(Names(pack), expected);
    EXPECT_EQ(pack.GetFileName(), packPath);

    // Offsets run on from the end of the table, each after the one before.
    uint32_t offset = 12;
    for (const std::string& name : expected)
        offset += 12 + static_cast<uint32_t>(name.size());
    for (zov::Pack::Position i = 0; i < pack.GetCount(); ++i) {
        int32_t o = -1, s = -1;
        EXPECT_EQ(pack.GetEntryOffset(i, &o), zov::ZOV_OK);
        EXPECT_EQ(pack.GetEntrySize(i, &s), zov::ZOV_OK);
        EXPECT_EQ(static_cast<uint32_t>(o), offset);
        offset += static_cast<uint32_t>(s);
    }
    EXPECT_EQ(std::filesystem::file_size(packPath), offset);
    EXPECT_EQ(Temporaries(packPath), std::vector<std::string>());

    // The built pack answers at once, with any case in the name.
    EXPECT_EQ(ReadAll(pack, "FOO\\BAR.txt"), "hello");
    EXPECT_EQ(ReadAll(pack, "a\\c"), std::string("\0zero\0", 6));
    EXPECT_EQ(ReadAll(pack, "a"), "<absent>");
    EXPECT_EQ(ReadAll(pack, "foo/bar.txt"), "<absent>");

    // The same table and bytes through a fresh load, from the file and from memory.
    zov::Pack loaded;
    ASSERT_EQ(loaded.LoadFile(packPath), zov::ZOV_OK);
    EXPECT_EQ(Names(loaded), expected);
    EXPECT_EQ(ReadAll(loaded, "Ab"), "AB");
    std::string image = test::ReadFile(packPath);
    zov::Pack memory;
    ASSERT_EQ(memory.LoadFromMemory(image.data(), static_cast<uint32_t>(image.size())), zov::ZOV_OK);
    EXPECT_EQ(Names(memory), expected);
    EXPECT_EQ(ReadAll(memory, "a\\b"), "A-B");
    EXPECT_EQ(memory.GetFileName(), "");
}

TEST(PackBuild, EmptyFolderMakesA12BytePack)
{
    test::ScratchFolder dir("pack");
    dir.Write("src/.only_hidden", "x");
    zov::Pack pack;
    ASSERT_EQ(pack.Build(dir.Path("src") + "\\", dir.Path("empty.pack")), zov::ZOV_OK);
    EXPECT_EQ(pack.GetCount(), 0u);
    EXPECT_EQ(pack.Find(""), pack.End());
    EXPECT_EQ(test::ReadFile(dir.Path("empty.pack")), test::MakePack({}));
    std::string image = test::MakePack({});
    EXPECT_EQ(pack.LoadFromMemory(image.data(), 12), zov::ZOV_OK);
    EXPECT_EQ(pack.Find("a"), pack.End());
}

TEST(PackBuild, NamesDifferingOnlyInCaseKeepTheFirst)
{
    test::ScratchFolder dir("pack");
    dir.Write("src/x.txt", "lower");
    dir.Write("src/X.TXT", "upper");
    test::LogCapture log;
    zov::Pack pack;
    ASSERT_EQ(pack.Build(dir.Path("src"), dir.Path("p.pack")), zov::ZOV_OK);
    EXPECT_EQ(Names(pack), std::vector<std::string>{"x.txt"});
    EXPECT_EQ(pack.GetEntry(0).size, 5u);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].first, 2);
}

TEST(PackBuild, MissingFolderOrTargetFailsWithoutAPack)
{
    test::ScratchFolder dir("pack");
    dir.Write("src/a", "a");
    test::LogCapture log;
    zov::Pack pack;
    EXPECT_EQ(pack.Build(dir.Path("nothing"), dir.Path("p.pack")), zov::ZOV_E_CANTLOAD);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("p.pack")));
    EXPECT_EQ(pack.Build(dir.Path("src"), dir.Path("no/such/folder/p.pack")), zov::ZOV_E_CANTLOAD);
    EXPECT_TRUE(log.HasError("Can't create pack file " + dir.Path("no/such/folder/p.pack.tmp.XXXXXX")));
    EXPECT_EQ(pack.GetCount(), 0u);
}

// A write that fails half-way (here: the file size limit) used to leave a
// partial pack reported as built; the texture cache then deleted its sources.
TEST(PackBuild, WriteErrorLeavesNoPartialPackAndKeepsTheOldOne)
{
    test::ScratchFolder dir("pack");
    dir.Write("src/small", "tiny");
    const std::string packPath = dir.Path("p.pack");
    zov::Pack pack;
    ASSERT_EQ(pack.Build(dir.Path("src"), packPath), zov::ZOV_OK);
    const std::string old = test::ReadFile(packPath);
    dir.Write("src/big", std::string(64 * 1024, 'b'));

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    test::LogCapture log;
    zov::Result r = pack.Build(dir.Path("src"), packPath);
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(r, zov::ZOV_E_CANTLOAD);
    EXPECT_TRUE(HasErrorBeginning(log, "Can't write pack file " + packPath + ".tmp."));
    EXPECT_EQ(Temporaries(packPath), std::vector<std::string>());
    EXPECT_EQ(test::ReadFile(packPath), old);
    EXPECT_EQ(pack.GetCount(), 0u);
}

// A link to a folder above it made the scan copy the tree again and again.
TEST(PackBuild, LinkedFoldersAreLeftOutWithAWarningAndLinkedFilesPacked)
{
    test::ScratchFolder dir("pack");
    dir.Write("src/a", "A");
    dir.Write("src/sub/b", "B");
    dir.Write("elsewhere/c", "C");
    std::filesystem::create_directory_symlink("..", dir.Path("src/sub/up"));
    std::filesystem::create_directory_symlink(".", dir.Path("src/self"));
    std::filesystem::create_directory_symlink(std::filesystem::absolute(dir.Path("elsewhere")),
                                              dir.Path("src/out"));
    std::filesystem::create_symlink("sub/b", dir.Path("src/to_b"));
    test::LogCapture log;
    zov::Pack pack;
    ASSERT_EQ(pack.Build(dir.Path("src"), dir.Path("p.pack")), 0);
    EXPECT_EQ(Names(pack), (std::vector<std::string>{"a", "sub\\b", "to_b"}));
    EXPECT_EQ(ReadAll(pack, "to_b"), "B");
    for (const char* link : {"sub\\up", "self", "out"})
        EXPECT_EQ(log.Count(std::string("Folder link ") + link + " is left out of the pack"), 1) << link;
    EXPECT_EQ(log.Lines().size(), 3u);
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.first, 2) << line.second;
}

// A built pack replaces another file: it gets the rights any new file gets,
// not those of a private temporary.
TEST(PackBuild, BuiltPackHasTheRightsOfANewFile)
{
    test::ScratchFolder dir("pack");
    dir.Write("src/a", "A");
    const mode_t saved = umask(027);
    zov::Pack pack;
    const zov::Result r = pack.Build(dir.Path("src"), dir.Path("p.pack"));
    umask(saved);
    ASSERT_EQ(r, 0);
    const auto rights = std::filesystem::status(dir.Path("p.pack")).permissions();
    EXPECT_EQ(static_cast<int>(rights & std::filesystem::perms::all), 0640);
}

// Builds of one pack from two folders at once: each reports success, the
// pack is whole and one of the two, and each object reads what it wrote.
TEST(PackBuild, ConcurrentBuildsOfOnePackLeaveOneWholePack)
{
    test::ScratchFolder dir("pack");
    for (int i = 0; i < 40; ++i) {
        dir.Write("one/" + std::to_string(i), std::string(4096 + i, 'a' + i % 26));
        dir.Write("two/f" + std::to_string(i), std::string(1000 + i, 'A' + i % 26));
    }
    const std::string packPath = dir.Path("p.pack");
    zov::Pack expectedOne, expectedTwo;
    ASSERT_EQ(expectedOne.Build(dir.Path("one"), dir.Path("one.pack")), 0);
    ASSERT_EQ(expectedTwo.Build(dir.Path("two"), dir.Path("two.pack")), 0);
    const std::string one = test::ReadFile(dir.Path("one.pack"));
    const std::string two = test::ReadFile(dir.Path("two.pack"));
    for (int round = 0; round < 20; ++round) {
        zov::Pack a, b;
        std::atomic<bool> go(false);
        zov::Result ra = 1, rb = 1;
        std::thread ta([&] {
            while (!go)
                std::this_thread::yield();
            ra = a.Build(dir.Path("one"), packPath);
        });
        std::thread tb([&] {
            while (!go)
                std::this_thread::yield();
            rb = b.Build(dir.Path("two"), packPath);
        });
        go = true;
        ta.join();
        tb.join();
        EXPECT_EQ(ra, 0) << round;
        EXPECT_EQ(rb, 0) << round;
        const std::string built = test::ReadFile(packPath);
        EXPECT_TRUE(built == one || built == two) << round;
        EXPECT_EQ(Names(a), Names(expectedOne)) << round;
        EXPECT_EQ(Names(b), Names(expectedTwo)) << round;
        EXPECT_EQ(ReadAll(a, "39"), std::string(4096 + 39, 'a' + 39 % 26)) << round;
        EXPECT_EQ(ReadAll(b, "f39"), std::string(1000 + 39, 'A' + 39 % 26)) << round;
        EXPECT_EQ(Temporaries(packPath), std::vector<std::string>()) << round;
    }
}

TEST(PackLoad, VersionsAndLookups)
{
    // Prefix names come first: a, a\b, ab.
    std::vector<std::pair<std::string, std::string>> entries = {{"a", "1"}, {"a\\b", "22"}, {"ab", "333"}};
    for (uint32_t version : {0u, 1u}) {
        std::string image = test::MakePack(entries, version);
        zov::Pack pack;
        ASSERT_EQ(pack.LoadFromMemory(image.data(), static_cast<uint32_t>(image.size())), zov::ZOV_OK) << version;
        EXPECT_EQ(pack.Find("A"), 0u);
        EXPECT_EQ(pack.Find("A\\B"), 1u);
        EXPECT_EQ(pack.Find("ab"), 2u);
        EXPECT_EQ(pack.Find("b"), pack.End());
        EXPECT_EQ(pack.Find(""), pack.End());
        EXPECT_EQ(ReadAll(pack, "ab"), "333");
    }
    std::string image = test::MakePack(entries, 2);
    zov::Pack pack;
    test::LogCapture log;
    EXPECT_EQ(pack.LoadFromMemory(image.data(), static_cast<uint32_t>(image.size())), zov::ZOV_E_CANTLOAD);
    EXPECT_EQ(pack.GetCount(), 0u);
}

// A damaged pack may name its first entry with no bytes at all: there is
// nothing to look at for the name's end (the sanitizers watch how).
TEST(PackLoad, EmptyFirstNameReadsAsAnEmptyName)
{
    const std::string image = test::MakePack({{"", "x"}, {"b", "y"}});
    test::ScratchFolder dir("pack");
    dir.Write("empty_name.pack", image);
    zov::Pack fromFile, fromMemory;
    ASSERT_EQ(fromFile.LoadFile(dir.Path("empty_name.pack")), 0);
    ASSERT_EQ(fromMemory.LoadFromMemory(image.data(), static_cast<uint32_t>(image.size())), 0);
    for (zov::Pack* pack : {&fromFile, &fromMemory}) {
        EXPECT_EQ(Names(*pack), (std::vector<std::string>{"", "b"}));
        EXPECT_EQ(ReadAll(*pack, "b"), "y");
    }
}

TEST(PackLoad, PositionsOutsideTheTable)
{
    std::string image = test::MakePack({{"a", "1"}});
    zov::Pack pack;
    ASSERT_EQ(pack.LoadFromMemory(image.data(), static_cast<uint32_t>(image.size())), zov::ZOV_OK);
    char buffer[4];
    int32_t value = 0;
    EXPECT_EQ(pack.ReadEntry(1, buffer), zov::ZOV_E_NOTFOUND);
    EXPECT_EQ(pack.GetEntrySize(1, &value), zov::ZOV_E_NOTFOUND);
    EXPECT_EQ(pack.GetEntryOffset(7, &value), zov::ZOV_E_NOTFOUND);
}

// Damaged headers and tables, from a file and from memory alike: refused
// with 0x87770003 and a message, nothing allocated from a lying length.
TEST(PackLoad, DamagedTablesAreRefused)
{
    const std::string good = test::MakePack({{"first", "11111"}, {"second", "2"}});
    std::string lyingName = good;
    lyingName[12] = '\xF0'; // the first name length: 0xFFFFFFF0 would be allocated
    lyingName[13] = lyingName[14] = lyingName[15] = '\xFF';
    std::string lyingCount = good;
    lyingCount[8] = '\x00'; // 0x10000000 entries in a few bytes
    lyingCount[11] = '\x10';
    std::string nameJustPastEnd = test::MakePack({{"a", ""}});
    nameJustPastEnd[12] = 2; // two name bytes, then only the eight of size and offset
    const struct {
        const char* name;
        std::string image;
    } cases[] = {
        {"empty", ""},
        {"header cut short", good.substr(0, 8)},
        {"wrong magic", "KCAP" + good.substr(4)},
        {"table cut inside a name", good.substr(0, 18)},
        {"table cut inside an entry's numbers", good.substr(0, 12 + 4 + 5 + 6)},
        {"lying name length", lyingName},
        {"name length past the end by one byte", nameJustPastEnd},
        {"lying count", lyingCount},
    };
    test::ScratchFolder dir("pack");
    for (const auto& c : cases) {
        dir.Write("bad.pack", c.image);
        test::LogCapture log;
        zov::Pack fromFile;
        EXPECT_EQ(fromFile.LoadFile(dir.Path("bad.pack")), zov::ZOV_E_CANTLOAD) << c.name;
        EXPECT_EQ(fromFile.GetCount(), 0u) << c.name;
        EXPECT_EQ(fromFile.GetFileName(), "") << c.name;
        zov::Pack fromMemory;
        EXPECT_EQ(fromMemory.LoadFromMemory(c.image.data(), static_cast<uint32_t>(c.image.size())),
                  zov::ZOV_E_CANTLOAD)
            << c.name;
        EXPECT_EQ(log.Lines().size(), 2u) << c.name;
    }
    zov::Pack none;
    test::LogCapture log;
    EXPECT_EQ(none.LoadFile(dir.Path("missing.pack")), zov::ZOV_E_CANTLOAD);
    EXPECT_TRUE(log.HasError("Can't open pack file \"" + dir.Path("missing.pack") + "\""));
}

// A pack cut short (a start killed while copying it, a full disk) used to
// load whenever its table was whole: its lost entries then read as misses for
// good. Whatever is cut, the load fails and says which pack.
TEST(PackLoad, APackCutShortAnywhereIsRefusedWithAnErrorNamingIt)
{
    test::ScratchFolder dir("pack");
    dir.Write("src/a.dds", "first-bytes");
    dir.Write("src/b.info", "second");
    dir.Write("src/ver0", ""); // empty and last: it ends where the pack ends
    zov::Pack built;
    ASSERT_EQ(built.Build(dir.Path("src"), dir.Path("whole.pack")), zov::ZOV_OK);
    ASSERT_EQ(Names(built), (std::vector<std::string>{"a.dds", "b.info", "ver0"}));
    const std::string whole = test::ReadFile(dir.Path("whole.pack"));
    const size_t dataStart = built.GetEntry(0).offset;
    const struct {
        const char* name;
        size_t size;
        const char* entry; // the entry the error names, if any
    } cases[] = {
        {"one byte short, inside the last data", whole.size() - 1, "b.info"},
        {"inside the first entry's data", dataStart + 3, "a.dds"},
        {"every byte of data gone", dataStart, "a.dds"},
        {"inside the table", 30, nullptr},
        {"header only", 12, nullptr},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Path("cut.pack");
        const std::string image = whole.substr(0, c.size);
        dir.Write("cut.pack", image);
        test::LogCapture log;
        zov::Pack fromFile, fromMemory;
        EXPECT_EQ(fromFile.LoadFile(path), zov::ZOV_E_CANTLOAD) << c.name;
        EXPECT_EQ(fromFile.GetCount(), 0u) << c.name;
        EXPECT_EQ(fromFile.GetFileName(), "") << c.name;
        EXPECT_EQ(fromMemory.LoadFromMemory(image.data(), static_cast<uint32_t>(image.size())),
                  zov::ZOV_E_CANTLOAD)
            << c.name;
        EXPECT_EQ(fromMemory.GetCount(), 0u) << c.name;
        EXPECT_EQ(log.Lines().size(), 2u) << c.name;
        if (log.Lines().empty())
            continue;
        const std::string fileError = log.Lines()[0].second;
        EXPECT_TRUE(HasErrorBeginning(log, "Pack \"" + path + "\" is damaged: ")) << fileError;
        if (c.entry) {
            EXPECT_NE(fileError.find(std::string("entry \"") + c.entry + "\" runs past the end"),
                      std::string::npos)
                << fileError;
        }
    }
    zov::Pack pack;
    EXPECT_EQ(pack.LoadFile(dir.Path("whole.pack")), zov::ZOV_OK);
    EXPECT_EQ(ReadAll(pack, "ver0"), "");
}

// The table is whole but the file was cut short after the load: an entry
// read used to report success over a buffer it had only partly filled.
TEST(PackLoad, AnEntryOfAFileCutShortSinceTheLoadIsAFailedRead)
{
    const std::string full = test::MakePack({{"a", "abcdef"}, {"b", "ghij"}});
    test::ScratchFolder dir("pack");
    dir.Write("cut.pack", full);
    zov::Pack pack;
    ASSERT_EQ(pack.LoadFile(dir.Path("cut.pack")), zov::ZOV_OK);
    std::filesystem::resize_file(dir.Path("cut.pack"), full.size() - 2);
    std::string buffer(4, '*');
    uint32_t read = 99;
    EXPECT_EQ(pack.ReadEntry(pack.Find("b"), &buffer[0], 4, &read), zov::ZOV_E_CANTLOAD);
    EXPECT_EQ(read, 2u);
    EXPECT_EQ(buffer, "gh**"); // as far as the data goes, the rest untouched
    EXPECT_EQ(pack.ReadEntry(pack.Find("b"), &buffer[0]), zov::ZOV_E_CANTLOAD);
    EXPECT_EQ(ReadAll(pack, "a"), "abcdef");
    // An entry that starts beyond the end copies nothing.
    std::filesystem::resize_file(dir.Path("cut.pack"), full.size() - 5);
    buffer = "****";
    EXPECT_EQ(pack.ReadEntry(pack.Find("b"), &buffer[0]), zov::ZOV_E_CANTLOAD);
    EXPECT_EQ(buffer, "****");
}

// An empty entry needs no buffer: a null one is never written through.
TEST(PackLoad, EmptyEntryReadsWithoutABuffer)
{
    const std::string image = test::MakePack({{"empty", ""}, {"full", "x"}});
    test::ScratchFolder dir("pack");
    dir.Write("empty.pack", image);
    zov::Pack fromFile, fromMemory;
    ASSERT_EQ(fromFile.LoadFile(dir.Path("empty.pack")), 0);
    ASSERT_EQ(fromMemory.LoadFromMemory(image.data(), static_cast<uint32_t>(image.size())), 0);
    for (zov::Pack* pack : {&fromFile, &fromMemory}) {
        uint32_t read = 99;
        EXPECT_EQ(pack->ReadEntry(pack->Find("empty"), nullptr), 0);
        EXPECT_EQ(pack->ReadEntry(pack->Find("empty"), nullptr, 0, &read), 0);
        EXPECT_EQ(read, 0u);
        EXPECT_EQ(pack->ReadEntry(pack->Find("full"), nullptr, 0, &read), 0);
        EXPECT_EQ(read, 0u);
    }
}

// Both threads read through one open pack: each entry read must be one step.
TEST(PackLoad, ConcurrentReadsOfOnePack)
{
    std::vector<std::pair<std::string, std::string>> entries;
    for (char c = 'a'; c <= 'p'; ++c)
        entries.emplace_back(std::string(1, c), std::string(4096 + (c - 'a') * 13, c));
    test::ScratchFolder dir("pack");
    dir.Write("many.pack", test::MakePack(entries));
    zov::Pack pack;
    ASSERT_EQ(pack.LoadFile(dir.Path("many.pack")), zov::ZOV_OK);
    std::atomic<int> bad(0);
    auto reader = [&](int start) {
        for (int i = 0; i < 3000; ++i) {
            const auto& e = entries[(start + i * 7) % entries.size()];
            if (ReadAll(pack, e.first) != e.second)
                ++bad;
        }
    };
    std::thread t1(reader, 0), t2(reader, 5);
    t1.join();
    t2.join();
    EXPECT_EQ(bad.load(), 0);
}

} // namespace
