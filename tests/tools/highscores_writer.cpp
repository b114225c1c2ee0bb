// A child process for the high-score save tests.
//   highscores_writer loop FOLDER          adds rising arcade scores for ever,
//                                          each saved; the score k goes in as
//                                          "K<k>", one above the best so far;
//                                          "ready" on stdout once loaded
//   highscores_writer limited FOLDER BYTES adds one score with files limited
//                                          to BYTES (SIGXFSZ ignored, so a
//                                          write past it fails instead)
// Log lines go to stderr.
#include "game/player/Highscores.h"

#include "engine/core/Console.h"
#include "engine/core/Engine.h"

#include <boost/make_shared.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>

namespace {

class StderrConsole : public zov::Console {
public:
    void Clear() override {}
    void Print(const int& level, const std::wstring& text) override
    {
        std::fprintf(stderr, "%d %ls\n", level, text.c_str());
    }
    void Toggle() override {}
    bool IsOpen() override { return false; }
};

int Loop(const std::string& folder)
{
    Highscores scores(folder);
    std::printf("ready\n");
    std::fflush(stdout);
    for (int next = scores.GetTable(0)[0].score + 1;; ++next)
        scores.AddScore(L"K" + std::to_wstring(next), next, 0);
}

int Limited(const std::string& folder, long bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        std::perror("setrlimit");
        return 2;
    }
    Highscores scores(folder);
    scores.AddScore(L"Limited", 2000000000, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    zov::Engine::Instance()->SetConsole(boost::make_shared<StderrConsole>());
    if (argc == 3 && std::strcmp(argv[1], "loop") == 0)
        return Loop(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "limited") == 0)
        return Limited(argv[2], std::atol(argv[3]));
    std::fprintf(stderr, "usage: %s loop FOLDER | limited FOLDER BYTES\n", argv[0]);
    return 2;
}
