#pragma once

#include "engine/core/Singleton.h"
#include "engine/core/Var.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace zov {

// Flags of a variable entry: who may set it from a command line.
enum EVarFlags {
    VF_NONE = 0,        // anyone may set it
    VF_ARCHIVE = 1,     // carried; no rule tests it
    VF_DEVELOPER = 2,   // only while "g_developer" is non-zero
    VF_CHEAT = 4,       // only while "g_cheats" or "g_developer" is non-zero
    VF_READONLY = 0x10, // never from a command line
    VF_NOCONSOLE = 0x20 // not from the console prompt
};

// Flags of a command entry.
enum ECmdFlags {
    CF_NONE = 0,      // anyone may run it
    CF_DEVELOPER = 2, // only while "g_developer" is non-zero
    CF_CHEAT = 4,     // only while "g_cheats" or "g_developer" is non-zero
    CF_DISABLED = 8   // found, but silently not run
};

// The registry of console variables and commands, and the command processor
// that runs command lines from the console, key bindings, command files and
// code. Built before any other engine object so that every variable and
// command exists before it is used.
class Cmd : public Singleton<Cmd> {
public:
    typedef boost::function<void(std::string)> Handler;

    struct VarEntry {
        boost::shared_ptr<Var> var;
        int flags;
    };
    struct CommandEntry {
        Handler handler;
        int flags;
    };

    // How deep "exec" may nest command files.
    static constexpr int kMaxExecDepth = 16;
    // The most one "exec" typed or run by code may do, the files it runs
    // itself included: files that run each other several times over would
    // otherwise multiply the work with every level.
    static constexpr int kMaxExecFiles = 256;
    static constexpr int kMaxExecLines = 16384;

    Cmd();
    ~Cmd();

    Var* RegisterVar(const std::string& name, const std::string& defaultValue, const int& flags);
    void RegisterEngineVars();
    // A name that is taken keeps its first command.
    void RegisterCommand(const std::string& name, const Handler& handler, const int& flags);
    void RegisterEngineCommands();

    // The entry point for every caller: splits the line at tokens that begin
    // with ';' and runs each command.
    void Execute(const std::string& line);
    // One rebuilt command: each token quoted and followed by a blank.
    void ExecuteCommand(const std::string& command);
    // The handler of "exec".
    void ExecFile(const std::string& args);

    // 1 while the console control runs a line that the user typed.
    void SetConsoleInput(int consoleInput) { mConsoleInput = consoleInput; }
    int GetConsoleInput() const { return mConsoleInput; }

    // The entry of a name (any case), or null.
    const VarEntry* FindVarEntry(const std::string& name) const;
    Var* FindVar(const std::string& name) const;
    const CommandEntry* FindCommandEntry(const std::string& name) const;
    // Every variable by lower-cased name.
    const std::unordered_map<std::string, VarEntry>& GetVarEntries() const { return mVars; }

    static std::string ToLower(const std::string& name);

    // Command lines follow the token rules of the text scripts. Handlers
    // read their arguments with this: skips delimiters and comments, then
    // reads one token.
    static std::string ReadToken(const std::string& text, unsigned int& pos);
    // A token as the rebuilt command carries it: quoted, with quotes and
    // backslashes escaped so that ReadToken gives the token back unchanged.
    static std::string QuoteToken(const std::string& token);

private:
    // Destroyed in reverse order: variables first, then commands.
    std::unordered_map<std::string, CommandEntry> mCommands;
    std::unordered_map<std::string, VarEntry> mVars;
    int mConsoleInput;
    // Identities of the command files being run, outermost first.
    std::vector<std::string> mExecStack;
    // What the outermost "exec" has run so far; spent stops it and every
    // file it runs.
    struct ExecWork {
        int files = 0;
        int lines = 0;
        bool spent = false;
    } mExecWork;
};

} // namespace zov
