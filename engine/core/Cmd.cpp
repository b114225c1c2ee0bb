/*
 * Keeps the registry of console variables and commands and runs command lines. Execute splits a
 * line at tokens that begin with ';' and rebuilds each command from quoted tokens. ExecuteCommand
 * reads those tokens back, looks for a command first and then a variable, and applies the flag
 * rules through RefusedFlags. ExecFile feeds a command file to Execute line by line, and a line
 * may reach ExecFile again through the "exec" handler. The exec stack and the shared ExecWork
 * counters bound that recursion. The constructor registers the engine's variables and commands and
 * so fills the global Var pointers.
 */
#include "engine/core/Cmd.h"
#include "engine/core/CommandFile.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineVars.h"
#include "engine/core/Log.h"
#include "engine/core/ProfileManager.h"
#include "engine/core/Script.h"
#include "engine/media/Input.h"

#include <algorithm>
#include <cctype>

namespace zov {

namespace {

// Pops the file of "exec" off the stack also when a command throws.
class ExecStackGuard {
public:
    ExecStackGuard(std::vector<std::string>& stack, const std::string& name) : mStack(stack)
    {
        mStack.push_back(name);
    }
    ~ExecStackGuard() { mStack.pop_back(); }
    // Not copyable: two guards over one push would pop the stack twice.
    ExecStackGuard(const ExecStackGuard&) = delete;
    ExecStackGuard& operator=(const ExecStackGuard&) = delete;

private:
    std::vector<std::string>& mStack;
};

// True when the entry may not be used now; cheat tells which message to print. The developer test
// comes first, so an entry with both flags reports as developer-only. With a cheat flag, g_cheats
// 0 and g_developer 0 it is refused with cheat true; either variable non-zero lets it through.
bool RefusedFlags(int flags, int developerFlag, int cheatFlag, bool& cheat)
{
    cheat = false;
    if ((flags & developerFlag) && g_developer->GetInt() == 0)
        return true;
    if ((flags & cheatFlag) && g_cheats->GetInt() == 0 && g_developer->GetInt() == 0) {
        cheat = true;
        return true;
    }
    return false;
}

} // namespace

// Each pointer stays null until the Cmd constructor runs RegisterEngineVars.
Var* g_developer = nullptr;
Var* g_cheats = nullptr;
Var* g_logfile = nullptr;
Var* g_debug_cmd = nullptr;
Var* g_profile_frame_rate = nullptr;
Var* g_texture_cache_folder = nullptr;
Var* g_texture_cache_enable = nullptr;
Var* g_debug_temp_var = nullptr;
Var* g_log_level = nullptr;
Var* snd_on = nullptr;
Var* snd_vol_sample = nullptr;
Var* snd_vol_stream = nullptr;
Var* snd_vol_music = nullptr;
Var* snd_poll = nullptr;
Var* snd_debug_played = nullptr;
Var* r_device_type = nullptr;
Var* r_device_depth_stencil = nullptr;
Var* r_device_vp = nullptr;
Var* r_background = nullptr;
Var* r_wireframe = nullptr;
Var* r_drawbboxes = nullptr;
Var* r_maxsprites = nullptr;
Var* r_maxtris = nullptr;
Var* r_maxlines = nullptr;
Var* r_debug_frustumculling = nullptr;
Var* r_debug_aabbtree = nullptr;
Var* r_debug_animationframe = nullptr;
Var* r_debug_particles = nullptr;
Var* r_debug_perfhud = nullptr;

// 0: lines run from code, bindings or files, until the console sets 1 for typed input.
Cmd::Cmd() : mConsoleInput(0)
{
    RegisterEngineVars();
    RegisterEngineCommands();
}

Cmd::~Cmd()
{
    mVars.clear();
    mCommands.clear();
}

// The cast to unsigned char keeps std::tolower from receiving a negative value, which is undefined
// for it.
std::string Cmd::ToLower(const std::string& name)
{
    std::string out(name);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Names are stored lower-cased. A name that is already taken returns its existing Var, and the new
// default and flags are ignored.
Var* Cmd::RegisterVar(const std::string& name, const std::string& defaultValue, const int& flags)
{
    const std::string key = ToLower(name);
    auto it = mVars.find(key);
    if (it != mVars.end())
        return it->second.var.get();
    VarEntry entry;
    entry.var.reset(new Var(defaultValue));
    entry.flags = flags;
    mVars.emplace(key, entry);
    // The map's copy of the shared_ptr keeps the Var alive after the local entry goes.
    return entry.var.get();
}

const Cmd::VarEntry* Cmd::FindVarEntry(const std::string& name) const
{
    auto it = mVars.find(ToLower(name));
    return it == mVars.end() ? nullptr : &it->second;
}

Var* Cmd::FindVar(const std::string& name) const
{
    const VarEntry* e = FindVarEntry(name);
    return e ? e->var.get() : nullptr;
}

const Cmd::CommandEntry* Cmd::FindCommandEntry(const std::string& name) const
{
    auto it = mCommands.find(ToLower(name));
    return it == mCommands.end() ? nullptr : &it->second;
}

void Cmd::RegisterCommand(const std::string& name, const Handler& handler, const int& flags)
{
    CommandEntry entry;
    entry.handler = handler;
    entry.flags = flags;
    mCommands.emplace(ToLower(name), entry);
}

void Cmd::RegisterEngineCommands()
{
    // The rest of the line goes to Input::Bind unparsed, still quoted; the flag is what tells bind
    // from bindc.
    RegisterCommand(
        "bind", [](std::string args) { Input::Instance()->Bind(false, args); }, CF_NONE);
    RegisterCommand(
        "bindc", [](std::string args) { Input::Instance()->Bind(true, args); }, CF_NONE);
    RegisterCommand(
        "console_toggle",
        [](std::string) {
            boost::shared_ptr<Console> console = Engine::Instance()->GetConsole();
            // Without a console object the toggle does nothing.
            if (console)
                console->Toggle();
        },
        CF_NONE);
    // Captures this. ExecFile runs Execute, which can come back here for nested files.
    RegisterCommand(
        "exec", [this](std::string args) { ExecFile(args); }, CF_NONE);
    RegisterCommand(
        "profile_pause", [](std::string) { ProfileManager::Instance()->Pause(true); }, CF_NONE);
    RegisterCommand(
        "profile_resume", [](std::string) { ProfileManager::Instance()->Pause(false); }, CF_NONE);
}

std::string Cmd::ReadToken(const std::string& text, unsigned int& pos)
{
    // Both calls advance pos, so the next call continues after this token.
    zov::SkipDelimiters(text, pos, _ScriptBaseDelimiters::Get());
    return zov::ExtractToken(text, pos, _ScriptBaseDelimiters::Get());
}

std::string Cmd::QuoteToken(const std::string& token)
{
    std::string out;
    // Three extra characters: the two quotes and the trailing blank. The string grows further if
    // characters need escaping.
    out.reserve(token.size() + 3);
    out += '"';
    for (char c : token) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += "\" ";
    return out;
}

// For the tokens set, x, 1, ;foo, 2 it runs "set" "x" "1" when it meets ;foo, then "foo" "2" at
// the end. The text after the semicolons becomes the first token of the next command.
void Cmd::Execute(const std::string& line)
{
    if (line.empty())
        return;
    std::string pending;
    unsigned int pos = 0;
    while (pos < line.size()) {
        zov::SkipDelimiters(line, pos, _ScriptBaseDelimiters::Get());
        // Only blanks or comments were left. An empty quoted token is still a token.
        if (pos >= line.size())
            break;
        std::string token = zov::ExtractToken(line, pos, _ScriptBaseDelimiters::Get());
        // A token made only of semicolons, such as ;;, ends the command and adds nothing. An empty
        // pending command is dropped by ExecuteCommand at its empty name.
        if (!token.empty() && token[0] == ';') {
            ExecuteCommand(pending);
            pending.clear();
            size_t rest = token.find_first_not_of(';');
            if (rest != std::string::npos)
                pending += QuoteToken(token.substr(rest));
        } else {
            pending += QuoteToken(token);
        }
    }
    // The last command has no closing ';'.
    ExecuteCommand(pending);
}

void Cmd::ExecuteCommand(const std::string& command)
{
    unsigned int pos = 0;
    // The quoting done by Execute lets this read back each original token, blanks and quotes
    // included.
    std::string name = ReadToken(command, pos);
    if (name.empty())
        return;
    name = ToLower(name);

    // Commands are searched before variables, so a command hides a variable of the same name.
    auto cmd = mCommands.find(name);
    if (cmd != mCommands.end()) {
        // The arguments stay in quoted form; handlers read them with ReadToken. For example, exec
        // receives "autoexec.cfg" followed by a blank.
        std::string args = pos < command.size() ? command.substr(pos) : std::string();
        bool cheat = false;
        if (RefusedFlags(cmd->second.flags, CF_DEVELOPER, CF_CHEAT, cheat)) {
            if (cheat)
                ConsolePrint("Command %s is a cheat command. Enable cheats to use this command.", name.c_str());
            else
                ConsolePrint("Command %s is for developers only.", name.c_str());
            return;
        }
        // Tested after the refusal, so a refused disabled command still prints its refusal.
        if (cmd->second.flags & CF_DISABLED)
            return;
        if (g_debug_cmd->GetInt() != 0)
            LogInfo("Executing %s...", command.c_str());
        // A copy: the handler may register commands and so move the table's entries.
        Handler handler = cmd->second.handler;
        handler(args);
        return;
    }

    auto var = mVars.find(name);
    if (var != mVars.end()) {
        // Only the first value token is used and the rest is ignored. An empty value, even a
        // quoted "", only prints the variable, so a line cannot set one to the empty string.
        std::string value = ReadToken(command, pos);
        Var* v = var->second.var.get();
        const int flags = var->second.flags;
        // Printing comes before every rule, so developer, cheat and read-only variables can always
        // be shown.
        if (value.empty()) {
            ConsolePrint("%s is \"%s\" (default: \"%s\")", name.c_str(), v->GetValue().c_str(),
                         v->GetDefault().c_str());
            return;
        }
        bool cheat = false;
        if (RefusedFlags(flags, VF_DEVELOPER, VF_CHEAT, cheat)) {
            if (cheat)
                ConsolePrint("Variable %s is a cheat variable. Enable cheats to use this variable.", name.c_str());
            else
                ConsolePrint("Variable %s is for developers only.", name.c_str());
            return;
        }
        if (flags & VF_READONLY)
            return;
        // Only typed console input is refused; bindings, files and code may still set such a
        // variable.
        if ((flags & VF_NOCONSOLE) && mConsoleInput == 1) {
            ConsolePrint("Variable %s can't be modified.", name.c_str());
            return;
        }
        LogInfo("%s changed to \"%s\"", name.c_str(), value.c_str());
        v->SetValue(value);
        return;
    }

    // Logged, not printed to the console.
    LogInfo("Unknown command: %s", name.c_str());
}

void Cmd::ExecFile(const std::string& args)
{
    unsigned int pos = 0;
    // Only the first token names the file; the rest is ignored.
    const std::string name = ReadToken(args, pos);
    if (name.empty()) {
        ConsolePrint("Use: exec <filename>");
        return;
    }
    // The outermost exec starts afresh; inside one that has done all it may,
    // nothing more runs (its error has been logged once).
    if (mExecStack.empty())
        mExecWork = ExecWork();
    else if (mExecWork.spent)
        return;
    LogInfo("Executing %s...", name.c_str());
    // The stack holds the files running now, so at most 16 nest. The 17th is refused without
    // setting spent, and its caller goes on with its next line.
    if (static_cast<int>(mExecStack.size()) >= kMaxExecDepth) {
        LogError("Can't execute file \"%s\": more than %d files nested", name.c_str(), kMaxExecDepth);
        return;
    }

    CommandFile file;
    const Result r = file.Load(name);
    // Out of memory returns without the open-error line.
    if (r == ZOV_E_OUTOFMEMORY)
        return;
    if (Failed(r)) {
        LogError("Can't open file \"%s\"", name.c_str());
        return;
    }
    // A file that runs itself, directly or through others, under any name
    // that reaches it, would never end.
    if (std::find(mExecStack.begin(), mExecStack.end(), file.GetIdentity()) != mExecStack.end()) {
        // Refusing the cycle does not set spent; the calling file continues.
        LogError("Can't execute file \"%s\": it is already being executed", name.c_str());
        return;
    }
    // Counted only after a successful load and cycle check. The 257th file sets spent, which ends
    // the remaining lines of every file still open under this exec.
    if (++mExecWork.files > kMaxExecFiles) {
        LogError("Can't execute file \"%s\": more than %d files run by one exec", name.c_str(), kMaxExecFiles);
        mExecWork.spent = true;
        return;
    }

    // The identity is pushed rather than the name, so the cycle test catches any name that reaches
    // the same file.
    ExecStackGuard guard(mExecStack, file.GetIdentity());
    // Lines end at CR, LF or CR LF: files written on any system run line by line.
    const std::string& text = file.GetText();
    size_t start = 0;
    // Tested before each line, so a limit hit in a nested file also stops every outer file.
    while (!mExecWork.spent) {
        // The count is shared by all files of the outermost exec and includes empty lines.
        if (++mExecWork.lines > kMaxExecLines) {
            LogError("Stopped executing file \"%s\": more than %d lines run by one exec", name.c_str(),
                     kMaxExecLines);
            mExecWork.spent = true;
            break;
        }
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            // The last line needs no line end; an empty remainder is dropped by Execute.
            Execute(text.substr(start));
            break;
        }
        Execute(text.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one line end. "a\r\nb" runs a and b, while "a\n\rb" also runs an empty
        // line between them.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

void Cmd::RegisterEngineVars()
{
    g_developer = RegisterVar("g_developer", "0", VF_ARCHIVE);
    // Read-only, so no command line can set it. From lines, cheat entries open only through
    // g_developer.
    g_cheats = RegisterVar("g_cheats", "0", VF_READONLY);
    // Not settable from the prompt; command files and code may still change it.
    g_logfile = RegisterVar("g_logfile", "zov.log", VF_NOCONSOLE);
    g_debug_cmd = RegisterVar("g_debug_cmd", "0", VF_DEVELOPER);
    g_profile_frame_rate = RegisterVar("g_profile_frame_rate", "-1", VF_DEVELOPER);
    g_texture_cache_folder = RegisterVar("g_texture_cache_folder", "TextureCache\\", VF_NONE);
    g_texture_cache_enable = RegisterVar("g_texture_cache_enable", "0", VF_NONE);
    g_debug_temp_var = RegisterVar("g_debug_temp_var", "0", VF_DEVELOPER);
    g_log_level = RegisterVar("g_log_level", "3", VF_NONE);
    snd_on = RegisterVar("snd_on", "1", VF_NOCONSOLE);
    snd_vol_sample = RegisterVar("snd_vol_sample", "1.0", VF_ARCHIVE);
    snd_vol_stream = RegisterVar("snd_vol_stream", "1.0", VF_ARCHIVE);
    snd_vol_music = RegisterVar("snd_vol_music", "1.0", VF_ARCHIVE);
    snd_poll = RegisterVar("snd_poll", "333", VF_DEVELOPER);
    snd_debug_played = RegisterVar("snd_debug_played", "0", VF_DEVELOPER);
    r_device_type = RegisterVar("r_device_type", "", VF_NONE);
    r_device_depth_stencil = RegisterVar("r_device_depth_stencil", "", VF_NONE);
    r_device_vp = RegisterVar("r_device_vp", "", VF_NONE);
    r_background = RegisterVar("r_background", "0", VF_NONE);
    r_wireframe = RegisterVar("r_wireframe", "0", VF_CHEAT);
    r_drawbboxes = RegisterVar("r_drawbboxes", "0", VF_NONE);
    r_maxsprites = RegisterVar("r_maxsprites", "1024", VF_NONE);
    r_maxtris = RegisterVar("r_maxtris", "1024", VF_NONE);
    r_maxlines = RegisterVar("r_maxlines", "1024", VF_NONE);
    r_debug_frustumculling = RegisterVar("r_debug_frustumculling", "0", VF_DEVELOPER);
    r_debug_aabbtree = RegisterVar("r_debug_aabbtree", "-1", VF_DEVELOPER);
    r_debug_animationframe = RegisterVar("r_debug_animationframe", "-1", VF_DEVELOPER);
    r_debug_particles = RegisterVar("r_debug_particles", "0", VF_DEVELOPER);
    r_debug_perfhud = RegisterVar("r_debug_perfhud", "0", VF_DEVELOPER);
}

} // namespace zov
