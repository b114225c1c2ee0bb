// A value through the save archives and back, for the tests of what the
// engine's objects save.
#pragma once

#include "engine/core/SaveIArchive.h"
#include "engine/core/SaveOArchive.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>

namespace test {

// The archive's bytes of the value.
template <class T>
std::string Save(const T& value)
{
    std::ostringstream out;
    {
        zov::SaveOArchive archive(out);
        archive << value;
    }
    return out.str();
}

// Loads the value from an archive's bytes; the archive's errors are thrown.
template <class T>
void Load(const std::string& bytes, T& value)
{
    std::istringstream in(bytes);
    zov::SaveIArchive archive(in);
    archive >> value;
}

// The bytes every archive starts with, whatever it holds.
const size_t kArchiveHeaderSize = 35;

// Damaged copies of an archive's bytes handed to load, which answers whether
// it refused them: every cut (each must be refused), then the bytes with
// each one past the header changed.
template <class LoadDamaged>
void TryDamaged(const std::string& bytes, LoadDamaged load)
{
    int refused = 0;
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        refused += load(bytes.substr(0, cut)) ? 1 : 0;
    EXPECT_EQ(refused, static_cast<int>(bytes.size())) << "every cut is refused";
    for (size_t at = kArchiveHeaderSize; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
        (void)load(damaged);
    }
}

} // namespace test
