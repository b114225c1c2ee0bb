/*
 * Runs a program looked up through PATH, with standard input read from /dev/null and standard
 * output captured through a pipe, and returns the output together with whether the program started
 * and its exit code. Standard error is inherited from this process.
 */
#include "platform/host/Process.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {

namespace {

// Reads until end of file or a non-EINTR error and returns what arrived before that.
std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got > 0)
            text.append(buffer, static_cast<size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    return text;
}

} // namespace

ProgramRun RunProgram(const std::vector<std::string>& arguments)
{
    ProgramRun run;
    if (arguments.empty())
        return run;
    int pipeFds[2];
    // Both pipe ends are close-on-exec, so the child keeps only the copy that dup2 places on
    // descriptor 1.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int failed = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (failed != 0) {
        ::close(pipeFds[0]);
        return run;
    }
    run.output = ReadAll(pipeFds[0]);
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A program that cannot be executed ends with 127 from the spawned child.
    run.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    // A child ended by a signal gets -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace plat
