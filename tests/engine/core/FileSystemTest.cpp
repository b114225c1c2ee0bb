#include "support/FileTestUtil.h"
#include "support/SavedState.h"
#include "support/TestApplication.h"

#include "engine/core/FileSystem.h"
#include "engine/core/NullDeleter.h"
#include "engine/core/Pack.h"
#include "engine/core/Resource.h"
#include "engine/core/Result.h"
#include "engine/core/ScriptResource.h"

#include <gtest/gtest.h>

#include <boost/bind.hpp>

#include <filesystem>

namespace {

// Reads a name through a file system: its bytes, or the failure.
std::string Read(zov::FileSystem& fs, const std::string& name)
{
    int32_t size = -1;
    zov::Result r = fs.GetFileSize(name, &size);
    if (zov::Failed(r))
        return r == zov::ZOV_E_NOTFOUND ? "<not found>" : "<size failed>";
    std::string bytes(static_cast<size_t>(size), '\0');
    if (zov::Failed(fs.ReadFile(name, &bytes[0])))
        return "<read failed>";
    return bytes;
}

boost::shared_ptr<zov::Pack> LoadPack(const test::ScratchFolder& dir, const std::string& file,
                                      const std::vector<std::pair<std::string, std::string>>& entries)
{
    dir.Write(file, test::MakePack(entries));
    boost::shared_ptr<zov::Pack> pack(new zov::Pack);
    EXPECT_EQ(pack->LoadFile(dir.Path(file)), zov::ZOV_OK);
    return pack;
}

TEST(FileSystem, WorkingFolderAndLowerCaseNames)
{
    test::ScratchFolder dir("fs");
    dir.Write("textures/a.dds", "image");
    zov::FileSystem fs; // one search path: the working folder
    const std::string upper = dir.Name() + "\\Textures\\A.DDS";
    EXPECT_EQ(Read(fs, upper), "image");
    boost::shared_ptr<zov::Pack> pack(new zov::Pack);
    EXPECT_EQ(fs.FindFile(upper, &pack), zov::ZOV_OK);
    EXPECT_FALSE(pack); // a disk file has no pack
    EXPECT_EQ(fs.FindFile(upper), zov::ZOV_OK);
    EXPECT_EQ(fs.FindFile(dir.Name() + "\\textures\\b.dds"), zov::ZOV_E_NOTFOUND);
    EXPECT_EQ(Read(fs, dir.Name() + "\\textures\\b.dds"), "<not found>");
    // A folder is no file.
    EXPECT_EQ(fs.FindFile(dir.Name() + "\\textures"), zov::ZOV_E_NOTFOUND);
}

TEST(FileSystem, SearchPathPriority)
{
    test::ScratchFolder dir("fs");
    dir.Write("one/a.txt", "1");
    dir.Write("two/a.txt", "2");
    dir.Write("three/a.txt", "3");
    dir.Write("dataa.txt", "joined");
    zov::FileSystem fs;
    test::LogCapture log;
    fs.AddSearchPath(dir.Prefix() + "three\\", zov::FileSystem::kLowPriority);
    EXPECT_EQ(Read(fs, "a.txt"), "3");
    fs.AddSearchPath(dir.Prefix() + "one\\", zov::FileSystem::kHighPriority);
    EXPECT_EQ(Read(fs, "a.txt"), "1");
    fs.AddSearchPath(dir.Prefix() + "two\\", zov::FileSystem::kHighPriority);
    EXPECT_EQ(Read(fs, "A.TXT"), "2"); // the last high-priority path comes first
    fs.AddSearchPath(dir.Prefix() + "one\\", zov::FileSystem::kHighPriority);
    EXPECT_EQ(Read(fs, "a.txt"), "1"); // added twice: searched twice, no harm
    EXPECT_EQ(log.Count("Low priority search path has been added: " + dir.Prefix() + "three\\"), 1);
    EXPECT_EQ(log.Count("High priority search path has been added: " + dir.Prefix() + "one\\"), 2);
    // No separator is inserted: data and a.txt give dataa.txt.
    zov::FileSystem fs2;
    fs2.AddSearchPath(dir.Prefix() + "data", zov::FileSystem::kHighPriority);
    EXPECT_EQ(Read(fs2, "a.txt"), "joined");
}

TEST(FileSystem, PackFallbackAndDiskPreference)
{
    test::ScratchFolder dir("fs");
    const std::string lang = dir.Prefix() + "lang\\";
    boost::shared_ptr<zov::Pack> first =
        LoadPack(dir, "first.pack", {{lang + "a.txt", "packed a"}, {lang + "only.txt", "first"}});
    boost::shared_ptr<zov::Pack> second = LoadPack(dir, "second.pack", {{lang + "only.txt", "second"}});
    zov::FileSystem fs;
    fs.AddSearchPath(dir.Prefix(), zov::FileSystem::kLowPriority);
    fs.AddSearchPath(lang, zov::FileSystem::kHighPriority);
    fs.AddPack(first);
    fs.AddPack(second);

    // Pack entries are matched with the search path's prefix included.
    boost::shared_ptr<zov::Pack> holder;
    EXPECT_EQ(Read(fs, "A.TXT"), "packed a");
    EXPECT_EQ(fs.FindFile("a.txt", &holder), zov::ZOV_OK);
    EXPECT_EQ(holder, first);
    // Two packs hold a name: the one mounted first wins.
    EXPECT_EQ(Read(fs, "only.txt"), "first");

    // A disk file under a later search path wins over the earlier pack entry.
    dir.Write("a.txt", "disk a");
    EXPECT_EQ(Read(fs, "a.txt"), "disk a");
    EXPECT_EQ(fs.FindFile("a.txt", &holder), zov::ZOV_OK);
    EXPECT_FALSE(holder);
    EXPECT_EQ(Read(fs, "missing.txt"), "<not found>");
}

// The game's per-user data folder has capitals: a search path keeps them,
// relative or absolute, while the name below it is still lower-cased.
TEST(FileSystem, SearchPathsKeepTheirCapitalsAndOnlyNamesAreLowerCased)
{
    test::ScratchFolder dir("fs");
    dir.Write("Data/a.txt", "relative");
    dir.Write("Data/sub/b.txt", "below");
    dir.Write("Data/C.txt", "capital name");
    const std::string absolute = std::filesystem::absolute(dir.Name()).string() + "/User Data/";
    dir.Write("User Data/a.txt", "absolute");
    boost::shared_ptr<zov::Pack> pack = LoadPack(dir, "d.pack", {{dir.Prefix() + "data\\packed.txt", "packed"}});

    zov::FileSystem fs;
    fs.AddSearchPath(dir.Prefix() + "Data\\", zov::FileSystem::kHighPriority);
    EXPECT_EQ(Read(fs, "A.TXT"), "relative");
    EXPECT_EQ(Read(fs, "Sub\\B.txt"), "below");
    // Names stay lower case on disk: a capital in a file's own name is missed.
    EXPECT_EQ(Read(fs, "C.txt"), "<not found>");
    // Pack tables hold lower-case names, the prefix's included.
    fs.AddPack(pack);
    EXPECT_EQ(Read(fs, "Packed.txt"), "packed");

    zov::FileSystem user;
    user.AddSearchPath(absolute, zov::FileSystem::kHighPriority);
    EXPECT_EQ(Read(user, "a.txt"), "absolute");
}

// The game keeps its packs by value and mounts them without handing over
// ownership: dropping the mount must not delete the pack.
TEST(FileSystem, APackMountedWithTheNullDeleterOutlivesTheFileSystem)
{
    test::ScratchFolder dir("fs");
    dir.Write("own.pack", test::MakePack({{"a.txt", "packed"}}));
    zov::Pack pack;
    ASSERT_EQ(pack.LoadFile(dir.Path("own.pack")), 0);
    {
        zov::FileSystem fs;
        fs.AddPack(boost::shared_ptr<zov::Pack>(&pack, zov::NullDeleter()));
        EXPECT_EQ(Read(fs, "a.txt"), "packed");
    }
    EXPECT_NE(pack.Find("a.txt"), pack.End());
    std::string bytes(6, '\0');
    EXPECT_EQ(pack.ReadEntry(pack.Find("a.txt"), &bytes[0]), 0);
    EXPECT_EQ(bytes, "packed");
}

TEST(FileSystem, BoundedReadCutsAFileThatGrew)
{
    test::ScratchFolder dir("fs");
    dir.Write("grow.txt", "12345");
    zov::FileSystem fs;
    const std::string name = dir.Prefix() + "grow.txt";
    int32_t size = 0;
    ASSERT_EQ(fs.GetFileSize(name, &size), zov::ZOV_OK);
    dir.Write("grow.txt", "1234567890");
    std::string buffer(8, '*');
    int32_t read = 0;
    EXPECT_EQ(fs.ReadFile(name, &buffer[0], size, &read), zov::ZOV_OK);
    EXPECT_EQ(read, 5);
    EXPECT_EQ(buffer, "12345***");
}

// Resource::LoadFile through the engine's file system.
class Recorder : public zov::Resource {
public:
    Recorder() : Resource("Recorder") {}
    zov::Result LoadFromMemory(const void* data, uint32_t size) override
    {
        ++loads;
        bytes.assign(static_cast<const char*>(data), size);
        return zov::ZOV_OK;
    }
    int loads = 0;
    std::string bytes;
};

TEST(ResourceLoad, ReadsTheWholeFile)
{
    test::SavedMounts mounts;
    test::ScratchFolder dir("res");
    dir.Write("r.bin", std::string("a\0b", 3));
    dir.Write("empty.bin", "");
    zov::FileSystem::Instance()->AddSearchPath(dir.Prefix(), zov::FileSystem::kHighPriority);
    test::LogCapture log;
    Recorder r;
    EXPECT_EQ(r.LoadFile("R.bin"), zov::ZOV_OK);
    EXPECT_EQ(r.bytes, std::string("a\0b", 3));
    EXPECT_EQ(r.GetFileName(), "R.bin");
    EXPECT_EQ(log.Count("Loading Recorder from file \"R.bin\"..."), 1);
    Recorder e;
    EXPECT_EQ(e.LoadFile("empty.bin"), zov::ZOV_OK);
    EXPECT_EQ(e.loads, 1);
    EXPECT_EQ(e.bytes, "");
}

TEST(ResourceLoad, FailuresAndTheirMessages)
{
    test::SavedMounts mounts;
    test::ScratchFolder dir("res");
    dir.Write("plain.bin", "x");
    zov::FileSystem::Instance()->AddSearchPath(dir.Prefix(), zov::FileSystem::kHighPriority);
    test::LogCapture log;

    Recorder missing;
    EXPECT_EQ(missing.LoadFile("nowhere.bin"), zov::ZOV_E_NOTFOUND);
    EXPECT_EQ(missing.GetFileName(), "nowhere.bin"); // kept although missing
    EXPECT_TRUE(log.HasError("Can't open file \"nowhere.bin\""));
    EXPECT_EQ(missing.loads, 0);

    // The base class loads nothing.
    zov::Resource base("Base");
    EXPECT_EQ(base.LoadFile("plain.bin"), zov::ZOV_E_INVALID);
    EXPECT_TRUE(log.HasError("Loading Base from file \"plain.bin\" failed!"));
}

// A short read used to be parsed as if it were the file: here the mounted
// pack was cut short after its load.
TEST(ResourceLoad, ShortReadIsNeverParsed)
{
    test::SavedMounts mounts;
    test::ScratchFolder dir("res");
    std::string image = test::MakePack({{"short.txt", "sample { volume 3 }"}});
    dir.Write("cut.pack", image);
    boost::shared_ptr<zov::Pack> pack(new zov::Pack);
    ASSERT_EQ(pack->LoadFile(dir.Path("cut.pack")), zov::ZOV_OK);
    std::filesystem::resize_file(dir.Path("cut.pack"), image.size() - 4);
    zov::FileSystem::Instance()->AddPack(pack);
    test::LogCapture log;
    Recorder r;
    EXPECT_EQ(r.LoadFile("Short.txt"), zov::ZOV_E_CANTLOAD);
    EXPECT_EQ(r.loads, 0);
    EXPECT_TRUE(log.HasError("Can't read file \"Short.txt\""));
    std::string buffer(32, '\0');
    EXPECT_EQ(zov::FileSystem::Instance()->ReadFile("short.txt", &buffer[0]), zov::ZOV_E_CANTLOAD);
}

// A script resource read from a pack, with a byte-order mark.
class Volume : public zov::ScriptResource {
public:
    Volume() : ScriptResource("Volume")
    {
        RegisterBlockKeywords("sample");
        RegisterKeyword("volume", boost::bind(&zov::StringToFloat, boost::ref(volume), _1, _2));
    }
    float volume = 0;
};

TEST(ResourceLoad, ScriptResourceFromAPack)
{
    test::SavedMounts mounts;
    test::ScratchFolder dir("res");
    boost::shared_ptr<zov::Pack> pack =
        LoadPack(dir, "s.pack", {{"sounds\\bell.sample", "\xEF\xBB\xBFsample\r\n{\r\n  volume 0.5\r\n}\r\n"}});
    zov::FileSystem::Instance()->AddPack(pack);
    Volume v;
    EXPECT_EQ(v.LoadFile("Sounds\\Bell.sample"), zov::ZOV_OK);
    EXPECT_FLOAT_EQ(v.volume, 0.5f);
    // A parse failure adds the loader's message after the parser's.
    boost::shared_ptr<zov::Pack> bad = LoadPack(dir, "b.pack", {{"sounds\\bad.sample", "sample { Volume 1 }"}});
    zov::FileSystem::Instance()->AddPack(bad);
    test::LogCapture log;
    Volume b;
    EXPECT_EQ(b.LoadFile("sounds\\bad.sample"), zov::ZOV_E_NOTFOUND);
    auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].second, "Parsing script failed near token 1, line 1");
    EXPECT_EQ(lines[2].second, "Loading Volume from file \"sounds\\bad.sample\" failed!");
}

} // namespace
