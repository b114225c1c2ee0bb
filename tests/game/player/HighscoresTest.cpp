/*
 * Checks the high-score store against the file it keeps in a scratch folder. It covers the
 * defaults when there is no file, where AddScore places a score in table 0 (arcade) or table 1
 * (classic) and when that saves, the exact bytes written, and how a damaged or out-of-order file
 * is loaded. FileImage builds a file byte by byte in the same layout, so expected and damaged
 * files can be made without the class under test. Tests build a second Highscores on the same
 * folder to see what the first one saved.
 */
#include "game/player/Highscores.h"

#include "support/FileTestUtil.h"
#include "support/MemoryTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Only name and score are compared.
struct Entry {
    std::wstring name;
    int score;
    bool operator==(const Entry& o) const { return name == o.name && score == o.score; }
};
using Table = std::vector<Entry>;

// Narrows each wide character to one byte so that gtest can print a failing table; only plain
// ASCII names print as written.
std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << std::string(e.name.begin(), e.name.end()) << ":" << e.score;
}

// Ten entries named "Quenmoor" from 1000000 down to 100000 in steps of 100000, best first.
Table DefaultTable()
{
    Table t;
    for (int i = 0; i < 10; ++i)
        t.push_back({L"Quenmoor", 1000000 - i * 100000});
    return t;
}

Table TableOf(const Highscores& h, int mode)
{
    Table t;
    for (const Highscores::ScoreEntry& e : h.GetTable(mode))
        t.push_back({e.player_name, e.score});
    return t;
}

// Little-endian, low byte first: 22 gives 16 00 00 00.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// "highscores.dat" as the game writes it for these two tables.
std::string FileImage(const Table& arcade, const Table& classic)
{
    // After the 41-byte preamble each entry is a 4-byte name length, two bytes per character and a
    // 4-byte score. A "Quenmoor" entry is 4 + 16 + 4 = 24 bytes, so a file of defaults is 41 + 240
    // + 240 = 521.
    std::string out;
    PutU32(out, 22);
    out += "serialization::archive";
    out += std::string("\x04\x04\x04\x04\x08", 5);
    PutU32(out, 1);
    out += std::string(6, '\0'); // preambles of the object, the table and the entry
    for (const Table* t : {&arcade, &classic}) {
        for (const Entry& e : *t) {
            PutU32(out, static_cast<uint32_t>(e.name.size()));
            for (wchar_t c : e.name)
                out += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
            PutU32(out, static_cast<uint32_t>(e.score));
        }
    }
    return out;
}

std::string Hex(const std::string& bytes)
{
    std::string out;
    char piece[4];
    for (unsigned char c : bytes) {
        std::snprintf(piece, sizeof(piece), "%02X ", c);
        out += piece;
    }
    return out;
}

class HighscoresFile : public ::testing::Test {
protected:
    // Each test gets the "highscores" scratch folder, and the log capture is live from before the
    // first Highscores is built.
    test::ScratchFolder mFolder{"highscores"};
    test::LogCapture mLog;

