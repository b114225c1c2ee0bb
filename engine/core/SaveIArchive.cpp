#include "engine/core/SaveIArchive.h"

#include "engine/core/SaveArchiveFormat.h"

#include <boost/archive/archive_exception.hpp>

// boost keeps the archive's machinery in these; each archive class instantiates it once.
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_binary_iarchive.ipp>
#include <boost/archive/impl/basic_binary_iprimitive.ipp>

#include <algorithm>
#include <vector>

namespace boost {
namespace archive {
template class detail::archive_serializer_map<zov::SaveIArchive>;
template class basic_binary_iprimitive<zov::SaveIArchive, char, std::char_traits<char>>;
template class basic_binary_iarchive<zov::SaveIArchive>;
template class binary_iarchive_impl<zov::SaveIArchive, char, std::char_traits<char>>;
} // namespace archive
} // namespace boost

namespace zov {

namespace {

using boost::archive::archive_exception;

[[noreturn]] void Throw(archive_exception::exception_code code)
{
    boost::serialization::throw_exception(archive_exception(code));
}

int64_t StreamEnd(std::streambuf& buffer)
{
    const std::streamoff here = buffer.pubseekoff(0, std::ios::cur, std::ios::in);
    if (here < 0)
        return -1;
    const std::streamoff end = buffer.pubseekoff(0, std::ios::end, std::ios::in);
    buffer.pubseekoff(here, std::ios::beg, std::ios::in);
    return end < 0 ? -1 : static_cast<int64_t>(end);
}

// A stream that can't tell its end is read in pieces of this many bytes, so
// that what is allocated never runs far ahead of what arrived.
const size_t kPiece = 1 << 16;

template <class Unit>
void ReadUnits(SaveIArchive& archive, std::vector<Unit>& units, uint32_t count)
{
    units.clear();
    while (units.size() < count) {
        const size_t piece = std::min<size_t>(kPiece, count - units.size());
        const size_t at = units.size();
        units.resize(at + piece);
        archive.load_binary(&units[at], piece * sizeof(Unit));
    }
}

} // namespace

SaveIArchive::SaveIArchive(std::istream& in)
    : Base(in, boost::archive::no_header | boost::archive::no_codecvt), mEnd(StreamEnd(*in.rdbuf()))
{
    ReadHeader();
}

void SaveIArchive::ReadHeader()
{
    std::string signature;
    load(signature);
    if (signature != save_format::kSignature)
        Throw(archive_exception::invalid_signature);

    uint8_t version = 0;
    load(version);
    if (version != save_format::kLibraryVersion)
        Throw(archive_exception::unsupported_version);
    // boost reads the class bookkeeping in the widths of the version set here.
    set_library_version(boost::serialization::library_version_type(version));

    for (uint8_t expected : save_format::kSizes) {
        uint8_t size = 0;
        load(size);
        if (size != expected)
            Throw(archive_exception::incompatible_native_format);
    }
    int32_t byteOrder = 0;
    load(byteOrder);
    if (byteOrder != save_format::kByteOrderTest)
        Throw(archive_exception::incompatible_native_format);
}

uint32_t SaveIArchive::ReadLength(size_t unitSize)
{
    uint32_t length = 0;
    load_binary(&length, 4);
    RequireBytes(length, unitSize);
    return length;
}

void SaveIArchive::RequireBytes(uint64_t count, size_t unitSize)
{
    if (mEnd < 0)
        return;
    const std::streamoff here = m_sb.pubseekoff(0, std::ios::cur, std::ios::in);
    if (here < 0 || here > mEnd)
        Throw(archive_exception::input_stream_error);
    const uint64_t left = static_cast<uint64_t>(mEnd - here);
    if (unitSize > 0 && count > left / unitSize)
        Throw(archive_exception::input_stream_error);
}

void SaveIArchive::load(bool& t)
{
    uint8_t byte = 0;
    load_binary(&byte, 1);
    t = byte != 0;
}

void SaveIArchive::load(long& t)
{
    int32_t value = 0;
    load_binary(&value, 4);
    t = value;
}

void SaveIArchive::load(unsigned long& t)
{
    uint32_t value = 0;
    load_binary(&value, 4);
    t = value;
}

void SaveIArchive::load(std::string& s)
{
    const uint32_t length = ReadLength(1);
    std::vector<char> bytes;
    ReadUnits(*this, bytes, length);
    s.assign(bytes.begin(), bytes.end());
}

void SaveIArchive::load(std::wstring& s)
{
    const uint32_t length = ReadLength(2);
    std::vector<uint16_t> units;
    ReadUnits(*this, units, length);
    s.clear();
    s.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const uint32_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            s += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            s += static_cast<wchar_t>(unit);
        }
    }
}

