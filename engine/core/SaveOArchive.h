// The output archive of every save file: boost's binary archive held to the
// byte form the game's files have always had (library version 4). Newer
// boost writes 8-byte string lengths, 4-byte class versions and
// sizeof(long) 8; existing files and their readers expect 4, 1 and 4.
#pragma once

#include <boost/archive/binary_oarchive_impl.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>

#include <ostream>
#include <string>

namespace zov {

class SaveOArchive : public boost::archive::binary_oarchive_impl<SaveOArchive, char, std::char_traits<char>> {
    typedef boost::archive::binary_oarchive_impl<SaveOArchive, char, std::char_traits<char>> Base;
    typedef boost::archive::basic_binary_oprimitive<SaveOArchive, char, std::char_traits<char>> Primitive;
    friend class boost::archive::detail::interface_oarchive<SaveOArchive>;
    friend class boost::archive::basic_binary_oarchive<SaveOArchive>;
    friend class boost::archive::save_access;

public:
    // Writes the 35-byte header at once.
    explicit SaveOArchive(std::ostream& out);

    // Primitive values, reached through boost's save_access.
    template <class T>
    void save(const T& t)
    {
        Primitive::save(t);
    }
    void save(const bool t);
    // The header promises 4-byte longs.
    void save(const long t);
    void save(const unsigned long t);
    void save(const std::string& s);
    // UTF-16 units: code points above U+FFFF become surrogate pairs.
    void save(const std::wstring& s);
    void save(const char* s);
    void save(const wchar_t* s);

protected:
    template <class T>
    void save_override(const T& t)
    {
        Base::save_override(t);
    }
    // Class versions take one byte in this form, counts four.
    void save_override(const boost::archive::version_type& t);
    void save_override(const boost::serialization::collection_size_type& t);
    void save_override(const boost::serialization::item_version_type& t);

private:
    void WriteHeader();
};

} // namespace zov

BOOST_SERIALIZATION_REGISTER_ARCHIVE(zov::SaveOArchive)
