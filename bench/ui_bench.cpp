// The main window against the engine alone, on the same folder of 100,000
// files: a reload (folder search, list, preview of every row with its plan)
// through the Refresh button, against a rename session's load and the same
// preview. The window should add little: no object per row, one reset and
// one change report per pass.
//
// Then the Preview button against the session's preview with its plan, from
// few refusals to nearly all, and against the window's preview alone: the
// same list update and repaint with the session's preview without its plan.
//
// Then the Preview button at 1,000,000 rows (RALVINOR_BENCH_LARGE_ROWS=N for
// another count, 0 for none) against LoadFiles of the same folder.
//
// Then typing into a field with the folder listed, in bursts of keys 30 ms
// apart with pauses in which a preview pass starts: the longest gap between
// two keys of a burst the field handled, against one whole preview pass of
// the same folder (the preview follows the typing in slices, so a key never
// waits for a whole pass) and against the same typing over an empty list.
//
// Then the window's memory as the program runs, each figure in a fresh
// process of this benchmark: resident memory after a folder is listed,
// previewed with numbering and its plan, and refreshed, over the idle window
// at 100,000 rows and in total at 1,000,000.
#include "BenchUtil.h"
#include "UiBench.h"

#include "engine/RenameSession.h"
#include "engine/Renamefile.h"
#include "platform/Heap.h"
#include "ui/DirTree.h"
#include "ui/FileListModel.h"
#include "ui/Mainformfm.h"
#include "ui/Skinctrldm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct TCase {
    const char* Name;
    std::function<void(TMainForm&)> Choose;   // picks the operation in the window
};

// The operations chosen through the window's controls: "IMG" replaced by
// "Trip", the base name in lower case, and numbering "Trip_000001" onwards
// on the base name.
void ChooseReplace(TMainForm& f)
{
    f.edtFindString->setText(QStringLiteral("IMG"));
    f.edtReplaceString->setText(QStringLiteral("Trip"));
    f.pgcOp->setCurrentIndex(TMainForm::pageReplace);
}

void ChooseLowerCase(TMainForm& f)
{
    f.pgcOp->setCurrentIndex(TMainForm::pageFileName);
    f.crbFileNameLower->setChecked(true);
}

void ChooseNumbering(TMainForm& f)
{
    f.edtNumberPrefix->setText(QStringLiteral("Trip_"));
    f.edtNumberSuffix->clear();
    f.edtNumberBit->setValue(6);
    f.edtNumberStart->setValue(1);
    f.edtNumberPlue->setValue(1);
    f.pgcOp->setCurrentIndex(TMainForm::pageNumber);
    f.crbNumberFileName->setChecked(true);
}

// The window's figure against the session's for one case: `windowPass` and
// `enginePass` do the same work, the engine's without any widget.
void Compare(const std::string& what, int runs, const std::function<void()>& enginePass,
             const std::function<void()>& windowPass)
{
    const double engineMs = bench::BestMs(runs, enginePass);
    const double windowMs = bench::BestMs(runs, windowPass);
    const double engineCpu = bench::BestCpuMs(runs, enginePass);
    const double windowCpu = bench::BestCpuMs(runs, windowPass);
    bench::Report("engine" + what + " (baseline)", engineMs);
    bench::Report("window" + what, windowMs, engineMs);
    bench::Report("engine" + what + " cpu (baseline)", engineCpu);
    bench::Report("window" + what + " cpu", windowCpu, engineCpu);
}

// Shows the window with `dir` chosen in its folder tree; false, said on
// stderr, when the tree cannot find it.
bool ShowFolder(TMainForm& form, const QString& dir)
{
    form.show();
    QApplication::processEvents();
    if (form.tvDirTree->SelectPath(dir))
        return true;
    std::fprintf(stderr, "the folder is not in the tree\n");
    return false;
}

