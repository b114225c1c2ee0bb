// The reference check of the shipped content: every resource name that a
// content file gives (shader scripts, fonts, interface files, particle
// files, configurations, sample and stream scripts) must resolve in the
// built game folder or its resources.pack, by the lookups the engine makes.
#pragma once

#include "engine/core/FileSystem.h"

#include <string>
#include <vector>

namespace test {

// How the engine looks a name up.
enum class ResourceKind {
    File,    // as it stands
    Texture, // a 2D texture name: base[:alpha][*options], image extensions tried in order
    Cubemap, // one image, or six texture names joined with '|'
    Effect,  // .fx, then .fxo, unless it has an extension
};

struct ResourceReference {
    std::string file; // the content file that gives the name
    int line = 0;
    std::string name;
    ResourceKind kind = ResourceKind::File;
};

// The names a content file gives: the texture and effect keys of a shader
// script (by the file's extension), and in any file every token that ends
// in the extension of a resource file. Comments are skipped as the engine's
// script reader skips them.
[[nodiscard]] std::vector<ResourceReference> CollectReferences(const std::string& file, const std::string& text);

// Empty when the reference resolves in files; else what is missing.
[[nodiscard]] std::string Resolve(zov::FileSystem& files, const ResourceReference& reference);

// A content file found in the game: its name as the game names it, where it
// lies ("the game folder" or "resources.pack") and its text.
struct ContentFile {
    std::string name;
    std::string where;
    std::string text;
};

// Every text content file under the game folder (by the extensions of the
// engine's scripts) and in the pack at packPath (absent: none).
[[nodiscard]] std::vector<ContentFile> ListContent(const std::string& gameDir, const std::string& packPath);

// Mounts the game the way it runs: the folder, its effects folder and the pack.
void MountGame(zov::FileSystem& files, const std::string& gameDir, const std::string& packPath);

// One line per reference that does not resolve: "file:line: message".
[[nodiscard]] std::vector<std::string> CheckContent(zov::FileSystem& files,
                                                    const std::vector<ContentFile>& content);

} // namespace test
