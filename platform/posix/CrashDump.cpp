/*
 * Builds a text crash dump without allocating on its own. Capture runs in the signal handler and
 * copies the signal facts, the registers and the unwound instruction addresses into a Record.
 * Write later rebuilds the table of loaded modules and prints the record through Out, which fills
 * a fixed buffer and writes it out whenever it is full. Each frame is printed as an offset into
 * the module that covers it, and the module lines at the end carry the build ids that tie those
 * offsets to files.
 */
#include "platform/posix/CrashDump.h"

#include <libunwind.h>

#include <cstring>

#include <elf.h>
#include <errno.h>
#include <link.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

namespace plat {
namespace crashdump {

// Must keep the same order as the order table in Capture, which maps each index here to the
// ucontext register that fills it.
const char* const kRegisterNames[kRegisters] = {"rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp", "r8",
                                                "r9",  "r10", "r11", "r12", "r13", "r14", "r15", "rip", "eflags"};

namespace {

// Text put together in a fixed buffer and written in pieces: no heap.
class Out {
public:
    explicit Out(int fd) : mFd(fd) {}

    Out& Text(const char* text)
    {
        while (*text)
            Put(*text++);
        return *this;
    }

    // Digits are gathered lowest first and printed in reverse. The do-loop gives zero one digit,
    // so 0 prints as 0x0, and 0x1a3 prints unpadded as 0x1a3.
    Out& Hex(uint64_t value)
    {
        char digits[16];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 15];
            value >>= 4;
        } while (value != 0);
        Text("0x");
        while (n > 0)
            Put(digits[--n]);
        return *this;
    }

    Out& Dec(long value)
    {
        char digits[24];
        int n = 0;
        const bool negative = value < 0;
        // Negating in unsigned arithmetic keeps the most negative long exact. For -42, v is 42,
        // and its digits print after the minus sign.
        unsigned long v = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do {
            digits[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        if (negative)
            Put('-');
        while (n > 0)
            Put(digits[--n]);
        return *this;
    }

    // Two lowercase hex digits per byte with no prefix, so bytes 0x0f 0xa0 print as 0fa0.
    Out& Bytes(const uint8_t* bytes, size_t size)
    {
        for (size_t i = 0; i < size; ++i) {
            Put("0123456789abcdef"[bytes[i] >> 4]);
            Put("0123456789abcdef"[bytes[i] & 15]);
        }
        return *this;
    }

    // A failed write drops the rest of the buffer but still empties it. Once any write has failed,
    // this and every later Flush return false.
    bool Flush()
    {
        const char* p = mBuffer;
        while (mSize > 0) {
            const ssize_t n = write(mFd, p, mSize);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                mFailed = true;
                break;
            }
            p += n;
            mSize -= static_cast<size_t>(n);
        }
        mSize = 0;
        return !mFailed;
    }

private:
    void Put(char c)
    {
        if (mSize == sizeof(mBuffer))
            Flush();
        mBuffer[mSize++] = c;
    }

    int mFd;
    char mBuffer[4096];
    size_t mSize = 0;
    bool mFailed = false;
};

struct Module {
    uintptr_t base = 0;       // load address: the file's addresses plus this
    uintptr_t begin = 0, end = 0; // what its loaded segments cover
    const char* name = "";
    uint8_t buildId[32] = {};
    size_t buildIdSize = 0;
};

const int kMaxModules = 512;
Module g_modules[kMaxModules];
int g_moduleCount = 0;
char g_programPath[4096];

void ReadBuildId(const dl_phdr_info* info, const ElfW(Phdr) & header, Module& module)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(info->dlpi_addr + header.p_vaddr);
    const uint8_t* end = p + header.p_memsz;
    // Each note is a header, then a name and then a description, each padded to four bytes. A
    // 4-byte name puts the description right after it, and a 21-byte description moves on by 24.
    while (p + sizeof(ElfW(Nhdr)) <= end) {
        const ElfW(Nhdr)* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
        const uint8_t* name = p + sizeof(ElfW(Nhdr));
        const uint8_t* desc = name + ((note->n_namesz + 3) & ~3u);
        // Only a build id that fits the 32 bytes of Module is taken, and the first such note wins.
        if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
            note->n_descsz <= sizeof(module.buildId)) {
            std::memcpy(module.buildId, desc, note->n_descsz);
            module.buildIdSize = note->n_descsz;
            return;
        }
        p = desc + ((note->n_descsz + 3) & ~3u);
    }
}

