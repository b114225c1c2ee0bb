#pragma once

#include <boost/noncopyable.hpp>

namespace zov {

// Base of every manager: one function-local static per class, built on the
// first call and destroyed at exit in reverse order of construction. A
// constructor that throws leaves the next call to try again.
template <class T>
class Singleton : private boost::noncopyable {
public:
    virtual ~Singleton() {}

    static T* Instance()
    {
        static T instance;
        return &instance;
    }
};

} // namespace zov
