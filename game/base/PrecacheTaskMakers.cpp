/*
 * Turns a file name into a loading task for the shader, particle, sample or font cache. Each maker
 * passes its global cache to MakeCacheTask, whose task calls the cache's Get on the loading thread
 * and drops the returned pointer.
 */
#include "game/base/PrecacheTaskMakers.h"

#include "engine/media/Font.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Sample.h"
#include "engine/media/Shader.h"

namespace {

// The name is copied into the task; the loaded resource stays in its cache.
template <typename T>
PrecacheTask MakeCacheTask(zov::Cache<T>& cache, const std::string& name)
{
    // The cache is held by reference, so it must outlive the task.
    return [&cache, name] { (void)cache.Get(name); };
}

} // namespace

PrecacheTask MakeShaderPrecacheTask(const std::string& name)
{
    return MakeCacheTask(zov::g_shaderCache, name);
}

PrecacheTask MakeParticlePrecacheTask(const std::string& name)
{
    return MakeCacheTask(zov::g_particleSystemCache, name);
}

PrecacheTask MakeSamplePrecacheTask(const std::string& name)
{
    return MakeCacheTask(zov::g_sampleCache, name);
}

PrecacheTask MakeFontPrecacheTask(const std::string& name)
{
    return MakeCacheTask(zov::g_fontCache, name);
}
