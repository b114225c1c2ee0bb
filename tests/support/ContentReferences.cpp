/*
 * Finds the resource names that the game's script content gives and reports those that do not
 * resolve. ListContent gathers the script files of the game folder (skipping CMakeFiles) and of
 * the pack, sorted by name. MountGame adds the folder, its fx\dx8 folder and the pack to a
 * FileSystem. CheckContent then runs CollectReferences on each file and Resolve on each reference.
 * Tokens come from the engine's own SkipDelimiters and ExtractToken, and lines from LineOf, so
 * positions match what the engine reads.
 */
#include "support/ContentReferences.h"

#include "engine/core/Pack.h"
#include "engine/core/Script.h"
#include "engine/media/Effect.h"
#include "engine/media/Texture.h"

#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace test {

namespace {

// Space, carriage return, line feed and tab separate tokens for the engine's reader.
const char* const kDelimiters = " \r\n\t";

// The files the engine reads as scripts; the others (pictures, sounds,
// effect sources) give no names.
const char* const kScriptExtensions[] = {".shader", ".font",   ".interface", ".ps",  ".config",
                                         ".ini",    ".sample", ".stream",    ".book"};

// A token ending in one of these names a file.
const char* const kFileExtensions[] = {".shader", ".font",   ".interface", ".ps",  ".config", ".book",
                                       ".sample", ".stream", ".wav",       ".ogg", ".png",    ".tga",
                                       ".dds",    ".jpg",    ".bmp",       ".fx",  ".fxo",    ".lua"};

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The string must be strictly longer than the ending, so a bare ".png" is not taken as a file
// name.
bool EndsWith(const std::string& s, const std::string& end)
{
    return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Matching ignores case: "UI.SHADER" counts as a script.
bool IsScript(const std::string& name)
{
    const std::string lower = Lower(name);
    for (const char* e : kScriptExtensions)
        if (EndsWith(lower, e))
            return true;
    return false;
}

bool NamesFile(const std::string& token)
{
    const std::string lower = Lower(token);
    for (const char* e : kFileExtensions)
        if (EndsWith(lower, e))
            return true;
    return false;
}

struct Token {
    std::string text;
    // Offset of the token's first character in the text; LineOf turns it into the line of a
    // reference.
    unsigned position;
};

// The tokens of a script as the engine's reader meets them: delimiters and
// comments skipped, quoted tokens whole.
std::vector<Token> Tokens(const std::string& text)
{
    std::vector<Token> tokens;
    unsigned pos = 0;
    while (true) {
        zov::SkipDelimiters(text, pos, kDelimiters);
        if (pos >= text.size())
            break;
        const unsigned start = pos;
        tokens.push_back({zov::ExtractToken(text, pos, kDelimiters), start});
        // Without this step, a position that ExtractToken leaves unchanged would loop forever.
        if (pos == start)
            ++pos; // never stall on a token the reader cannot take
    }
    return tokens;
}

// The shader script keys whose arguments name a texture or an effect, with
// the index of that argument.
struct ShaderKey {
    const char* key;
    // Counted from the key token: in "map DiffuseTex ui_checker.tga" the name is two tokens on,
    // and in "effect 2d_alpha_sprite" it is one on.
    size_t argument;
    ResourceKind kind;
};
const ShaderKey kShaderKeys[] = {{"map", 2, ResourceKind::Texture},
                                 {"animmap", 2, ResourceKind::Texture},
                                 {"cubemap", 2, ResourceKind::Cubemap},
                                 {"effect", 1, ResourceKind::Effect}};

std::string FindTexture(zov::FileSystem& files, const std::string& name)
{
    // The name may carry an alpha part; the base and, if present, the alpha must both find an
    // image file, and the first one missing is reported.
    const zov::Texture::NameParts parts = zov::Texture::SplitName(name);
    std::string found;
    if (zov::Failed(zov::Texture::FindImageFile(files, parts.base, found)))
        return "no image file for the texture name \"" + parts.base + "\"";
    if (parts.hasAlpha && zov::Failed(zov::Texture::FindImageFile(files, parts.alpha, found)))
        return "no image file for the alpha name \"" + parts.alpha + "\"";
    return std::string();
}

std::string ReadHostFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The engine's names use backslashes between folders.
std::string EngineName(const std::filesystem::path& relative)
{
    // generic_string gives '/' between folders, so "ui/a.shader" becomes "ui\a.shader".
    std::string name = relative.generic_string();
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

// "game/dir" becomes "game\dir\"; an empty folder stays empty instead of becoming a lone
// backslash.
std::string Prefix(const std::string& folder)
{
    std::string prefix = folder;
    std::replace(prefix.begin(), prefix.end(), '/', '\\');
    if (!prefix.empty() && prefix.back() != '\\')
        prefix += '\\';
    return prefix;
}

} // namespace

std::vector<ResourceReference> CollectReferences(const std::string& file, const std::string& text)
{
    std::vector<ResourceReference> references;
    const std::vector<Token> tokens = Tokens(text);
    // Shader keys are looked for only in .shader files; file-name tokens are looked for in every
    // file.
    const bool shader = EndsWith(Lower(file), ".shader");
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (shader) {
            for (const ShaderKey& key : kShaderKeys)
                if (t.text == key.key && i + key.argument < tokens.size()) {
                    const Token& arg = tokens[i + key.argument];
                    references.push_back({file, zov::LineOf(text, arg.position), arg.text, key.kind});
                }
        }
        // Keys such as sprite.shader or label.font end like file names: a
        // token without a folder that another follows on its line is a key.
        const bool key = t.text.find('\\') == std::string::npos && i + 1 < tokens.size() &&
                         zov::LineOf(text, tokens[i + 1].position) == zov::LineOf(text, t.position);
        if (NamesFile(t.text) && !key) {
            // A shader's texture or effect name with an extension is already taken.
            const bool taken = !references.empty() && references.back().name == t.text &&
                               references.back().line == zov::LineOf(text, t.position);
            if (!taken)
                references.push_back({file, zov::LineOf(text, t.position), t.text, ResourceKind::File});
        }
    }
    return references;
}

std::string Resolve(zov::FileSystem& files, const ResourceReference& reference)
{
    const std::string& name = reference.name;
    switch (reference.kind) {
    // A plain file name is looked up exactly as written.
    case ResourceKind::File: return zov::Failed(files.FindFile(name)) ? "no file \"" + name + "\"" : std::string();
    case ResourceKind::Texture: return FindTexture(files, name);
    case ResourceKind::Cubemap: {
        // Without '|' the whole name is one image; with it, each face is resolved as a texture and
        // the first missing face ends the check.
        if (name.find('|') == std::string::npos) {
            std::string found;
            return zov::Failed(zov::Texture::FindImageFile(files, name, found))
                       ? "no image file for the cube texture name \"" + name + "\""
                       : std::string();
        }
        std::istringstream faces(name);
        std::string face;
        while (std::getline(faces, face, '|')) {
            const std::string missing = FindTexture(files, face);
            if (!missing.empty())
                return missing;
        }
        return std::string();
    }
    case ResourceKind::Effect: {
        // The effect name is turned into a file path first, and that path must then be found.
        const std::string path = zov::Effect::FindEffectFile(files, name);
        return zov::Failed(files.FindFile(path)) ? "no effect file for \"" + name + "\"" : std::string();
    }
    }
    // Reached only by a kind value outside the enumerators.
    return std::string();
}

std::vector<ContentFile> ListContent(const std::string& gameDir, const std::string& packPath)
{
    std::vector<ContentFile> content;
    namespace fs = std::filesystem;
    // Throws a filesystem_error if gameDir cannot be opened.
    for (auto it = fs::recursive_directory_iterator(gameDir); it != fs::recursive_directory_iterator(); ++it) {
        // The build's own files share the folder (the game's folder is also a build folder).
        if (it->is_directory() && it->path().filename() == "CMakeFiles") {
            // Skips everything below CMakeFiles while the walk goes on.
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && IsScript(it->path().filename().string()))
            content.push_back(
                {EngineName(fs::relative(it->path(), gameDir)), "the game folder", ReadHostFile(it->path())});
    }
    // A missing pack, or one that fails to load, adds nothing and reports nothing.
    if (!packPath.empty() && fs::exists(packPath)) {
        zov::Pack pack;
        if (zov::Succeeded(pack.LoadFile(packPath)))
            for (zov::Pack::Position p = 0; p < pack.GetCount(); ++p) {
                const zov::Pack::Entry& entry = pack.GetEntry(p);
                if (!IsScript(entry.name))
                    continue;
                // A buffer of the entry's size is filled in place; the entry is dropped if the
                // read fails.
                std::string bytes(entry.size, '\0');
                if (zov::Succeeded(pack.ReadEntry(p, &bytes[0])))
                    content.push_back({entry.name, "resources.pack", bytes});
            }
    }
    // Sorting by name gives a fixed order of failures; a name found both in the folder and in the
    // pack stays twice.
    std::sort(content.begin(), content.end(),
              [](const ContentFile& a, const ContentFile& b) { return a.name < b.name; });
    return content;
}

void MountGame(zov::FileSystem& files, const std::string& gameDir, const std::string& packPath)
{
    const std::string game = Prefix(gameDir);
    // The folder and its effects folder are searched at low priority, and the pack is added only
    // if it loads.
    files.AddSearchPath(game, zov::FileSystem::kLowPriority);
    files.AddSearchPath(game + "fx\\dx8\\", zov::FileSystem::kLowPriority);
    boost::shared_ptr<zov::Pack> pack(new zov::Pack);
    if (!packPath.empty() && zov::Succeeded(pack->LoadFile(packPath)))
        files.AddPack(pack);
}

std::vector<std::string> CheckContent(zov::FileSystem& files, const std::vector<ContentFile>& content)
{
    // Failures come in file order, then in the order of the references within each file.
    std::vector<std::string> failures;
    for (const ContentFile& file : content)
        for (const ResourceReference& reference : CollectReferences(file.name, file.text)) {
            const std::string missing = Resolve(files, reference);
            if (!missing.empty())
                failures.push_back(file.name + ":" + std::to_string(reference.line) + " (in " + file.where +
                                   "): " + missing);
        }
    return failures;
}

} // namespace test
