// crashdump: prints a crash report's "minidump.dmp" for people: the crash
// facts as they are, and each frame of the backtrace with its function and
// source line, read from the modules' debugging information.
//   crashdump DUMP
// The modules are read from the paths the dump names, so run it where the
// crashed build still is. A module whose build id differs from the dump's is
// named: its functions and lines may be wrong.
#include <elfutils/libdwfl.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const kFirstLine = "Lanternfall crash dump 1";

struct Frame {
    int index = 0;
    unsigned long long offset = 0;
    std::string module;
};

std::string Demangled(const char* name)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

std::string HexOf(const unsigned char* bytes, int size)
{
    std::string text;
    char pair[3];
    for (int i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// One module's debugging information, placed at address 0 so that an
// offset from its load address is an address in it.
class ModuleInfo {
public:
    explicit ModuleInfo(const std::string& path)
    {
        static const Dwfl_Callbacks callbacks = {dwfl_build_id_find_elf, dwfl_standard_find_debuginfo,
                                                 dwfl_offline_section_address, nullptr};
        mDwfl = dwfl_begin(&callbacks);
        if (!mDwfl)
            return;
        mModule = dwfl_report_elf(mDwfl, path.c_str(), path.c_str(), -1, 0, false);
        dwfl_report_end(mDwfl, nullptr, nullptr);
    }
    ~ModuleInfo()
    {
        if (mDwfl)
            dwfl_end(mDwfl);
    }
    ModuleInfo(const ModuleInfo&) = delete;
    ModuleInfo& operator=(const ModuleInfo&) = delete;

    bool Found() const { return mModule != nullptr; }

    std::string BuildId() const
    {
        const unsigned char* bits = nullptr;
        GElf_Addr vaddr = 0;
        const int size = mModule ? dwfl_module_build_id(mModule, &bits, &vaddr) : 0;
        return size > 0 ? HexOf(bits, size) : std::string("-");
    }

    std::string Describe(unsigned long long address) const
    {
        if (!mModule)
            return "?";
        const char* name = dwfl_module_addrname(mModule, address);
        std::string text = name ? Demangled(name) : std::string("?");
        if (Dwfl_Line* line = dwfl_module_getsrc(mModule, address)) {
            int number = 0;
            if (const char* file = dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr))
                text += " at " + std::string(file) + ":" + std::to_string(number);
        }
        return text;
    }

private:
    Dwfl* mDwfl = nullptr;
    Dwfl_Module* mModule = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: crashdump DUMP\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::string line;
    if (!in || !std::getline(in, line) || line != kFirstLine) {
        std::fprintf(stderr, "%s: not a crash dump (the first line must be \"%s\")\n", argv[1], kFirstLine);
        return 1;
    }
    std::vector<Frame> frames;
    std::map<std::string, std::string> buildIds; // module path -> build id in the dump
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "frame") {
            Frame frame;
            fields >> frame.index >> std::hex >> frame.offset;
            std::getline(fields >> std::ws, frame.module);
            frames.push_back(frame);
        } else if (key == "module") {
            std::string base, id, path;
            fields >> base >> id;
            std::getline(fields >> std::ws, path);
            buildIds[path] = id;
        } else {
            std::printf("%s\n", line.c_str());
        }
    }

    std::map<std::string, std::unique_ptr<ModuleInfo>> modules;
    std::printf("backtrace\n");
    for (const Frame& frame : frames) {
        if (frame.module == "?") {
            std::printf("#%-2d 0x%llx (no module)\n", frame.index, frame.offset);
            continue;
        }
        std::unique_ptr<ModuleInfo>& info = modules[frame.module];
        if (!info) {
            info.reset(new ModuleInfo(frame.module));
            if (!info->Found())
                std::printf("    (%s can't be read)\n", frame.module.c_str());
            else if (buildIds.count(frame.module) && info->BuildId() != buildIds[frame.module])
                std::printf("    (%s is not the crashed build: functions and lines may be wrong)\n",
                            frame.module.c_str());
        }
        // Return addresses point past their call: the call's line is the one before.
        const unsigned long long address = frame.index == 0 ? frame.offset : frame.offset - 1;
        std::printf("#%-2d %s in %s+0x%llx\n", frame.index, info->Describe(address).c_str(), frame.module.c_str(),
                    frame.offset);
    }
    return 0;
}
