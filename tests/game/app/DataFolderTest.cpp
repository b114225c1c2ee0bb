// What the start does in the data folder besides making it: the temporaries
// of saves killed half-way go, and a folder that takes no file is told apart.
#include "game/app/DataFolder.h"

#include "support/FileTestUtil.h"
#include "support/SavedState.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test gets a scratch folder, whose Name is passed to the code under test and whose Path
// resolves a file inside it, and a capture of the log lines.
class DataFolderTest : public test::RestoringTest {
protected:
    bool Exists(const std::string& relative) { return std::filesystem::exists(data.Path(relative)); }

    test::LogCapture log;
    test::ScratchFolder data{"datafolder"};
};

TEST_F(DataFolderTest, TheStartRemovesTheTemporariesOfItsOwnSavesOnly)
{
    // Exactly these three names must go; the kept ones are a finished save, a ".tmp" of a name not
    // in the list, and names with something after ".tmp".
    const char* const removed[] = {"profiles.dat.tmp", "options.dat.tmp", "highscores.dat.tmp"};
    const char* const kept[] = {"profiles.dat", "notes.dat.tmp", "profiles.dat.tmp.a1B2c3",
                                "texture_cache_English.pack.tmp.a1B2c3"};
    for (const char* name : removed)
        data.Write(name, "half a save");
    for (const char* name : kept)
        data.Write(name, "kept");
    RemoveStaleSaveTemporaries(data.Name());
    for (const char* name : removed) {
        EXPECT_FALSE(Exists(name)) << name;
        // Each removal is logged once, with the folder and the file name joined by a backslash.
        EXPECT_EQ(log.Count("Removed the unfinished save " + data.Name() + "\\" + name), 1) << name;
    }
    for (const char* name : kept)
        EXPECT_TRUE(Exists(name)) << name;
}

TEST_F(DataFolderTest, AFolderIsWritableWhenAFileCanBeMadeInItAndNothingIsLeftOfTheTry)
{
    EXPECT_TRUE(CanWriteFolder(data.Name()));
    // The probe file is gone again after a successful check.
    EXPECT_TRUE(std::filesystem::is_empty(data.Name()));
    // A missing folder and a path naming a file are both reported as not writable.
    EXPECT_FALSE(CanWriteFolder(data.Name() + "\\missing"));
    data.Write("a_file", "");
    EXPECT_FALSE(CanWriteFolder(data.Name() + "\\a_file"));
}

} // namespace
