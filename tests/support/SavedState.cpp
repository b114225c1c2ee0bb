/*
 * Captures engine variables, file system mounts and an environment variable when constructed, and
 * puts them back when destroyed.
 */
#include "support/SavedState.h"

#include "engine/core/Cmd.h"

#include <cstdlib>

namespace test {

SavedVars::SavedVars()
{
    for (const auto& entry : zov::Cmd::Instance()->GetVarEntries())
        mValues.emplace_back(entry.second.var.get(), entry.second.var->GetValue());
}

SavedVars::~SavedVars()
{
    // Only changed values are written back; variables registered after the snapshot are not
    // touched.
    for (const auto& value : mValues)
        if (value.first->GetValue() != value.second)
            value.first->SetValue(value.second);
}

SavedMounts::SavedMounts() : mMounts(zov::FileSystem::Instance()->GetMounts())
{
}

SavedMounts::~SavedMounts()
{
    zov::FileSystem::Instance()->SetMounts(mMounts);
}

// Records whether the variable existed, so the destructor unsets a variable that was absent
// instead of setting it to empty.
ScopedEnv::ScopedEnv(const std::string& name) : mName(name), mHad(false)
{
    if (const char* old = std::getenv(name.c_str())) {
        mHad = true;
        mOld = old;
    }
}

// Delegating first captures the old value before it changes.
ScopedEnv::ScopedEnv(const std::string& name, const char* value) : ScopedEnv(name)
{
    if (value)
        setenv(name.c_str(), value, 1);
    else
        unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv()
{
    if (mHad)
        setenv(mName.c_str(), mOld.c_str(), 1);
    else
        unsetenv(mName.c_str());
}

} // namespace test
