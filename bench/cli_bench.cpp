// The command line as a whole process: `ralvinor --lower-ext FOLDER` on a
// folder of photos against a bare loop making the same renames (readdir of
// the folder, then one renameat2 per file), each run from the same state.
#include "BenchUtil.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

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

void RunProgram(const char* program, const char* option, const std::string& dir)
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
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s %s ended with status %d\n", program, option, status);
}

} // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const QString folder = bench::MakeFolder(count);
    const std::string dir = folder.toStdString();
    // The program journals its passes: in a state folder of the bench's own.
    const QString state = folder + QStringLiteral("-state");
    setenv("XDG_STATE_HOME", state.toLocal8Bit().constData(), 1);
    constexpr int runs = 3;
    double bare = 1e300, program = 1e300;
    for (int i = 0; i < runs; ++i) {
        bare = std::min(bare, bench::BestMs(1, [&] { BareLoop(dir, ".JPG", ".jpg"); }));
        BareLoop(dir, ".jpg", ".JPG");
        program = std::min(program, bench::BestMs(1, [&] { RunProgram(RALVINOR_PROGRAM, "--lower-ext", dir); }));
        BareLoop(dir, ".jpg", ".JPG");
    }
    bench::Report("bare rename loop, " + std::to_string(count) + " files", bare);
    bench::Report("ralvinor --lower-ext, " + std::to_string(count) + " files (whole process)", program, bare);
    bench::RemoveFolder(folder);
    bench::RemoveFolder(state);
    return 0;
}