    std::string Folder() const { return mFolder.Name(); }
    std::string FilePath() const { return mFolder.Path("highscores.dat"); }
    bool FileExists() const { return std::filesystem::exists(FilePath()); }
    std::string FileBytes() const
    {
        std::ifstream in(FilePath(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

// Loading with no file neither logs nor creates one; a file appears only when a score enters a
// table.
TEST_F(HighscoresFile, NoFileGivesTheDefaultsAndNoLogLine)
{
    Highscores scores(Folder());
    EXPECT_EQ(TableOf(scores, 0), DefaultTable());
    EXPECT_EQ(TableOf(scores, 1), DefaultTable());
    EXPECT_TRUE(mLog.Lines().empty());
    EXPECT_FALSE(FileExists());
}

struct AddCase {
    const char* name;
    int score;
    int mode;
    int place; // -1: the table does not change
};

class HighscoresAdd : public HighscoresFile, public ::testing::WithParamInterface<AddCase> {};

TEST_P(HighscoresAdd, PlacesTheScoreAndSavesOnlyWhenItEnters)
{
    const AddCase& c = GetParam();
    Highscores scores(Folder());
    scores.AddScore(L"A", c.score, c.mode);

    Table expected = DefaultTable();
    // The score goes in at its place and the last entry drops, keeping ten entries; e.g. 100000
    // ties the tenth and pushes the old tenth out.
    if (c.place >= 0) {
        expected.insert(expected.begin() + c.place, Entry{L"A", c.score});
        expected.pop_back();
    }
    EXPECT_EQ(TableOf(scores, c.mode), expected);
    EXPECT_EQ(TableOf(scores, 1 - c.mode), DefaultTable());
    EXPECT_EQ(FileExists(), c.place >= 0);

    // A fresh load must give back both tables, which also shows that a score that does not enter
    // leaves nothing behind.
    Highscores reloaded(Folder());
    EXPECT_EQ(TableOf(reloaded, 0), TableOf(scores, 0));
    EXPECT_EQ(TableOf(reloaded, 1), TableOf(scores, 1));
}

// Ties go above an equal score: 1000000 takes place 0 ahead of the old first, and 100000 takes
// place 9.
INSTANTIATE_TEST_SUITE_P(FromDefaults, HighscoresAdd,
                         ::testing::Values(AddCase{"AboveTheFirstBecomesFirst", 1000001, 0, 0},
                                           AddCase{"EqualToTheFirstGoesAboveIt", 1000000, 0, 0},
                                           AddCase{"EqualToTheTenthTakesTenthPlace", 100000, 0, 9},
                                           AddCase{"BelowTheTenthChangesNothing", 99999, 0, -1},
                                           AddCase{"ClassicLeavesArcadeAlone", 550000, 1, 5}),
                         [](const ::testing::TestParamInfo<AddCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HighscoresFile, IsWrittenInTheGamesByteForm)
{
    Highscores scores(Folder());
    scores.AddScore(L"A", 1000000, 0);
    const std::string bytes = FileBytes();
    // 41 + (9 × 24 + 4 + 2 + 4) + 240 = 507.
    EXPECT_EQ(bytes.size(), 507u);
    // The first arcade entry starts at offset 41: name length 1, "A" as two bytes, then 1000000 as
    // the little-endian 40 42 0F 00.
    EXPECT_EQ(Hex(bytes.substr(41, 10)), "01 00 00 00 41 00 40 42 0F 00 ");
    EXPECT_EQ(mLog.Count("Saving Highscores to file " + Folder() + "\\highscores.dat"), 1);

    std::filesystem::remove(FilePath());
    Highscores defaults(Folder());
    // 100000 ties the tenth classic entry, so it enters and saves, yet the table's contents still
    // equal the defaults.
    defaults.AddScore(L"Quenmoor", 100000, 1);
    EXPECT_EQ(FileBytes().size(), 521u);
    EXPECT_EQ(Hex(FileBytes()), Hex(FileImage(DefaultTable(), DefaultTable())));
}

TEST_F(HighscoresFile, AnUnknownModeIsLoggedAndChangesNothing)
{
    Highscores scores(Folder());
    scores.AddScore(L"A", 5000000, 2);
    scores.AddScore(L"A", 5000000, -1);
    EXPECT_EQ(TableOf(scores, 0), DefaultTable());
    EXPECT_EQ(TableOf(scores, 1), DefaultTable());
    EXPECT_FALSE(FileExists());
    // Both bad modes are refused; only the message for mode 2 is checked.
    EXPECT_TRUE(mLog.HasError("Highscores: no game mode 2, score 5000000 not entered"));
}

// A file whose scores lie below the defaults: a part read before damage and
// the defaults after it are out of order until sorted.
Table LowTable(const wchar_t* prefix)
{
    // Names of two characters ("a0" to "a9") with scores 100 down to 91, all below every default.
    Table t;
    for (int i = 0; i < 10; ++i)
        t.push_back({prefix + std::to_wstring(i), 100 - i});
    return t;
}

struct DamageCase {
    const char* name;
    // Changes the built image in place before it is written.
    std::function<void(std::string&)> damage;
    const char* reason;
    // The rest of the arcade table keeps its defaults.
    int arcadeEntriesFromFile; // entries 0 .. n-1 of the arcade table
};

class HighscoresDamaged : public HighscoresFile, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(HighscoresDamaged, LogsTheReasonAndKeepsWhatWasReadInOrder)
{
    const DamageCase& c = GetParam();
    const Table fileArcade = LowTable(L"a"), fileClassic = LowTable(L"c");
    std::string image = FileImage(fileArcade, fileClassic);
    c.damage(image);
    mFolder.Write("highscores.dat", image);

    test::PeakMemory memory;
    // Growth is checked only when measuring could start; a huge name length must not make the load
    // reserve anything near that size.
    const bool measured = memory.Start();
    Highscores scores(Folder());
    if (measured) {
        EXPECT_LT(memory.Growth(), 16u << 20);
    }

    EXPECT_TRUE(mLog.HasError(std::string("Can't load Highscores, reason: ") + c.reason));
    Table expected = DefaultTable();
    for (int i = 0; i < c.arcadeEntriesFromFile; ++i)
        expected[i] = fileArcade[i];
    // E.g. with three entries read, a0 (100), a1 (99) and a2 (98) replace the top three defaults;
    // the stable sort moves them below 200000 and the seven defaults remain ahead of them.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Entry& a, const Entry& b) { return a.score > b.score; });
    EXPECT_EQ(TableOf(scores, 0), expected);
    EXPECT_EQ(TableOf(scores, 1), DefaultTable());
}

// Offset of arcade entry i's name length in the image of LowTable(L"a").
size_t EntryOffset(int i)
{
    // Each LowTable entry is 4 + 2 × 2 + 4 = 12 bytes, so entry 3's length sits at 41 + 36 = 77.
    // Cutting at 82 keeps that length and one byte of its name, so entries 0 to 2 are whole.
    return 41 + static_cast<size_t>(i) * (4 + 2 * 2 + 4);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HighscoresDamaged,
    ::testing::Values(
        DamageCase{"AnotherSignature", [](std::string& f) { f[4] = 'S'; }, "invalid signature", 0},
        DamageCase{"LibraryVersion5", [](std::string& f) { f[26] = 5; }, "unsupported version", 0},
        DamageCase{"LibraryVersion3", [](std::string& f) { f[26] = 3; }, "unsupported version", 0},
        DamageCase{"LongOf8Bytes", [](std::string& f) { f[28] = 8; }, "incompatible native format", 0},
        DamageCase{"BigEndianByteOrderTest", [](std::string& f) { f.replace(31, 4, std::string("\0\0\0\1", 4)); },
                   "incompatible native format", 0},
        DamageCase{"EmptyFile", [](std::string& f) { f.clear(); }, "input stream error", 0},
        DamageCase{"CutInsideEntry3sName", [](std::string& f) { f.resize(EntryOffset(3) + 4 + 1); },
                   "input stream error", 3},
        DamageCase{"NameLength0x7FFFFFFF",
                   [](std::string& f) { f.replace(EntryOffset(0), 4, std::string("\xFF\xFF\xFF\x7F", 4)); },
                   "input stream error", 0}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(HighscoresFile, AFileOutOfOrderIsSortedBestFirst)
{
    Table arcade = DefaultTable();
    // Reversed, the arcade table runs from 100000 up to 1000000, and the worst entry is renamed
    // "low" so its position can be seen.
    std::reverse(arcade.begin(), arcade.end());
    arcade[0].name = L"low";
    mFolder.Write("highscores.dat", FileImage(arcade, DefaultTable()));
    Highscores scores(Folder());
    Table expected = arcade;
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(TableOf(scores, 0), expected);
    // The order is what placing relies on.
    scores.AddScore(L"B", 150000, 0);
    // 150000 beats only "low" at 100000, so on the sorted table it takes place 9 and pushes "low"
    // out.
    EXPECT_EQ(TableOf(scores, 0)[9], (Entry{L"B", 150000}));
}

} // namespace
