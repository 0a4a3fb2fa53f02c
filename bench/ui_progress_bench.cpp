// What the progress window costs a long apply: the same pass over 100,000
// files, renaming every one, with the window (up after 300 ms, updated and
// painted every 40 ms) against no progress at all. Runs alternate, so that
// both see the same disk and the same neighbours.
#include "BenchUtil.h"

#include "engine/Renamefile.h"
#include "platform/DirSearch.h"
#include "platform/Heap.h"
#include "ui/Mainformfm.h"
#include "ui/ProgressMonitor.h"
#include "ui/RenameWorkflow.h"
#include "ui/Skinctrldm.h"

#include <QApplication>

#include <cstdlib>

namespace {

void Run(int count)
{
    const QString dir = bench::MakeFolder(count);
    TMainForm form;   // the owner the window comes up over
    form.show();
    QApplication::processEvents();

    TRenameFiles files;
    TRenamePlanner planner;
    TRenameWorkflow workflow;
    int pass = 0;
    const auto once = [&](bool withWindow) {
        files.LoadFiles(dir, QStringLiteral("/*.*"));
        QStringList names;
        for (int i = 0; i < files.GetCount(); ++i)
            names << files.GetItem(i)->FileName;
        planner.SetFolder(plat::ListNames(dir), names, false);
        // Every pass gives every file a new name.
        const QString prefix = (++pass % 2) ? QStringLiteral("A_") : QStringLiteral("B_");
        const TRenameWorkflow::TOperation op{[] {}, [&](int i, bool apply) {
                                                 TRenameWorkflow::TStep step;
                                                 step.Named = true;
                                                 step.Name = files.GetItem(i)->NewBaseName(
                                                     prefix + QString::number(i), apply, step.Failed);
                                                 return step;
                                             }};
        TProgressMonitor monitor(&form, QStringLiteral("正在重命名…"), {withWindow ? 300 : -1, 40});
        timespec t0{}, t1{};
        clock_gettime(CLOCK_MONOTONIC, &t0);
        const TRenameWorkflow::TOutcome out = workflow.Apply(
            files, op, [&](const QStringList& n) { return planner.Plan(n); }, names, [] {}, monitor.Progress());
        clock_gettime(CLOCK_MONOTONIC, &t1);
        if (out.Done != count)
            std::fprintf(stderr, "renamed %d of %d\n", out.Done, count);
        return (t1.tv_sec - t0.tv_sec) * 1e3 + (t1.tv_nsec - t0.tv_nsec) / 1e6;
    };
    double without = 1e300, with = 1e300;
    for (int r = 0; r < 5; ++r) {
        without = std::min(without, once(false));
        with = std::min(with, once(true));
    }
    const std::string tag = std::to_string(count / 1000) + "k";
    bench::Report("apply " + tag + ", no progress (baseline)", without);
    bench::Report("apply " + tag + ", progress window", with, without);
    bench::RemoveFolder(dir);
}

} // namespace

int main(int argc, char** argv)
{
    plat::KeepFreedHeap();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TSkinCtrlModule skin;
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    Run(count > 0 ? count : 100000);
    return 0;
}
