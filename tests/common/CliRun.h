#pragma once

#include "cli/CommandLine.h"

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <vector>

namespace testutil {

// What one run of the command line printed, and how it ended.
struct TCliRun {
    int Status = -1;
    QList<QByteArray> Lines;   // stdout, one per row
    QByteArray Err;
};

// Runs the command line in this process, as `ralvinor args...` would, with
// no terminal on any side: nothing is asked.
inline TCliRun RunCli(const QList<QByteArray>& args)
{
    std::vector<QByteArray> storage(args.begin(), args.end());
    std::vector<char*> argv;
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::FILE* in = std::tmpfile();
    TCliRun run;
    run.Status = RunCommandLine(int(storage.size()), argv.data(), out, err, in);
    std::fclose(in);
    const auto slurp = [](std::FILE* f) {
        QByteArray bytes;
        std::rewind(f);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, qsizetype(n));
        std::fclose(f);
        return bytes;
    };
    const QByteArray text = slurp(out);
    run.Err = slurp(err);
    run.Lines = text.split('\n');
    if (!run.Lines.isEmpty() && run.Lines.last().isEmpty())
        run.Lines.removeLast();
    return run;
}

} // namespace testutil