void SaveIArchive::load_override(boost::archive::tracking_type& t)
{
    uint8_t byte = 0;
    load_binary(&byte, 1);
    t = boost::archive::tracking_type(byte != 0);
}

bool SaveIArchive::TakePointerObject()
{
    const bool due = mPointerObjectDue;
    mPointerObjectDue = false;
    return due;
}

void SaveIArchive::AddUnfinished(void* object, void (*destroy)(void*))
{
    mUnfinished.push_back({object, destroy});
    mCreated.push_back(object);
}

bool SaveIArchive::CreatedSince(size_t mark, const void* object) const
{
    return std::find(mCreated.begin() + static_cast<std::ptrdiff_t>(std::min(mark, mCreated.size())),
                     mCreated.end(), object) != mCreated.end();
}

void SaveIArchive::register_basic_serializer(const boost::archive::detail::basic_iserializer& serializer)
{
    Base::register_basic_serializer(serializer);
    if (!Known(&serializer.get_eti()))
        mClasses.push_back(&serializer.get_eti());
}

bool SaveIArchive::Known(const Type* type) const
{
    return std::find(mClasses.begin(), mClasses.end(), type) != mClasses.end();
}

void SaveIArchive::load_override(boost::archive::class_id_type& t)
{
    Base::load_override(t);
    if (t == BOOST_SERIALIZATION_NULL_POINTER_TAG)
        return;
    const int id = t;
    if (id < 0 || static_cast<size_t>(id) > mClasses.size())
        Throw(archive_exception::unregistered_class);
    if (static_cast<size_t>(id) < mClasses.size()) {
        mPending = mClasses[static_cast<size_t>(id)];
        return;
    }
    // A class met for the first time: a polymorphic pointer names it next,
    // any other is the pointer's own class, which must be new to boost too.
    if (mPointer.polymorphic) {
        mPending = nullptr;
        return;
    }
    if (Known(mPointer.type))
        Throw(archive_exception::unregistered_class);
    mPending = mPointer.type;
}

void SaveIArchive::load_override(boost::archive::class_name_type& t)
{
    Base::load_override(t);
    const Type* type = Type::find(t);
    // Known to the program, readable through a pointer by this archive, and
    // not met before (boost would give it a second id).
    if (!type || Known(type) || !boost::archive::detail::archive_serializer_map<SaveIArchive>::find(*type))
        Throw(archive_exception::unregistered_class);
    mPending = type;
}

void SaveIArchive::load_override(boost::archive::class_id_optional_type& t)
{
    // Read (as nothing) once for each class, when boost registers it or
    // first reads an object of a class it registered before.
    Base::load_override(t);
    if (!Known(mPending))
        mClasses.push_back(mPending);
}

void SaveIArchive::load_override(boost::archive::object_id_type& t)
{
    Base::load_override(t);
    const uint32_t id = t;
    if (id < mObjects.size()) {
        // boost hands the earlier object over as the class it reads now.
        if (mObjects[id] != mPending)
            Throw(archive_exception::pointer_conflict);
        return;
    }
    mObjects.push_back(mPending);
}

void SaveIArchive::DeleteUnfinished(size_t keep)
{
    // The innermost first: an outer object may own what an inner one holds.
    while (mUnfinished.size() > keep) {
        const Unfinished last = mUnfinished.back();
        mUnfinished.pop_back();
        last.destroy(last.object);
    }
}

// Text into a caller's buffer of unknown size: never from a file.
void SaveIArchive::load(char*)
{
    Throw(archive_exception::other_exception);
}

void SaveIArchive::load(wchar_t*)
{
    Throw(archive_exception::other_exception);
}

} // namespace zov
