// The input archive of every save file: boost's binary archive reading the
// game's own byte form (library version 4; see SaveOArchive). The header is
// checked here, and every length in the file is checked against the bytes
// left before anything is allocated for it.
#pragma once

#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/detail/register_archive.hpp>

#include <cstdint>
#include <istream>
#include <string>

namespace zov {

class SaveIArchive
    : public boost::archive::binary_iarchive_impl<SaveIArchive, char, std::char_traits<char>> {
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

protected:
    template <class T>
    void load_override(T& t)
    {
        Base::load_override(t);
    }

private:
    void ReadHeader();
    // A length from the file, refused when the bytes it promises
    // (unitSize each) are not all there.
    uint32_t ReadLength(size_t unitSize);

    // The stream's end as an offset; -1 when the stream can't tell.
    int64_t mEnd;
};

} // namespace zov

BOOST_SERIALIZATION_REGISTER_ARCHIVE(zov::SaveIArchive)
