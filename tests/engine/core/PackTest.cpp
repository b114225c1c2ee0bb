#include "support/FileTestUtil.h"
#include "support/TestApplication.h"

#include "engine/core/Pack.h"
#include "engine/core/Result.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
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
    EXPECT_FALSE(std::filesystem::exists(packPath + ".tmp"));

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
    EXPECT_TRUE(log.HasError("Can't create pack file " + dir.Path("no/such/folder/p.pack.tmp")));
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
    EXPECT_TRUE(log.HasError("Can't write pack file " + packPath + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(packPath + ".tmp"));
    EXPECT_EQ(test::ReadFile(packPath), old);
    EXPECT_EQ(pack.GetCount(), 0u);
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

// The table is whole but the data was cut off: an entry read used to report
// success over a buffer it had only partly filled.
TEST(PackLoad, EntryCutShortIsAFailedRead)
{
    const std::string full = test::MakePack({{"a", "abcdef"}, {"b", "ghij"}});
    const std::string cut = full.substr(0, full.size() - 2);
    test::ScratchFolder dir("pack");
    dir.Write("cut.pack", cut);
    zov::Pack fromFile, fromMemory;
    ASSERT_EQ(fromFile.LoadFile(dir.Path("cut.pack")), zov::ZOV_OK);
    ASSERT_EQ(fromMemory.LoadFromMemory(cut.data(), static_cast<uint32_t>(cut.size())), zov::ZOV_OK);
    for (zov::Pack* pack : {&fromFile, &fromMemory}) {
        std::string buffer(4, '*');
        uint32_t read = 99;
        EXPECT_EQ(pack->ReadEntry(pack->Find("b"), &buffer[0], 4, &read), zov::ZOV_E_CANTLOAD);
        EXPECT_EQ(read, 2u);
        EXPECT_EQ(buffer, "gh**"); // as far as the data goes, the rest untouched
        EXPECT_EQ(pack->ReadEntry(pack->Find("b"), &buffer[0]), zov::ZOV_E_CANTLOAD);
        EXPECT_EQ(ReadAll(*pack, "a"), "abcdef");
    }
    // An entry that starts beyond the image copies nothing.
    std::string beyond = full.substr(0, full.size() - 5);
    zov::Pack pack;
    ASSERT_EQ(pack.LoadFromMemory(beyond.data(), static_cast<uint32_t>(beyond.size())), zov::ZOV_OK);
    std::string buffer(4, '*');
    EXPECT_EQ(pack.ReadEntry(pack.Find("b"), &buffer[0]), zov::ZOV_E_CANTLOAD);
    EXPECT_EQ(buffer, "****");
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