void Run(int count)
{
    const std::string tag = std::to_string(count / 1000) + "k";
    const QString dir = bench::MakeFolder(count);

    TMainForm form;
    if (!ShowFolder(form, dir))
        return;

    const std::vector<TCase> cases = {
        {"BaseNameUpper", [](TMainForm& f) { f.crbFileNameUpper->setChecked(true); }},
        {"NewExtName",
         [](TMainForm& f) {
             f.pgcOp->setCurrentIndex(TMainForm::pageExtName);
             f.crbNewExtName->setChecked(true);
         }},
        {"ReplaceString", ChooseReplace},
        {"Numbering", ChooseNumbering},
    };

    // The engine runs the operation the window has just read from its
    // controls, so both make the same names.
    TRenameSession engine;
    QStringList names;
    const auto sameNames = [&] {
        if (form.FileList()->Previews() != names)
            std::fprintf(stderr, "the window's preview differs from the engine's\n");
    };
    for (const TCase& c : cases) {
        c.Choose(form);
        engine.Operation = form.Session().Operation;
        Compare(std::string(" reload+preview+plan ") + c.Name + " " + tag, 5,
                [&] {
                    engine.Load(dir, QStringLiteral("/*.*"));
                    engine.Preview(names);
                },
                [&] {
                    form.btnRefresh->click();
                    QApplication::processEvents();   // and let the list repaint
                });
        sameNames();
    }

    // The preview with its plan, from few refusals to nearly all.
    const std::vector<TCase> planCases = {
        {"ReplaceString (all renamed)", ChooseReplace},
        {"BaseNameLower (all renamed, case only)", ChooseLowerCase},
        {"Numbering (all renamed)", ChooseNumbering},
        {"Numbering (chain: all taken but the last)",
         [](TMainForm& f) {
             f.edtNumberPrefix->setText(QStringLiteral("IMG_"));
             f.btnPri->click();
         }},
        {"Numbering (increment 0: all duplicates but the first)",
         [](TMainForm& f) {
             f.edtNumberPrefix->setText(QStringLiteral("Trip_"));
             f.edtNumberPlue->setValue(0);
             f.btnPri->click();
         }},
    };
    engine.Load(dir, QStringLiteral("/*.*"));
    for (const TCase& c : planCases) {
        c.Choose(form);
        engine.Operation = form.Session().Operation;
        const auto windowPass = [&] {
            form.btnPri->click();
            QApplication::processEvents();
        };
        Compare(std::string(" preview+plan ") + c.Name + " " + tag, 9, [&] { engine.Preview(names); }, windowPass);
        sameNames();
        // The window's own update with a preview that has no plan: the
        // previews set, the plan's marks cleared, the list repainted.
        const auto alonePass = [&] {
            form.FileList()->EditPreviews([&](QStringList& previews) { engine.Preview(previews, false); });
            form.FileList()->ClearMarks();
            QApplication::processEvents();
        };
        const std::string what = std::string(" ") + c.Name + " " + tag;
        const double aloneMs = bench::BestMs(9, alonePass);
        const double planMs = bench::BestMs(9, windowPass);
        const double aloneCpu = bench::BestCpuMs(9, alonePass);
        const double planCpu = bench::BestCpuMs(9, windowPass);
        bench::Report("window preview alone" + what + " (baseline)", aloneMs);
        bench::Report("window preview+plan" + what + " vs preview alone", planMs, aloneMs);
        bench::Report("window preview alone" + what + " cpu (baseline)", aloneCpu);
        bench::Report("window preview+plan" + what + " vs preview alone cpu", planCpu, aloneCpu);
        std::printf("  (%s)\n", form.lblPlan->text().toUtf8().constData());
    }

    bench::RemoveFolder(dir);
}

