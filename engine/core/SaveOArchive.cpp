/*
 * Writes boost's binary archive in fixed widths. The constructor turns off boost's own header and
 * codecvt and writes this form's header instead: signature, library version, size bytes and a
 * byte-order test value. Longs become 4 bytes. Strings and wide strings carry a 4-byte length, and
 * wide strings are stored as UTF-16 units. Class versions take one byte and collection counts take
 * four. A length or count beyond 32 bits throws instead of being cut short, and so does a version
 * beyond one byte.
 */
#include "engine/core/SaveOArchive.h"

#include "engine/core/SaveArchiveFormat.h"

#include <boost/archive/archive_exception.hpp>

// boost keeps the archive's machinery in these; each archive class instantiates it once.
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_oarchive.ipp>
#include <boost/archive/impl/basic_binary_oprimitive.ipp>

#include <cstring>
#include <cwchar>
#include <limits>
#include <vector>

namespace boost {
namespace archive {
template class detail::archive_serializer_map<zov::SaveOArchive>;
template class basic_binary_oprimitive<zov::SaveOArchive, char, std::char_traits<char>>;
template class basic_binary_oarchive<zov::SaveOArchive>;
template class binary_oarchive_impl<zov::SaveOArchive, char, std::char_traits<char>>;
} // namespace archive
} // namespace boost

namespace zov {

namespace {

uint32_t CheckedLength(size_t length)
{
    // For example, a 5,000,000,000-byte string throws output_stream_error here instead of being
    // recorded as 705,032,704.
    if (length > std::numeric_limits<uint32_t>::max())
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::output_stream_error));
    return static_cast<uint32_t>(length);
}

// Lone surrogates pass through unchanged, so a file read and written back
// stays byte-identical; what UTF-16 can't hold becomes U+FFFD.
std::vector<uint16_t> ToUtf16(const wchar_t* text, size_t length)
{
    std::vector<uint16_t> units;
    units.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        uint32_t c = static_cast<uint32_t>(text[i]);
        // A negative wchar_t, once cast, is also above 0x10FFFF and becomes the replacement
        // character.
        if (c > 0x10FFFF)
            c = save_format::kReplacement;
        if (c <= save_format::kLastSingleUnit) {
            units.push_back(static_cast<uint16_t>(c));
        } else {
            // For example, U+1F600 taking this branch gives 0xF600, which is written as 0xD83D
            // (0xD800 + 0x3D) followed by 0xDE00 (0xDC00 + 0x200).
            c -= 0x10000;
            units.push_back(static_cast<uint16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
        }
    }
    return units;
}

} // namespace

SaveOArchive::SaveOArchive(std::ostream& out) : Base(out, boost::archive::no_header | boost::archive::no_codecvt)
{
    WriteHeader();
}

void SaveOArchive::WriteHeader()
{
    save(std::string(save_format::kSignature));
    save(save_format::kLibraryVersion);
    for (uint8_t size : save_format::kSizes)
        save(size);
    save(save_format::kByteOrderTest);
}

void SaveOArchive::save(const bool t)
{
    const uint8_t byte = t ? 1 : 0;
    save_binary(&byte, 1);
}

void SaveOArchive::save(const long t)
{
    // Only the low 32 bits are kept, matching the 4 bytes the reader loads.
    const int32_t value = static_cast<int32_t>(t);
    save_binary(&value, 4);
}

void SaveOArchive::save(const unsigned long t)
{
    const uint32_t value = static_cast<uint32_t>(t);
    save_binary(&value, 4);
}

void SaveOArchive::save(const std::string& s)
{
    const uint32_t length = CheckedLength(s.size());
    save_binary(&length, 4);
    // An empty string is just its zero length, and the reader gets an empty string back.
    if (length > 0)
        save_binary(s.data(), length);
}

void SaveOArchive::save(const std::wstring& s)
{
    const std::vector<uint16_t> units = ToUtf16(s.data(), s.size());
    const uint32_t length = CheckedLength(units.size());
    save_binary(&length, 4);
    // Each unit is written in host byte order, and the byte-order value in the header lets a
    // reader detect a mismatch.
    if (length > 0)
        save_binary(units.data(), units.size() * 2);
}

void SaveOArchive::save(const char* s)
{
    save(std::string(s));
}

void SaveOArchive::save(const wchar_t* s)
{
    save(std::wstring(s));
}

void SaveOArchive::save_override(const boost::archive::version_type& t)
{
    const uint32_t version = t;
    // A version above 255 cannot fit the single byte the reader expects, so it throws
    // unsupported_class_version.
    if (version > 0xFF)
        boost::serialization::throw_exception(
            boost::archive::archive_exception(boost::archive::archive_exception::unsupported_class_version));
    save(static_cast<uint8_t>(version));
}

void SaveOArchive::save_override(const boost::serialization::collection_size_type& t)
{
    // Collection counts share the strings' 32-bit limit.
    save(static_cast<uint32_t>(CheckedLength(t)));
}

void SaveOArchive::save_override(const boost::serialization::item_version_type& t)
{
    // The item version is written as 4 bytes.
    save(static_cast<uint32_t>(static_cast<unsigned int>(t)));
}

} // namespace zov
