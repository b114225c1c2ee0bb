#pragma once

#include "game/base/PrecacheTask.h"

#include <string>

// Tasks that ask one resource cache for a file, so the resource is loaded on
// the loading thread and kept for the screens that use it later.
[[nodiscard]] PrecacheTask MakeShaderPrecacheTask(const std::string& name);
[[nodiscard]] PrecacheTask MakeParticlePrecacheTask(const std::string& name);
[[nodiscard]] PrecacheTask MakeSamplePrecacheTask(const std::string& name);
[[nodiscard]] PrecacheTask MakeFontPrecacheTask(const std::string& name);
