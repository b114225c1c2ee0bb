// The input archive of every save file: boost's binary archive reading the
// game's own byte form (library version 4; see SaveOArchive). The header is
// checked here, and every length in the file is checked against the bytes
// left before anything is allocated for it. Enumerations come back as any
// int the file holds: a saved enumeration needs a fixed underlying type
// (": int") to hold them, and its reader the check of its range.
//
// boost's pointer loader trusts the class and object ids it reads: an id
// past its tables is read out of bounds, and an object reference is handed
// over as whatever class the pointer expects. This archive keeps its own
// account of the classes and objects met so far and refuses, with an
// archive_exception, an id it does not know, a new class id for a class
// already met, and a reference to an object of another class.
#pragma once

#include <boost/archive/binary_iarchive_impl.hpp>
#include <boost/archive/detail/basic_iserializer.hpp>
#include <boost/archive/detail/register_archive.hpp>

#include <boost/serialization/access.hpp>
#include <boost/serialization/extended_type_info.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/singleton.hpp>
#include <boost/serialization/type_info_implementation.hpp>

#include <type_traits>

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

    // Refuses, with an archive_exception, a count read from the file whose
    // items (unitSize bytes each) are not all there: called before anything
    // is allocated for them. A stream that can't tell its end lets any
    // count through; its reader must then grow as the items arrive.
    void RequireBytes(uint64_t count, size_t unitSize);

    // Whether the object being constructed now is the one boost made for
    // the pointer it is reading: that one is due once, right after the
    // pointer's class and object id. Any other (an item boost's own
    // collection loaders build on the stack and destroy themselves) is not.
    [[nodiscard]] bool TakePointerObject();
    // An object boost made for a pointer, from its construction until the
    // pointer's load returns (see load_construct_data below).
    void AddUnfinished(void* object, void (*destroy)(void*));
    // Objects this archive made for pointers, in order: whether object (its
    // most derived address) was made since the count stood at mark.
    size_t CreatedCount() const { return mCreated.size(); }
    [[nodiscard]] bool CreatedSince(size_t mark, const void* object) const;

    // boost registers the class of every pointer it loads, ahead of any
    // class id: the account follows.
    void register_basic_serializer(const boost::archive::detail::basic_iserializer& serializer);

protected:
    template <class T>
    void load_override(T& t)
    {
        // A class object's class information and object id come next.
        if constexpr (std::is_class<T>::value && boost::serialization::implementation_level<T>::value >=
                                                     boost::serialization::object_class_info)
            mPending = &TypeOf<T>();
        Base::load_override(t);
    }
    // boost frees nothing it made for a pointer whose load throws: such
    // objects are deleted here on the way out. One that finished belongs to
    // whoever holds the pointer (an object loaded into it finishes first).
    template <class T>
    void load_override(T*& t)
    {
        const size_t unfinished = mUnfinished.size();
        const PointerType outer = mPointer;
        const bool outerDue = mPointerObjectDue;
        mPointer = {&TypeOf<T>(), std::is_polymorphic<T>::value};
        // A null pointer or a reference to an object read before makes none.
        mPointerObjectDue = true;
        try {
            Base::load_override(t);
        } catch (...) {
            mPointer = outer;
            mPointerObjectDue = outerDue;
            DeleteUnfinished(unfinished);
            // boost may have pointed it at what was just deleted.
            t = nullptr;
            throw;
        }
        mPointer = outer;
        mPointerObjectDue = outerDue;
        mUnfinished.resize(unfinished);
    }
    // The guard of the bookkeeping (see above).
    void load_override(boost::archive::class_id_type& t);
    void load_override(boost::archive::class_name_type& t);
    void load_override(boost::archive::class_id_optional_type& t);
    void load_override(boost::archive::object_id_type& t);
    // Any byte but 0 tracks (a bool must never hold another value).
    void load_override(boost::archive::tracking_type& t);

private:
    void ReadHeader();
    // A length from the file, refused when the bytes it promises
    // (unitSize each) are not all there.
    uint32_t ReadLength(size_t unitSize);
    void DeleteUnfinished(size_t keep);

    typedef boost::serialization::extended_type_info Type;
    template <class T>
    static const Type& TypeOf()
    {
        return boost::serialization::singleton<
            typename boost::serialization::type_info_implementation<T>::type>::get_const_instance();
    }
    [[nodiscard]] bool Known(const Type* type) const;

    // The stream's end as an offset; -1 when the stream can't tell.
    int64_t mEnd;
    struct Unfinished {
        void* object;
        void (*destroy)(void*);
    };
    std::vector<Unfinished> mUnfinished;
    std::vector<const void*> mCreated;

    // The class of each class id and of each object id so far, as boost
    // numbers them; the class whose preamble or object id is read next; the
    // type of the pointer being read.
    std::vector<const Type*> mClasses;
    std::vector<const Type*> mObjects;
    const Type* mPending = nullptr;
    struct PointerType {
        const Type* type;
        bool polymorphic;
    };
    PointerType mPointer = {nullptr, false};
    bool mPointerObjectDue = false;
};

// Constructs an object boost reads, as boost's own does, and tells the
// archive when it is one made for a pointer: boost's collection loaders call
// this too, for items on the stack that they destroy themselves, and the
// archive must never delete those. (A class can't also give its own
// load_construct_data for every archive: the two would be ambiguous.)
template <class T>
void load_construct_data(SaveIArchive& ar, T* t, const unsigned int)
{
    const bool forPointer = ar.TakePointerObject();
    boost::serialization::access::construct(t);
    if (forPointer)
        ar.AddUnfinished(t, [](void* object) { boost::serialization::access::destroy(static_cast<T*>(object)); });
}

} // namespace zov

BOOST_SERIALIZATION_REGISTER_ARCHIVE(zov::SaveIArchive)