// The Preview button on a large folder, `dir` of `count` files, against
// LoadFiles of the same folder.
void RunLarge(int count, const QString& dir)
{
    const std::string tag = std::to_string(count / 1000) + "k";
    TMainForm form;
    if (!ShowFolder(form, dir))
        return;
    form.btnRefresh->click();
    QApplication::processEvents();
    double loadMs = 0, loadCpu = 0;
    {
        TRenameFiles files;   // gone, with its memory, before the window's passes
        const auto load = [&] { files.LoadFiles(dir, QStringLiteral("/*.*")); };
        loadMs = bench::BestMs(5, load);
        loadCpu = bench::BestCpuMs(5, load);
    }
    bench::Report("LoadFiles " + tag + " (baseline)", loadMs);
    bench::Report("LoadFiles " + tag + " cpu (baseline)", loadCpu);
    const std::vector<TCase> cases = {
        {"ReplaceString (all renamed)", ChooseReplace},
        {"BaseNameLower (all renamed, case only)", ChooseLowerCase},
        {"Numbering (all renamed)", ChooseNumbering},
    };
    for (const TCase& c : cases) {
        c.Choose(form);
        const auto windowPass = [&] {
            form.btnPri->click();
            QApplication::processEvents();
        };
        const double ms = bench::BestMs(5, windowPass);
        const double cpu = bench::BestCpuMs(5, windowPass);
        if (form.FileList()->rowCount() != count || form.FileList()->Plan().Counts.Renamed != count)
            std::fprintf(stderr, "the window did not preview and plan every row\n");
        bench::Report("window preview+plan " + std::string(c.Name) + " " + tag + " vs LoadFiles", ms, loadMs);
        bench::Report("window preview+plan " + std::string(c.Name) + " " + tag + " vs LoadFiles cpu", cpu, loadCpu);
    }
}

// Types `keys` letters into the numbering prefix in bursts of six, one key
// every 30 ms, with a pause of 250 ms after each burst: long enough for a
// preview pass to start, so that the next burst meets it. Waits for the
// preview to follow; the longest gap between two keys of one burst the
// field handled, in milliseconds.
double LongestKeyGapMs(TMainForm& form, int keys)
{
    constexpr int burst = 6;
    QLineEdit* edit = form.edtNumberPrefix;
    edit->clear();
    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> handled;
    const QMetaObject::Connection seen =
        QObject::connect(edit, &QLineEdit::textEdited, [&] { handled.push_back(clock.nsecsElapsed()); });
    QTimer typist;
    typist.setSingleShot(true);
    int sent = 0;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
        QCoreApplication::postEvent(edit, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
        if (++sent < keys)
            typist.start(sent % burst == 0 ? 250 : 30);
    });
    typist.start(0);
    while (int(handled.size()) < keys || !form.PreviewCurrent())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(seen);
    qint64 longest = 0;
    for (std::size_t i = 1; i < handled.size(); ++i) {
        if (i % burst != 0)
            longest = std::max(longest, handled[i] - handled[i - 1]);
    }
    return longest / 1e6;
}

void RunTyping(int count)
{
    const std::string tag = std::to_string(count / 1000) + "k";
    const QString dir = bench::MakeFolder(count);
    const QString empty = dir + QStringLiteral("/empty");
    QDir().mkpath(empty);
    TMainForm form;
    form.show();
    QApplication::processEvents();
    ChooseNumbering(form);
    if (!form.tvDirTree->SelectPath(empty)) {
        std::fprintf(stderr, "the folder is not in the tree\n");
        return;
    }
    form.btnRefresh->click();
    const double idleGap = LongestKeyGapMs(form, 40);
    form.tvDirTree->SelectPath(dir);
    form.btnRefresh->click();
    const double passMs = bench::BestMs(3, [&] { form.btnPri->click(); });
    const double gap = LongestKeyGapMs(form, 40);
    bench::Report("one preview pass " + tag + " (baseline)", passMs);
    bench::Report("longest gap between two keys typed " + tag, gap, passMs);
    bench::Report("longest gap between two keys typed, empty list (baseline)", idleGap);
    bench::Report("longest gap between two keys typed " + tag + " (vs empty list)", gap, idleGap);
    QDir(empty).removeRecursively();
    bench::RemoveFolder(dir);
}

