// The command line as a whole process: `ralvinor --lower-ext FOLDER` on a
// folder of photos against a bare loop making the same renames (readdir of
// the folder, then one renameat2 per file), each run from the same state
// and after a sync, so that neither waits for what the other left
// unwritten. The program's report goes to /dev/null, as a user's would to a
// file. In wall-clock time and in CPU time (the bare loop's process, the
// program's child). 1,000,000 files unless told another count, as the first
// argument or in RALVINOR_CLI_BENCH_FILES.
#include "BenchUtil.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double Ms(const timeval& t)
{
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// Renames every "*.<from>" of `dir` to "*.<to>", never over a file.
void BareLoop(const std::string& dir, const char* from, const char* to)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    DIR* d = ::fdopendir(fd);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::size_t n = std::strlen(e->d_name);
        if (n > 4 && std::strcmp(e->d_name + n - 4, from) == 0)
            names.emplace_back(e->d_name);
    }
    for (const std::string& name : names) {
        std::string target = name.substr(0, name.size() - 4) + to;
        ::renameat2(fd, name.c_str(), fd, target.c_str(), RENAME_NOREPLACE);
    }
    ::closedir(d);
}

// Runs the program and returns its CPU time in ms (-1 when it failed).
double RunProgram(const char* program, const char* option, const std::string& dir)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(program, program, option, dir.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s ended with status %d\n", program, option, status);
        return -1;
    }
    return Ms(usage.ru_utime) + Ms(usage.ru_stime);
}

// This process's CPU time in ms.
double OwnCpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return Ms(usage.ru_utime) + Ms(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    const char* told = argc > 1 ? argv[1] : std::getenv("RALVINOR_CLI_BENCH_FILES");
    const int count = told ? std::atoi(told) : 1000000;
    const QString folder = bench::MakeFolder(count);
    const std::string dir = folder.toStdString();
    // The program journals its passes: in a state folder of the bench's own.
    const QString state = folder + QStringLiteral("-state");
    setenv("XDG_STATE_HOME", state.toLocal8Bit().constData(), 1);
    constexpr int runs = 3;
    double bare = 1e300, program = 1e300, bareCpu = 1e300, programCpu = 1e300;
    for (int i = 0; i < runs; ++i) {
        ::sync();
        const double cpu0 = OwnCpuMs();
        bare = std::min(bare, bench::BestMs(1, [&] { BareLoop(dir, ".JPG", ".jpg"); }));
        bareCpu = std::min(bareCpu, OwnCpuMs() - cpu0);
        BareLoop(dir, ".jpg", ".JPG");
        ::sync();
        double cpu = -1;
        program = std::min(program, bench::BestMs(1, [&] { cpu = RunProgram(RALVINOR_PROGRAM, "--lower-ext", dir); }));
        if (cpu >= 0)
            programCpu = std::min(programCpu, cpu);
        BareLoop(dir, ".jpg", ".JPG");
    }
    const std::string files = std::to_string(count) + " files";
    bench::Report("bare rename loop, " + files, bare);
    bench::Report("ralvinor --lower-ext, " + files + " (whole process)", program, bare);
    bench::Report("bare rename loop, " + files + " cpu", bareCpu);
    bench::Report("ralvinor --lower-ext, " + files + " (whole process) cpu", programCpu, bareCpu);
    bench::RemoveFolder(folder);
    bench::RemoveFolder(state);
    return 0;
}
