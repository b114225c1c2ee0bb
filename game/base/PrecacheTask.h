#pragma once

#include <boost/function.hpp>

#include <vector>

// One piece of loading work, run on the loading thread, and the list the
// thread runs front to back.
typedef boost::function0<void> PrecacheTask;
typedef std::vector<PrecacheTask> PrecacheTaskList;
