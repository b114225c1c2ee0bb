/*
 * Tests the archive file helpers. SaveArchiveFile runs a writer callback over an output archive,
 * and LoadArchiveFile runs a reader callback over an input archive. Each returns Done, NotOpened
 * or Failed and logs under the name it is given. The fixture gives every test a scratch folder and
 * a log capture, so results, log lines and files left on disk can all be checked. Saves go through
 * a path-plus-.tmp temporary, and the tests check that it never outlives the call, whether the
 * writer succeeds or throws.
 */
#include "engine/core/SaveFile.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

#include "support/FileTestUtil.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/string.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Reads the file as raw bytes, so a file kept after a failed save can be compared byte for byte
// with what was there before.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Path() is the form handed to the save and load functions and expected in log lines; HostPath()
// names the same file for std::filesystem and ReadWhole.
class SaveFile : public ::testing::Test {
protected:
    test::ScratchFolder mFolder{"savefile"};
    test::LogCapture mLog;

    std::string Path() const { return mFolder.Prefix() + "state.dat"; }
    std::string HostPath() const { return mFolder.Path("state.dat"); }

    // Writes a single string; nodiscard makes each caller check the result.
    [[nodiscard]] zov::SaveFileResult Save(const std::string& text)
    {
        return zov::SaveArchiveFile(Path(), "State", [&](zov::SaveOArchive& ar) { ar << text; });
    }
};

TEST_F(SaveFile, ReplacesTheOldFileAndLeavesNoTemporary)
{
    ASSERT_EQ(Save("old"), zov::SaveFileResult::Done);
    ASSERT_EQ(Save("new"), zov::SaveFileResult::Done);
    // Each save logs once, so the count is 2, and no temporary is left behind after either one.
    EXPECT_EQ(mLog.Count("Saving State to file " + Path()), 2);
    EXPECT_FALSE(std::filesystem::exists(HostPath() + ".tmp"));

    std::string text;
    EXPECT_EQ(zov::LoadArchiveFile(Path(), "State", [&](zov::SaveIArchive& ar) { ar >> text; }),
              zov::SaveFileResult::Done);
    EXPECT_EQ(text, "new");
    // Only the load writes the Loading line, so it appears exactly once.
    EXPECT_EQ(mLog.Count("Loading State from file " + Path()), 1);
}

TEST_F(SaveFile, AWriterThatFailsLeavesTheOldFileAndNoTemporary)
{
    ASSERT_EQ(Save("old"), zov::SaveFileResult::Done);
    // Kept so each failing case can show the existing file was not touched.
    const std::string old = ReadWhole(HostPath());
    struct Case {
        const char* what;
        std::function<void()> fail;
        const char* reason;
    };
    // An archive_exception is reported with its own text, and any other exception as "unknown".
    const Case cases[] = {
        {"archive error",
         [] { throw boost::archive::archive_exception(boost::archive::archive_exception::output_stream_error); },
         "output stream error"},
        {"other exception", [] { throw std::runtime_error("no"); }, "unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared per case so HasError can't be satisfied by the previous case's line.
        mLog.Clear();
        EXPECT_EQ(zov::SaveArchiveFile(Path(), "State",
                                       [&](zov::SaveOArchive& ar) {
                                           // Data is written before the throw, so a half-written
                                           // temporary exists and must still be discarded.
                                           ar << std::string("half");
                                           c.fail();
                                       }),
                  zov::SaveFileResult::Failed);
        EXPECT_TRUE(mLog.HasError(std::string("Can't save State, reason: ") + c.reason));
        EXPECT_EQ(ReadWhole(HostPath()), old);
        EXPECT_FALSE(std::filesystem::exists(HostPath() + ".tmp"));
    }
}

TEST_F(SaveFile, ATemporaryThatCantBeCreatedIsLogged)
{
    const std::string path = mFolder.Prefix() + "missing\\state.dat";
    // The save stops at opening the temporary, path plus ".tmp", and the log line names that
    // temporary rather than the target.
    EXPECT_EQ(zov::SaveArchiveFile(path, "State", [](zov::SaveOArchive&) {}), zov::SaveFileResult::NotOpened);
    EXPECT_TRUE(mLog.HasError("Can't save State, reason: can't open " + path + ".tmp"));
}

TEST_F(SaveFile, AMissingFileIsSkippedWithoutALogLine)
{
    // The reader fails the test if it is called: a missing file must give NotOpened without
    // running it and, unlike a failed save, without any log line.
    EXPECT_EQ(zov::LoadArchiveFile(Path(), "State", [](zov::SaveIArchive&) { FAIL() << "read"; }),
              zov::SaveFileResult::NotOpened);
    EXPECT_TRUE(mLog.Lines().empty());
}

TEST_F(SaveFile, AReadErrorIsLoggedWithItsTextAndWhatWasReadStays)
{
    // An empty file gives the archive nothing to read, so the load fails with the input stream
    // error even though the reader itself reads nothing.
    mFolder.Write("state.dat", "");
    EXPECT_EQ(zov::LoadArchiveFile(Path(), "State", [](zov::SaveIArchive&) {}), zov::SaveFileResult::Failed);
    EXPECT_TRUE(mLog.HasError("Can't load State, reason: input stream error"));

    ASSERT_EQ(zov::SaveArchiveFile(Path(), "State", [](zov::SaveOArchive& ar) { ar << std::string("first"); }),
              zov::SaveFileResult::Done);
    std::string first, second;
    // The file holds one string, so reading a second one fails; the first keeps what was read
    // instead of being reset.
    EXPECT_EQ(zov::LoadArchiveFile(Path(), "State", [&](zov::SaveIArchive& ar) { ar >> first >> second; }),
              zov::SaveFileResult::Failed);
    EXPECT_EQ(first, "first");
    EXPECT_TRUE(mLog.HasError("Can't load State, reason: input stream error"));
}

} // namespace
