// The input archive of every save file: boost's binary archive reading the
// game's own byte form (library version 4; see SaveOArchive). The header is
// checked here, and every length in the file is checked against the bytes
// left before anything is allocated for it. Enumerations come back as any
// int the file holds: a saved enumeration needs a fixed underlying type
// (": int") to hold them, and its reader the check of its range.
#pragma once

#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/detail/register_archive.hpp>

#include <boost/serialization/access.hpp>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace zov {

class SaveIArchive : public boost::archive::binary_iarchive_impl<SaveIArchive, char, std::char_traits<char>> {
    typedef boost::archive::binary_iarchive_impl<SaveIArchive, char, std::char_traits<char>> Base;
    typedef boost::archive::basic_binary_iprimitive<SaveIArchive, char, std::char_traits<char>> Primitive;
    friend class boost::archive::detail::interface_iarchive<SaveIArchive>;
    friend class boost::archive::basic_binary_iarchive<SaveIArchive>;
    friend class boost::archive::load_access;

public:
    // Reads and checks the header at once; throws boost's archive_exception
    // ("invalid signature", "unsupported version", "incompatible native
    // format", "input stream error").
    explicit SaveIArchive(std::istream& in);

    template <class T>
    void load(T& t)
    {
        Primitive::load(t);
    }
    // Any byte but 0 is true (a bool must never hold another value).
    void load(bool& t);
    void load(long& t);
    void load(unsigned long& t);
    void load(std::string& s);
    // UTF-16 units; a surrogate pair becomes one code point, a lone
    // surrogate stays as it is.
    void load(std::wstring& s);
    void load(char* s);
    void load(wchar_t* s);

    // An object boost made for a pointer, from its construction until the
    // pointer's load returns (see load_construct_data below).
    void AddUnfinished(void* object, void (*destroy)(void*));

protected:
    template <class T>
    void load_override(T& t)
    {
        Base::load_override(t);
    }
    // boost frees nothing it made for a pointer whose load throws: such
    // objects are deleted here on the way out. One that finished belongs to
    // whoever holds the pointer (an object loaded into it finishes first).
    template <class T>
    void load_override(T*& t)
    {
        const size_t unfinished = mUnfinished.size();
        try {
            Base::load_override(t);
        } catch (...) {
            DeleteUnfinished(unfinished);
            throw;
        }
        mUnfinished.resize(unfinished);
    }
    // Any byte but 0 tracks (a bool must never hold another value).
    void load_override(boost::archive::tracking_type& t);

private:
    void ReadHeader();
    // A length from the file, refused when the bytes it promises
    // (unitSize each) are not all there.
    uint32_t ReadLength(size_t unitSize);
    void DeleteUnfinished(size_t keep);

    // The stream's end as an offset; -1 when the stream can't tell.
    int64_t mEnd;
    struct Unfinished {
        void* object;
        void (*destroy)(void*);
    };
    std::vector<Unfinished> mUnfinished;
};

// Constructs an object boost reads through a pointer, as boost's own does,
// and tells the archive. (A class can't also give its own
// load_construct_data for every archive: the two would be ambiguous.)
template <class T>
void load_construct_data(SaveIArchive& ar, T* t, const unsigned int)
{
    boost::serialization::access::construct(t);
    ar.AddUnfinished(t, [](void* object) { boost::serialization::access::destroy(static_cast<T*>(object)); });
}

} // namespace zov

BOOST_SERIALIZATION_REGISTER_ARCHIVE(zov::SaveIArchive)
