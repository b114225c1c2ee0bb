/*
 * Tests a binary save archive pair built on boost serialization: exact bytes after a fixed header,
 * read-then-rewrite round trips, polymorphic shared pointers, cleanup after cut-off input,
 * rejection of forged class and object ids, and over-long length fields. Image turns int lists
 * into byte strings, Hex turns bytes into printable text, and Written runs a writer on a fresh
 * archive and returns everything it put out. Counted and Pinned count their live objects in static
 * counters, so each test can check that a failed load frees what it built. Each parameterized
 * suite gets its cases from a factory or a literal list.
 */
#include "engine/core/SaveContainers.h"
#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/base_object.hpp>
#include <boost/serialization/export.hpp>
#include <boost/serialization/list.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>
#include <boost/shared_ptr.hpp>

#include <gtest/gtest.h>

#include <bitset>
#include <cstdio>
#include <functional>
#include <list>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <tuple>
#include <vector>

namespace savetest {

// Two plain members: two objects of it in one archive share a preamble.
struct Pair {
    int a = 0;
    int b = 0;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        // boost's & chains, so a is saved and loaded before b, in the same order both ways.
        ar& a& b;
    }
};

// BOOST_CLASS_VERSION below sets this class to version 1, which ClassVersionInOneByte expects in
// its preamble.
struct Versioned {
    int value = 0;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& value;
    }
};

// Blue is 2, the value BoolEnumerationAndLong writes as an enumeration.
enum Colour { Red, Green, Blue };

// A base saved through pointers and one class derived from it, exported.
struct Shape {
    // The virtual destructor makes Shape polymorphic, which dynamic_cast on a loaded pointer needs
    // and which lets a shared_ptr<Shape> destroy a Square or Counted fully.
    virtual ~Shape() = default;
    int id = 0;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& id;
    }
};

struct Square : Shape {
    float side = 0;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        // The base part is serialized as an object of its own, with its own preamble and object
        // id, as the pointer image in BaseClassPointersComeBackAsTheirClassAndEmptyOnesEmpty
        // shows.
        ar& boost::serialization::base_object<Shape>(*this);
        ar& side;
    }
};

// Counts its living objects: a load that fails must leave none behind.
struct Counted : Shape {
    // Raised by each constructor and lowered by the destructor. It counts the written objects as
    // well as the read ones.
    static int sAlive;
    std::string text;
    Counted() { ++sAlive; }
    ~Counted() override { --sAlive; }
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& boost::serialization::base_object<Shape>(*this);
        ar& text;
    }
};
int Counted::sAlive = 0;

// Made by boost alone: its own vector and list loaders then build each item
// on the stack through load_construct_data and destroy it there themselves.
class Pinned {
public:
    static int sAlive;
    explicit Pinned(int v) : value(v) { ++sAlive; }
    // Copies count too: the initializer lists in the collection test copy each temporary in, and
    // both copy and temporary are counted, so the net count stays exact.
    Pinned(const Pinned& other) : value(other.value) { ++sAlive; }
    ~Pinned() { --sAlive; }
    int value;

private:
    // Gives boost the private default constructor and serialize. Nothing else can build a Pinned
    // without a value.
    friend class boost::serialization::access;
    Pinned() : value(0) { ++sAlive; }
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& value;
    }
};
int Pinned::sAlive = 0;

// Pinned items inside an object read through a pointer.
struct Holder {
    // A vector and a list, so cuts can land inside either kind of collection's items.
    std::vector<Pinned> items;
    std::list<Pinned> more;
    int tail = 0;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        ar& items& more& tail;
    }
};

} // namespace savetest

// The export keys "Square" and "Counted" are written into pointer images as the class's name, so
// reading a pointer back needs the same key.
BOOST_CLASS_VERSION(savetest::Versioned, 1)
BOOST_CLASS_EXPORT_GUID(savetest::Square, "Square")
BOOST_CLASS_EXPORT_GUID(savetest::Counted, "Counted")

