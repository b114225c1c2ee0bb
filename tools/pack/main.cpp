// pack: builds, lists and unpacks pack archives.
//   pack build FOLDER PACKFILE    packs every file under FOLDER (hidden ones and
//                                 linked folders left out); writes PACKFILE.tmp.XXXXXX
//                                 and renames it over PACKFILE, so PACKFILE is always
//                                 one whole pack (a killed build may leave its .tmp.)
//   pack list PACKFILE            one line per entry: name size offset, in table order
//   pack extract PACKFILE NAME    writes one entry's bytes to standard output
#include "engine/core/Application.h"
#include "engine/core/Console.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Pack.h"

#include "platform/host/Files.h"
#include "platform/host/Platform.h"

#include <boost/shared_ptr.hpp>

#include <cstdio>
#include <string>
#include <vector>

zov::Application* zov::GetApplication()
{
    static zov::Application application;
    return &application;
}

namespace {

// The engine's errors and warnings (why a pack is bad) go to standard error.
struct ErrorConsole : zov::Console {
    void Clear() override {}
    void Print(const int& level, const std::wstring& text) override
    {
        if (level <= zov::LL_WARNING)
            std::fprintf(stderr, "pack: %s\n", plat::WideToUtf8(text).c_str());
    }
    void Toggle() override {}
    bool IsOpen() override { return false; }
};

int Usage()
{
    std::fprintf(stderr, "usage: pack build FOLDER PACKFILE\n"
                         "       pack list PACKFILE\n"
                         "       pack extract PACKFILE NAME\n");
    return 2;
}

// A loaded pack: its every entry lies inside the file (the load says why not).
bool LoadWhole(zov::Pack& pack, const std::string& path)
{
    if (zov::Failed(pack.LoadFile(path))) {
        std::fprintf(stderr, "pack: %s is not a valid pack\n", path.c_str());
        return false;
    }
    return true;
}

int Build(const std::string& folder, const std::string& path)
{
    zov::Pack pack;
    if (zov::Failed(pack.Build(folder, path))) {
        std::fprintf(stderr, "pack: can't build %s from %s\n", path.c_str(), folder.c_str());
        return 1;
    }
    return 0;
}

int List(const std::string& path)
{
    zov::Pack pack;
    if (!LoadWhole(pack, path))
        return 1;
    for (zov::Pack::Position i = 0; i < pack.GetCount(); ++i) {
        const zov::Pack::Entry& e = pack.GetEntry(i);
        std::printf("%s %u %u\n", e.name.c_str(), e.size, e.offset);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Extract(const std::string& path, const std::string& name)
{
    zov::Pack pack;
    if (!LoadWhole(pack, path))
        return 1;
    zov::Pack::Position position = pack.Find(name);
    if (position == pack.End()) {
        std::fprintf(stderr, "pack: %s holds no entry %s\n", path.c_str(), name.c_str());
        return 1;
    }
    std::vector<char> bytes(static_cast<size_t>(pack.GetEntry(position).size) + 1);
    if (zov::Failed(pack.ReadEntry(position, bytes.data()))) {
        std::fprintf(stderr, "pack: can't read entry %s from %s\n", name.c_str(), path.c_str());
        return 1;
    }
    size_t size = pack.GetEntry(position).size;
    if (std::fwrite(bytes.data(), 1, size, stdout) != size || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "pack: can't write to standard output\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    zov::Engine::Instance()->SetConsole(boost::shared_ptr<zov::Console>(new ErrorConsole));
    std::vector<std::string> args(argv + 1, argv + argc);
    int result = 2;
    if (args.size() == 3 && args[0] == "build")
        result = Build(args[1], args[2]);
    else if (args.size() == 2 && args[0] == "list")
        result = List(args[1]);
    else if (args.size() == 3 && args[0] == "extract")
        result = Extract(args[1], args[2]);
    else
        result = Usage();
    zov::Engine::Instance()->SetConsole(boost::shared_ptr<zov::Console>());
    return result;
}
