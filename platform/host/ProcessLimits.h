// How the process meets the limits the system sets on it.
#pragma once

namespace plat {

// A write past the file-size limit fails (and the save that made it keeps
// the old file) instead of ending the process on the spot.
void FailWritesPastFileSizeLimit();

} // namespace plat
