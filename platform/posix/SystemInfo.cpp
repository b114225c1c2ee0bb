#include "platform/host/Platform.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/utsname.h>
#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

// The kernel's release numbers stand in for the OS version; its name and
// build text go where a service pack would be named.
BOOL GetVersionExA(OSVERSIONINFOA* info)
{
    utsname u;
    if (uname(&u) != 0)
        return FALSE;
    unsigned major = 0, minor = 0, build = 0;
    std::sscanf(u.release, "%u.%u.%u", &major, &minor, &build);
    info->dwMajorVersion = major;
    info->dwMinorVersion = minor;
    info->dwBuildNumber = build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::string text = std::string(u.sysname) + " " + u.release + " " + u.machine;
    std::snprintf(info->szCSDVersion, sizeof(info->szCSDVersion), "%s", text.c_str());
    return TRUE;
}

namespace plat {

void CpuId(unsigned leaf, uint32_t regs[4])
{
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
#if defined(__i386__) || defined(__x86_64__)
    unsigned a, b, c, d;
    if (__get_cpuid(leaf, &a, &b, &c, &d)) {
        regs[0] = a;
        regs[1] = b;
        regs[2] = c;
        regs[3] = d;
    }
#else
    (void)leaf;
#endif
}

} // namespace plat
