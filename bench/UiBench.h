#pragma once

#include "BenchUtil.h"
#include "platform/Heap.h"
#include "ui/Skinctrldm.h"

#include <QApplication>

#include <cstdlib>
#include <functional>

namespace bench {

// The main of a benchmark of the windows: offscreen unless told otherwise,
// the program's look, and `run` on a folder of the given number of files
// (100,000, or the first argument, e.g. a smaller one for a profiler).
inline int UiMain(int argc, char** argv, const std::function<void(int count)>& run)
{
    plat::KeepFreedHeap();   // as the program does at start-up
    const TPrivateState state;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TSkinCtrlModule skin;
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    run(count > 0 ? count : 100000);
    return 0;
}

} // namespace bench
