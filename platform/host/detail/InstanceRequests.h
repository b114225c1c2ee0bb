// Internals shared by the single-instance lock and the window face.
#pragma once

#include <string>
#include <vector>

namespace plat {
namespace detail {

// The window classes whose holders were asked to restore since the last
// call, one entry per class; the requests are taken.
std::vector<std::string> TakePendingRestores();

} // namespace detail
} // namespace plat