namespace {

using Bytes = std::vector<int>;

// Each int becomes one char, so tables can list bytes above 0x7F as plain numbers.
std::string Image(const Bytes& bytes)
{
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// Each byte becomes two hex digits and a space; piece holds those three characters plus the
// terminator. Comparing these strings makes a mismatch print as readable bytes.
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

// Every archive written here starts with exactly these bytes, 35 of them, and every expected image
// is appended to them.
const Bytes kHeader = {0x16, 0,   0,   0,   's', 'e', 'r', 'i', 'a', 'l', 'i', 'z', 'a', 't', 'i', 'o', 'n', ':',
                       ':',  'a', 'r', 'c', 'h', 'i', 'v', 'e', 4,   4,   4,   4,   8,   1,   0,   0,   0};

// The archive lives in its own block, so it is destroyed before out.str() is taken and anything it
// writes until then is included.
std::string Written(const std::function<void(zov::SaveOArchive&)>& write)
{
    std::ostringstream out;
    {
        zov::SaveOArchive archive(out);
        write(archive);
    }
    return out.str();
}

// Values written, their expected bytes after the header, and the same
// values read back from those bytes and written again.
struct GoldenCase {
    std::string name;
    std::string expected;
    std::function<void(zov::SaveOArchive&)> write;
    std::function<void(zov::SaveIArchive&, zov::SaveOArchive&)> readAndWrite;
};

// write sends the captured copies of values in order. readAndWrite default-constructs a tuple of
// the same types, reads each member in that order, then writes them all out again. Every type used
// therefore needs a default constructor.
template <class... T>
GoldenCase Golden(const std::string& name, const Bytes& expected, T... values)
{
    GoldenCase c;
    c.name = name;
    c.expected = Image(expected);
    c.write = [=](zov::SaveOArchive& ar) { (ar << ... << values); };
    c.readAndWrite = [](zov::SaveIArchive& in, zov::SaveOArchive& out) {
        std::tuple<T...> read;
        std::apply(
            [&](auto&... v) {
                (in >> ... >> v);
                (out << ... << v);
            },
            read);
    };
    return c;
}

std::vector<GoldenCase> GoldenCases()
{
    savetest::Pair p1, p2;
    p1.a = 1, p1.b = 2, p2.a = 3, p2.b = 4;
    const boost::array<int, 3> ints = {{1, 2, 3}};
    const boost::array<float, 3> floats = {{1.0f, 2.0f, -2.0f}};
    std::bitset<33> bit32;
    bit32.set(32);
    std::bitset<10> bits0and9;
    bits0and9.set(0).set(9);
    savetest::Versioned versioned;
    versioned.value = 5;
    const std::wstring loneSurrogates = {wchar_t(0xDC00), L'A', wchar_t(0xD800)};
    // Each case's bytes are compared after kHeader. The same bytes then feed the round trip, so a
    // reader that accepted them but read something else would show up as a different rewrite.
    return {
        Golden("TwoObjectsOfOneClassCarryOnePreamble", {0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0}, p1,
               p2),
        Golden("IntAndFloatArraysCarryAPreambleEach",
               {0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0, 0, 0, 0xC0},
               ints, floats),
        Golden("BitsetOf33WithOnlyBit32", {0, 0, 0, 0, 0, 0, 1}, bit32),
        Golden("BitsetOf10WithBits0And9", {0, 0, 1, 2}, bits0and9),
        Golden("EmptyWideString", {0, 0, 0, 0}, std::wstring()),
        Golden("WideStringA", {1, 0, 0, 0, 0x41, 0}, std::wstring(L"A")),
        Golden("WideStringAboveU+FFFFAsSurrogatePair", {2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE},
               std::wstring(L"\U0001F600")),
        Golden("WideStringKeepsLoneSurrogates", {3, 0, 0, 0, 0x00, 0xDC, 0x41, 0, 0x00, 0xD8}, loneSurrogates),
        Golden("NarrowStringWithA4ByteLength", {3, 0, 0, 0, 'a', 'b', 'c'}, std::string("abc")),
        Golden("BoolEnumerationAndLong", {1, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, true, savetest::Blue, -1L),
        Golden("ClassVersionInOneByte", {0, 1, 5, 0, 0, 0}, versioned),
    };
}

class SaveArchiveGoldenBytes : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(SaveArchiveGoldenBytes, AreWrittenAfterTheHeader)
{
    const GoldenCase& c = GetParam();
    EXPECT_EQ(Hex(Written(c.write)), Hex(Image(kHeader) + c.expected));
}

TEST_P(SaveArchiveGoldenBytes, ReadBackAndWrittenAgainAreByteIdentical)
{
    const GoldenCase& c = GetParam();
    // The reader's constructor consumes the header. What it reads is written by a fresh archive,
    // which adds its own header, so both sides compare header plus body.
    std::istringstream in(Image(kHeader) + c.expected);
    zov::SaveIArchive reader(in);
    const std::string again = Written([&](zov::SaveOArchive& out) { c.readAndWrite(reader, out); });
    EXPECT_EQ(Hex(again), Hex(Image(kHeader) + c.expected));
}

// Test names may hold only letters, digits and underscores: "WideStringAboveU+FFFFAsSurrogatePair"
// becomes "WideStringAboveU_FFFFAsSurrogatePair".
INSTANTIATE_TEST_SUITE_P(Forms, SaveArchiveGoldenBytes, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                             std::string name;
                             for (char ch : info.param.name)
                                 name += isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST(SaveArchive, AnEmptyArchiveIsTheHeaderAlone)
{
    EXPECT_EQ(Hex(Written([](zov::SaveOArchive&) {})), Hex(Image(kHeader)));
}

TEST(SaveArchive, AnIntArrayAndAFloatArrayMake63Bytes)
{
    const boost::array<int, 3> ints = {{1, 2, 3}};
    const boost::array<float, 3> floats = {{0.5f, 1.5f, 2.5f}};
    // 35 header bytes plus the 28 that IntAndFloatArraysCarryAPreambleEach lists. Other float
    // values don't change the size.
    EXPECT_EQ(Written([&](zov::SaveOArchive& ar) { ar << ints << floats; }).size(), 63u);
}

TEST(SaveArchive, ReadingABitsetSetsAndClearsEveryBit)
{
    std::istringstream in(Image(kHeader) + Image({0, 0, 0x01, 0x02}));
    zov::SaveIArchive archive(in);
    std::bitset<10> bits;
    // Every bit starts set, so the read must clear the eight that are 0 as well as set bits 0 and
    // 9. to_string prints bit 9 first.
    bits.set();
    archive >> bits;
    EXPECT_EQ(bits.to_string(), "1000000001");
}

TEST(SaveArchive, BaseClassPointersComeBackAsTheirClassAndEmptyOnesEmpty)
{
    boost::shared_ptr<savetest::Shape> square(new savetest::Square);
    square->id = 7;
    static_cast<savetest::Square&>(*square).side = 2.5f;
    const boost::shared_ptr<savetest::Shape> none;
    const std::string image = Written([&](zov::SaveOArchive& ar) { ar << square << none; });
    const Bytes pointers = {
        0,    1,                                          // the pointer class's preamble: untracked, version 1
        2,    0,                                          // class id, 2 bytes
        6,    0,    0, 0, 'S', 'q', 'u',  'a',  'r', 'e', // the export key
        1,    0,    0, 0, 0,   0,                         // tracked, version 0, object id 0 (4 bytes)
        1,    0,    1, 0, 0,   0,                         // the base part: tracked, version 0, object id 1
        7,    0,    0, 0, 0,   0,   0x20, 0x40,           // id, side
        0xFF, 0xFF,                                       // the empty pointer: class id -1
    };
    EXPECT_EQ(Hex(image), Hex(Image(kHeader) + Image(pointers)));

    std::istringstream in(image);
    zov::SaveIArchive archive(in);
    // readNone starts out owning a Square, so the test shows that reading an empty pointer resets
    // it rather than leaving it alone.
    boost::shared_ptr<savetest::Shape> readSquare, readNone(new savetest::Square);
    archive >> readSquare >> readNone;
    const auto* asSquare = dynamic_cast<const savetest::Square*>(readSquare.get());
    ASSERT_NE(asSquare, nullptr);
    EXPECT_EQ(asSquare->id, 7);
    EXPECT_EQ(asSquare->side, 2.5f);
    EXPECT_FALSE(readNone);
}

TEST(SaveArchive, AnObjectCutOffInsideAPointerIsDeleted)
{
    boost::shared_ptr<savetest::Shape> whole(new savetest::Counted), cut(new savetest::Counted);
    static_cast<savetest::Counted&>(*cut).text = "cut short";
    const std::string image = Written([&](zov::SaveOArchive& ar) { ar << whole << cut; });
    ASSERT_EQ(savetest::Counted::sAlive, 2);

    boost::shared_ptr<savetest::Shape> readWhole, readCut;
    {
        // Dropping 3 bytes ends the stream inside the second object's text, after the first object
        // has been read in full.
        std::istringstream in(image.substr(0, image.size() - 3));
        zov::SaveIArchive archive(in);
        EXPECT_THROW(archive >> readWhole >> readCut, boost::archive::archive_exception);
    }
    // The throw leaves the completed first pointer in place, while the second stays empty and its
    // half-built object is gone.
    EXPECT_TRUE(readWhole);
    EXPECT_FALSE(readCut);
    // The two written and the one read whole.
    EXPECT_EQ(savetest::Counted::sAlive, 3);
    readWhole.reset();
    EXPECT_EQ(savetest::Counted::sAlive, 2);
}

// Where a holder of {1, 2} and {3, 4} is cut. After the pointer's preamble
// and the holder's: the vector's preamble, count and item version (10
// bytes), Pinned's preamble, items 1 and 2; the list's 10 bytes, items 3 and
// 4; the tail.
struct CutCase {
    const char* name;
    // Taking each item and the tail as 4-byte ints: 2 lands in the tail; 6 is the tail plus 2
    // bytes of item 4; 24 is the tail, the list's 18 bytes and 2 bytes of item 2; 28 reaches 2
    // bytes into item 1.
    size_t dropped; // bytes cut off the end
};

std::ostream& operator<<(std::ostream& out, const CutCase& c)
{
    return out << c.name;
}

class SaveArchiveBoostCollections : public ::testing::TestWithParam<CutCase> {};

TEST_P(SaveArchiveBoostCollections, BuildNoItemTwiceAndLeaveNoneBehindWhenCutShort)
{
    boost::shared_ptr<savetest::Holder> written(new savetest::Holder);
    written->items = {savetest::Pinned(1), savetest::Pinned(2)};
    written->more = {savetest::Pinned(3), savetest::Pinned(4)};
    written->tail = 5;
    const std::string image = Written([&](zov::SaveOArchive& ar) { ar << written; });
    ASSERT_EQ(savetest::Pinned::sAlive, 4);

    boost::shared_ptr<savetest::Holder> read;
    {
        // The archive is destroyed before the counts are checked, so objects it still held are
        // counted only if they leak.
        std::istringstream in(image.substr(0, image.size() - GetParam().dropped));
        zov::SaveIArchive archive(in);
        if (GetParam().dropped == 0) {
            archive >> read;
        } else {
            EXPECT_THROW(archive >> read, boost::archive::archive_exception);
        }
    }
    if (GetParam().dropped == 0) {
        ASSERT_TRUE(read);
        ASSERT_EQ(read->items.size(), 2u);
        EXPECT_EQ(read->items[1].value, 2);
        EXPECT_EQ(read->more.back().value, 4);
        EXPECT_EQ(read->tail, 5);
        // The four written items plus the four read ones. After read.reset() the count must fall
        // back to 4 in every case.
        EXPECT_EQ(savetest::Pinned::sAlive, 8);
        read.reset();
    } else {
        EXPECT_FALSE(read);
    }
    EXPECT_EQ(savetest::Pinned::sAlive, 4);
}

INSTANTIATE_TEST_SUITE_P(Pointers, SaveArchiveBoostCollections,
                         ::testing::Values(CutCase{"Whole", 0}, CutCase{"InTheTail", 2},
                                           CutCase{"InTheLastListItem", 6}, CutCase{"InTheLastVectorItem", 24},
                                           CutCase{"InTheFirstVectorItem", 28}),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// Forged bookkeeping after a first pointer to a Square (class ids: 0 the
// shared pointer, 1 Shape, 2 Square; object ids: 0 the Square, 1 its Shape
// part). boost would index its tables with these ids or hand the object
// over as another class; the archive refuses them first.
struct ForgedCase {
    const char* name;
    Bytes tail; // the second pointer
    // The code the caught archive_exception must carry.
    boost::archive::archive_exception::exception_code code;
};

// The key, the preamble, object ids 2 and 3 (its Shape part), id and side.
const Bytes kSquareAgain = {6, 0, 0, 0, 'S', 'q', 'u', 'a', 'r', 'e', 1, 0, 2,    0,
                            0, 0, 3, 0, 0,   0,   7,   0,   0,   0,   0, 0, 0x20, 0x40};

std::vector<ForgedCase> ForgedCases()
{
    using E = boost::archive::archive_exception;
    // Puts a forged class id in front of an otherwise valid second Square.
    auto with = [](Bytes head) {
        head.insert(head.end(), kSquareAgain.begin(), kSquareAgain.end());
        return head;
    };
    return {
        {"AClassIdPastTheTable", with({5, 0}), E::unregistered_class},
        {"ANegativeClassId", with({0xFE, 0xFF}), E::unregistered_class},
        {"ANewIdForAClassMetBefore", with({3, 0}), E::unregistered_class},
        {"AReferenceToAnObjectOfAnotherClass", {2, 0, 1, 0, 0, 0}, E::pointer_conflict},
    };
}

class SaveArchiveForgedIds : public ::testing::TestWithParam<ForgedCase> {};

TEST_P(SaveArchiveForgedIds, AreRefusedBeforeBoostUsesThem)
{
    boost::shared_ptr<savetest::Shape> square(new savetest::Square);
    // The forged tail is appended after this archive's bytes, so the reader's class and object
    // tables already hold the first Square when it gets there.
    const std::string first = Written([&](zov::SaveOArchive& ar) { ar << square; });
    std::istringstream in(first + Image(GetParam().tail));
    zov::SaveIArchive archive(in);
    boost::shared_ptr<savetest::Shape> readFirst, readSecond;
    archive >> readFirst;
    ASSERT_TRUE(readFirst);
    // try/catch instead of EXPECT_THROW, so the exception's code can be checked as well.
    try {
        archive >> readSecond;
        ADD_FAILURE() << "read";
    } catch (const boost::archive::archive_exception& e) {
        EXPECT_EQ(e.code, GetParam().code) << e.what();
    }
    // A refused pointer must stay empty rather than hold an object of the wrong class.
    EXPECT_FALSE(readSecond);
}

INSTANTIATE_TEST_SUITE_P(Pointers, SaveArchiveForgedIds, ::testing::ValuesIn(ForgedCases()),
                         [](const ::testing::TestParamInfo<ForgedCase>& info) {
                             return std::string(info.param.name);
                         });

// A stream that can't say where it ends: lengths are then read in pieces.
class UnseekableBuffer : public std::streambuf {
public:
    // Only the get area is set. std::streambuf's default seekoff and seekpos report failure, so a
    // reader can't learn how many bytes remain.
    explicit UnseekableBuffer(std::string bytes) : mBytes(std::move(bytes))
    {
        setg(&mBytes[0], &mBytes[0], &mBytes[0] + mBytes.size());
    }

private:
    std::string mBytes;
};

TEST(SaveArchive, AStringLongerThanTheStreamIsAStreamErrorSeekableOrNot)
{
    // The 4-byte length field claims far more than the two bytes that follow it.
    const std::string image = Image(kHeader) + Image({0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'});
    for (bool seekable : {true, false}) {
        SCOPED_TRACE(seekable ? "seekable" : "unseekable");
        std::istringstream seekableIn(image);
        UnseekableBuffer buffer(image);
        std::istream unseekableIn(&buffer);
        // Both streams are built each round, and the flag picks which one the archive reads, so
        // both reading paths are checked.
        zov::SaveIArchive archive(seekable ? static_cast<std::istream&>(seekableIn) : unseekableIn);
        std::string s;
        try {
            archive >> s;
            FAIL() << "no error";
        } catch (const boost::archive::archive_exception& e) {
            // Both paths must fail with the same stream error, not run out of memory or return a
            // short string.
            EXPECT_STREQ(e.what(), "input stream error");
        }
    }
}

} // namespace
