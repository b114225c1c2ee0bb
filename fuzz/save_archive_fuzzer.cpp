// The save-archive reader: a high-score file and a record of the saved
// forms (MixedRecord.h), read from the input. Reading may fail, but never crash, and the
// tables stay ten entries each, best first. What reads whole writes back
// and reads again to the same values; the second writing is byte-identical.
#include "FuzzSupport.h"
#include "MixedRecord.h"

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

#include "game/player/Highscores.h"

#include <boost/archive/archive_exception.hpp>

#include <sstream>

namespace {

void CheckHighscores(const uint8_t* data, size_t size)
{
    fuzz::WriteScratchFile("highscores.dat", data, size);
    const std::string& scratch = fuzz::Scratch();
    Highscores scores(scratch.substr(0, scratch.size() - 1));
    for (int mode = 0; mode < Highscores::kModes; ++mode) {
        const Highscores::Table& table = scores.GetTable(mode);
        for (int i = 1; i < Highscores::kEntries; ++i)
            FUZZ_CHECK(table[i - 1].score >= table[i].score);
    }
}

template <class T>
std::string Write(const T& value)
{
    std::ostringstream out;
    {
        zov::SaveOArchive archive(out);
        archive << value;
    }
    return out.str();
}

bool Read(const std::string& bytes, fuzz::MixedRecord& record)
{
    std::istringstream in(bytes);
    try {
        zov::SaveIArchive archive(in);
        archive >> record;
        return true;
    } catch (const boost::archive::archive_exception&) {
        return false;
    }
}

void CheckRecord(const uint8_t* data, size_t size)
{
    fuzz::MixedRecord record;
    if (!Read(std::string(reinterpret_cast<const char*>(data), size), record))
        return;
    const std::string once = Write(record);
    fuzz::MixedRecord again;
    FUZZ_CHECK(Read(once, again));
    FUZZ_CHECK(Write(again) == once);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckHighscores(data, size);
    CheckRecord(data, size);
    fuzz::EndInput();
    return 0;
}