// One figure of the window's memory, in a process of its own. `dir`, when
// given, is a folder of `count` files made beforehand.
void RunMemory(int count, QString dir)
{
    const bool ownFolder = dir.isEmpty();
    if (ownFolder)
        dir = bench::MakeFolder(count);
    const std::string tag = std::to_string(count / 1000) + "k";
    TMainForm form;
    form.show();
    QApplication::processEvents();
    const long long idle = bench::ResidentBytes();
    if (!form.tvDirTree->SelectPath(dir)) {
        std::fprintf(stderr, "the folder is not in the tree\n");
        return;
    }
    form.btnRefresh->click();
    QApplication::processEvents();
    form.edtNumberPrefix->setText(QStringLiteral("Trip_"));
    form.edtNumberBit->setValue(7);
    form.pgcOp->setCurrentIndex(TMainForm::pageNumber);
    form.crbNumberFileName->setChecked(true);
    form.btnPri->click();
    QApplication::processEvents();
    form.btnRefresh->click();
    QApplication::processEvents();
    if (form.FileList()->rowCount() != count || form.lblPlan->text().isEmpty())
        std::fprintf(stderr, "the window did not list, preview and plan the folder\n");
    const double total = bench::ResidentBytes() / 1048576.0;
    if (count < 1000000)
        std::printf("window with %s rows listed: %.1f MB\n", tag.c_str(), total - idle / 1048576.0);
    else
        std::printf("window with %s rows listed: %.1f MB total\n", tag.c_str(), total);
    std::fflush(stdout);
    if (ownFolder)
        bench::RemoveFolder(dir);
}

} // namespace

int main(int argc, char** argv)
{
    // "--typing COUNT": the typing figures alone, for another folder size.
    if (argc > 2 && std::strcmp(argv[1], "--typing") == 0)
        return bench::UiMain(argc, argv, [&](int) { RunTyping(std::atoi(argv[2])); });
    // "--previews COUNT": the reload and preview figures alone.
    if (argc > 2 && std::strcmp(argv[1], "--previews") == 0)
        return bench::UiMain(argc, argv, [&](int) { Run(std::atoi(argv[2])); });
    // "--memory COUNT [DIR]": one memory figure (see RunMemory), in a
    // process of its own.
    if (argc > 2 && std::strcmp(argv[1], "--memory") == 0) {
        return bench::UiMain(argc, argv, [&](int) {
            RunMemory(std::atoi(argv[2]), argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
        });
    }
    // "--large COUNT DIR": the large-folder figures (see RunLarge), in a
    // process of its own.
    if (argc > 3 && std::strcmp(argv[1], "--large") == 0)
        return bench::UiMain(argc, argv, [&](int) { RunLarge(std::atoi(argv[2]), QString::fromLocal8Bit(argv[3])); });
    return bench::UiMain(argc, argv, [](int count) {
        Run(count);
        RunTyping(count);
        const std::string self = "'" + QCoreApplication::applicationFilePath().toStdString() + "'";
        const auto child = [&](const std::string& args) {
            if (std::system((self + " " + args).c_str()) != 0)
                std::fprintf(stderr, "%s failed\n", args.c_str());
        };
        child("--memory 100000");
        // The large folder is made once for both of its figures.
        const int large = qEnvironmentVariableIsSet("RALVINOR_BENCH_LARGE_ROWS")
                              ? qEnvironmentVariableIntValue("RALVINOR_BENCH_LARGE_ROWS")
                              : 1000000;
        if (large > 0) {
            const QString dir = bench::MakeFolder(large);
            const std::string rows = std::to_string(large) + " '" + dir.toStdString() + "'";
            child("--large " + rows);
            child("--memory " + rows);
            bench::RemoveFolder(dir);
        }
    });
}