// dl_iterate_phdr calls this once per loaded object. Returning 1 stops the walk once the table
// holds 512 modules.
int AddModule(dl_phdr_info* info, size_t, void*)
{
    if (g_moduleCount == kMaxModules)
        return 1;
    Module& module = g_modules[g_moduleCount];
    // The slot may still hold a module from an earlier Write, so it is reset first.
    module = Module();
    module.base = info->dlpi_addr;
    module.name = info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : nullptr;
    bool first = true;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD) {
            const uintptr_t begin = info->dlpi_addr + header.p_vaddr, end = begin + header.p_memsz;
            module.begin = first || begin < module.begin ? begin : module.begin;
            module.end = first || end > module.end ? end : module.end;
            first = false;
        } else if (header.p_type == PT_NOTE && module.buildIdSize == 0) {
            ReadBuildId(info, header, module);
        }
    }
    if (first)
        return 0; // nothing loaded (the kernel's own page has its entry too)
    if (!module.name) {
        // The program itself has no name in the list.
        const ssize_t n = readlink("/proc/self/exe", g_programPath, sizeof(g_programPath) - 1);
        // readlink does not end its text with a zero, and a failed call leaves the name empty. The
        // static buffer keeps the name valid after this call.
        g_programPath[n > 0 ? n : 0] = 0;
        module.name = g_programPath;
    }
    ++g_moduleCount;
    return 0;
}

// Ranges are half-open, so an address equal to end belongs to no module. The first match is
// returned, or null when no module covers the address.
const Module* ModuleOf(uintptr_t address)
{
    for (int i = 0; i < g_moduleCount; ++i)
        if (address >= g_modules[i].begin && address < g_modules[i].end)
            return &g_modules[i];
    return nullptr;
}

} // namespace

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "SIG?";
    }
}

void Capture(Record& record, int signal, const void* info, void* context)
{
    const siginfo_t* si = static_cast<const siginfo_t*>(info);
    record.signal = signal;
    record.code = si ? si->si_code : 0;
    record.address = si ? reinterpret_cast<uintptr_t>(si->si_addr) : 0;
#if defined(__x86_64__)
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
    const int order[kRegisters] = {REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_R8,
                                   REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP, REG_EFL};
    for (int i = 0; i < kRegisters; ++i)
        record.registers[i] = static_cast<uint64_t>(uc->uc_mcontext.gregs[order[i]]);
#endif
    // This is reset first so that a failed unwind reports no frames instead of those of an earlier
    // capture.
    record.frameCount = 0;
    unw_cursor_t cursor;
    // UNW_INIT_SIGNAL_FRAME makes the first frame the interrupted instruction itself, not a return
    // address.
    if (unw_init_local2(&cursor, static_cast<unw_context_t*>(context), UNW_INIT_SIGNAL_FRAME) != 0)
        return;
    do {
        unw_word_t ip = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &ip) != 0 || ip == 0)
            break;
        record.frames[record.frameCount++] = static_cast<uintptr_t>(ip);
    } while (record.frameCount < kMaxFrames && unw_step(&cursor) > 0);
}

bool Write(int fd, const Record& record)
{
    // The table is rebuilt on each call, so it shows what is loaded when the dump is written.
    g_moduleCount = 0;
    dl_iterate_phdr(&AddModule, nullptr);

    Out out(fd);
    out.Text("Lanternfall crash dump 1\n");
    out.Text("signal ").Dec(record.signal).Text(" ").Text(SignalName(record.signal)).Text("\n");
    out.Text("code ").Dec(record.code).Text("\n");
    out.Text("address ").Hex(record.address).Text("\n");
    out.Text("thread ").Dec(record.thread).Text("\n");
    for (int i = 0; i < kRegisters; ++i)
        out.Text("register ").Text(kRegisterNames[i]).Text(" ").Hex(record.registers[i]).Text("\n");
    // The first frame is where the fault happened; the others are return addresses.
    for (int i = 0; i < record.frameCount; ++i) {
        const Module* module = ModuleOf(record.frames[i]);
        out.Text("frame ").Dec(i).Text(" ");
        // A frame at 0x5555a000123a in a module based at 0x5555a0000000 prints as 0x123a with that
        // module's name.
        if (module)
            out.Hex(record.frames[i] - module->base).Text(" ").Text(module->name).Text("\n");
        else
            out.Hex(record.frames[i]).Text(" ?\n");
    }
    for (int i = 0; i < g_moduleCount; ++i) {
        const Module& module = g_modules[i];
        out.Text("module ").Hex(module.base).Text(" ");
        if (module.buildIdSize > 0)
            out.Bytes(module.buildId, module.buildIdSize);
        else
            out.Text("-");
        out.Text(" ").Text(module.name).Text("\n");
    }
    return out.Flush();
}

} // namespace crashdump
} // namespace plat
