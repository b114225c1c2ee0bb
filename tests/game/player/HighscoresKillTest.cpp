// The high-score file under a child process that is killed while it saves,
// and under a file-size limit that makes a save fail.
#include "game/player/Highscores.h"

#include "support/FileTestUtil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The writer, started with these arguments; its stdout and stderr are
// pipes the test reads.
struct Writer {
    pid_t pid = -1;
    int out = -1;
    int err = -1;

    explicit Writer(const std::vector<std::string>& args)
    {
        int outPipe[2], errPipe[2];
        if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(outPipe[1], 1);
            dup2(errPipe[1], 2);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(ZOV_HIGHSCORES_WRITER));
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(ZOV_HIGHSCORES_WRITER, argv.data());
            _exit(127);
        }
        close(outPipe[1]);
        close(errPipe[1]);
        out = outPipe[0];
        err = errPipe[0];
    }
    ~Writer()
    {
        close(out);
        close(err);
    }

    // Everything on the pipe up to its end, or up to the first line end
    // when line is set.
    static std::string Read(int fd, bool line)
    {
        std::string text;
        char c;
        while (read(fd, &c, 1) == 1) {
            text += c;
            if (line && c == '\n')
                break;
        }
        return text;
    }
};

int Wait(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// The arcade table after the writer's scores up to best went in, one at a
// time from the defaults: the newest first, then the defaults left.
bool IsAWholeState(const Highscores& scores, int best)
{
    const int added = std::min(best - 1000000, 10);
    const Highscores::Table& arcade = scores.GetTable(0);
    for (int i = 0; i < 10; ++i) {
        const bool mine = i < added;
        const int score = mine ? best - i : 1000000 - (i - added) * 100000;
        const std::wstring name = mine ? L"K" + std::to_wstring(score) : L"Quenmoor";
        if (arcade[i].score != score || arcade[i].player_name != name)
            return false;
    }
    for (const Highscores::ScoreEntry& e : scores.GetTable(1))
        if (e.player_name != L"Quenmoor")
            return false;
    return true;
}

TEST(HighscoresKill, AKilledSaveLeavesTheOldFileOrTheNewOneWhole)
{
    const unsigned seed = std::getenv("ZOV_KILL_SEED") ? std::atoi(std::getenv("ZOV_KILL_SEED")) : 20240521u;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, 30000); // microseconds after the start
    test::ScratchFolder folder("highscores_kill");
    const std::string file = folder.Path("highscores.dat");
    const int rounds = 80;
    int best = 1000000, temporariesLeft = 0, roundsThatSaved = 0;

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round));
        Writer writer({"loop", folder.Name()});
        ASSERT_GT(writer.pid, 0);
        // The moments count from the end of its start-up, which takes far
        // longer than a save.
        ASSERT_EQ(Writer::Read(writer.out, true), "ready\n");
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(writer.pid, SIGKILL);
        const int status = Wait(writer.pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself: " << status;

        temporariesLeft += std::filesystem::exists(file + ".tmp");
        if (!std::filesystem::exists(file))
            continue;
        test::LogCapture log;
        Highscores scores(folder.Name());
        for (const auto& line : log.Lines())
            ASSERT_NE(line.first, 1) << line.second;
        const int now = scores.GetTable(0)[0].score;
        ASSERT_GE(now, best);
        roundsThatSaved += now > best;
        best = now;
        ASSERT_TRUE(IsAWholeState(scores, best)) << "best " << best;
    }
    RecordProperty("rounds", rounds);
    RecordProperty("scores_saved", best - 1000000);
    RecordProperty("temporaries_left_by_kills", temporariesLeft);
    std::printf("%d rounds: %d scores saved, %d rounds saved something, %d kills left a temporary\n", rounds,
                best - 1000000, roundsThatSaved, temporariesLeft);
    EXPECT_GT(roundsThatSaved, rounds / 4);
}

TEST(HighscoresKill, ASaveBeyondTheFileSizeLimitLeavesTheOldFileAndNoTemporary)
{
    test::ScratchFolder folder("highscores_limit");
    {
        Highscores scores(folder.Name());
        scores.AddScore(L"Old", 1500000, 0);
    }
    const std::string file = folder.Path("highscores.dat");
    const std::string old = ReadWhole(file);
    ASSERT_EQ(old.size(), 511u);

    // Its log goes to a pipe: a file would meet the limit too.
    Writer writer({"limited", folder.Name(), "100"});
    ASSERT_GT(writer.pid, 0);
    const std::string log = Writer::Read(writer.err, false);
    const int status = Wait(writer.pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(log.find("1 Can't save Highscores, reason: output stream error"), std::string::npos) << log;
    EXPECT_EQ(ReadWhole(file), old);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
}

} // namespace
