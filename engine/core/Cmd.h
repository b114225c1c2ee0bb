#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/Var.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <unordered_map>

namespace zov {

// Flags of a variable entry: who may set it from a command line.
enum EVarFlags {
    VF_ARCHIVE = 1,     // carried; no rule tests it
    VF_DEVELOPER = 2,   // only while "g_developer" is non-zero
    VF_CHEAT = 4,       // only while "g_cheats" or "g_developer" is non-zero
    VF_READONLY = 0x10, // never from a command line
    VF_NOCONSOLE = 0x20 // not from the console prompt
};

// The registry of console variables (and, later, commands). Built before any
// other engine object so that every variable exists before it is read.
class Cmd : public Singleton<Cmd> {
public:
    struct VarEntry {
        boost::shared_ptr<Var> var;
        int flags;
    };

    Cmd();
    ~Cmd();

    Var* RegisterVar(const std::string& name, const std::string& defaultValue, const int& flags);
    void RegisterEngineVars();

    // The entry of a name (any case), or null.
    const VarEntry* FindVarEntry(const std::string& name) const;
    Var* FindVar(const std::string& name) const;

    static std::string ToLower(const std::string& name);

private:
    std::unordered_map<std::string, VarEntry> mVars;
};

} // namespace zov
