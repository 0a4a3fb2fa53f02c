// What the progress window costs a long apply: the same pass over 100,000
// files, renaming every one, with the window (up after 300 ms, updated and
// painted every 100 ms) against no progress at all, in wall-clock and in
// thread CPU time. Runs alternate, so that both see the same disk and the
// same neighbours, and each starts with no event left queued by the one
// before.
#include "BenchUtil.h"
#include "UiBench.h"

#include "engine/Renamefile.h"
#include "platform/DirSearch.h"
#include "ui/Mainformfm.h"
#include "ui/ProgressMonitor.h"
#include "engine/RenameWorkflow.h"

#include <QApplication>

#include <algorithm>
#include <utility>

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
    // Time spent in the progress calls of the last pass, and in those of
    // them that took over 0.1 ms: the ones that let events in (showed or
    // painted the window), and any the scheduler cut into. The others only
    // read the clock.
    double inside = 0, painting = 0;
    int paints = 0;
    const auto once = [&](bool withWindow, bool timeInside = false) {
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
        // What the last pass left queued (the closed window's deletion, the
        // owner's repaint) runs here, not in the next pass that lets events
        // in: a pass without progress lets none in, and would leave them to
        // the pass with the window.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        TProgressMonitor monitor(&form, QStringLiteral("正在重命名…"), {withWindow ? 300 : -1, 100});
        TPassProgress progress = monitor.Progress();
        inside = painting = 0;
        paints = 0;
        if (timeInside)
            progress = [&, inner = progress](int done, int total, const QString& name) {
                timespec a{}, b{};
                clock_gettime(CLOCK_MONOTONIC, &a);
                const bool go = inner(done, total, name);
                clock_gettime(CLOCK_MONOTONIC, &b);
                const double ms = (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
                inside += ms;
                if (ms > 0.1) {
                    painting += ms;
                    ++paints;
                }
                return go;
            };
        timespec t0{}, t1{}, c0{}, c1{};
        clock_gettime(CLOCK_MONOTONIC, &t0);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
        const TRenameWorkflow::TOutcome out = workflow.Apply(
            files, op, [&](const QStringList& n) { return planner.Plan(n); }, names, [] {}, progress);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
        clock_gettime(CLOCK_MONOTONIC, &t1);
        if (out.Done != count)
            std::fprintf(stderr, "renamed %d of %d\n", out.Done, count);
        const auto ms = [](const timespec& a, const timespec& b) {
            return (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
        };
        return std::pair(ms(t0, t1), ms(c0, c1));
    };
    std::pair<double, double> without{1e300, 1e300}, with{1e300, 1e300};
    for (int r = 0; r < 12; ++r) {
        // Each way renames into both prefixes, first or second in turn.
        const bool windowFirst = r % 2 != 0;
        const auto first = once(windowFirst);
        const auto second = once(!windowFirst);
        const auto& a = windowFirst ? second : first;
        const auto& b = windowFirst ? first : second;
        without = {std::min(without.first, a.first), std::min(without.second, a.second)};
        with = {std::min(with.first, b.first), std::min(with.second, b.second)};
    }
    const std::string tag = std::to_string(count / 1000) + "k";
    bench::Report("apply " + tag + ", no progress (baseline)", without.first);
    bench::Report("apply " + tag + ", progress window", with.first, without.first);
    bench::Report("apply " + tag + ", no progress cpu (baseline)", without.second);
    bench::Report("apply " + tag + ", progress window cpu", with.second, without.second);
    // The window's own share, steadier than the difference of two passes:
    // the time spent in its calls during one pass.
    const double passMs = once(true, true).first;
    bench::Report("apply " + tag + ", time inside the progress calls", inside, passMs);
    bench::Report("apply " + tag + ", of it showing and painting the window (" + std::to_string(paints) + " calls)",
                  painting, passMs);
    bench::RemoveFolder(dir);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::UiMain(argc, argv, Run);
}
