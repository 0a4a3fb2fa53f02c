// Engine figures against bare system calls on the same folders:
//   LoadFiles          vs a bare readdir of the folder (also at 1,000,000 files)
//   preview passes     vs LoadFiles
//   apply (numbering)  vs a bare renameat2 loop over as many files
#include "BenchUtil.h"

#include "engine/RenamePlan.h"
#include "platform/DirSearch.h"
#include "platform/Heap.h"
#include "engine/Renamefile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <dirent.h>
#include <functional>
#include <vector>

namespace {

// LoadFiles against a bare readdir of the same folder, in wall-clock and in
// CPU time (the steadier figure on a shared machine); the wall-clock time of
// LoadFiles.
double ListingFigures(const std::string& tag, const QString& dir, TRenameFiles& set)
{
    const QByteArray path = QFile::encodeName(dir);
    const auto bare = [&] {
        DIR* d = opendir(path.constData());
        long n = 0;
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
        if (n < 0)
            std::puts("");
    };
    const auto load = [&] { set.LoadFiles(dir, QStringLiteral("/*.*")); };
    const double readdirMs = bench::BestMs(5, bare);
    const double loadMs = bench::BestMs(5, load);
    const double readdirCpu = bench::BestCpuMs(5, bare);
    const double loadCpu = bench::BestCpuMs(5, load);
    bench::Report("readdir " + tag + " (baseline)", readdirMs);
    bench::Report("LoadFiles " + tag, loadMs, readdirMs);
    bench::Report("readdir " + tag + " cpu (baseline)", readdirCpu);
    bench::Report("LoadFiles " + tag + " cpu", loadCpu, readdirCpu);
    return loadMs;
}

// The base name numbering gives row `i`: "Trip_000001" onwards.
QString NumberedBase(int i)
{
    return QStringLiteral("Trip_%1").arg(i + 1, 6, 10, QLatin1Char('0'));
}

struct TPreview {
    const char* name;
    std::function<QString(TRenameFile&, bool&)> op;
};

void Run(int count)
{
    const std::string tag = std::to_string(count / 1000) + "k";
    const QString dir = bench::MakeFolder(count);

    const long long before = bench::ResidentBytes();
    auto* set = new TRenameFiles;
    const double loadMs = ListingFigures(tag, dir, *set);
    std::printf("loaded set memory %s: %.1f MB\n", tag.c_str(), (bench::ResidentBytes() - before) / 1048576.0);

    const QString s1 = QStringLiteral("IMG"), s2 = QStringLiteral("Trip"), ext = QStringLiteral(".jpeg");
    const TPreview previews[] = {
        {"BaseNameUpper", [](TRenameFile& f, bool& x) { return f.BaseNameUpper(false, x); }},
        {"BaseNameLower", [](TRenameFile& f, bool& x) { return f.BaseNameLower(false, x); }},
        {"BaseNameFirstUpper", [](TRenameFile& f, bool& x) { return f.BaseNameFirstUpper(false, x); }},
        {"ExtNameUpper", [](TRenameFile& f, bool& x) { return f.ExtNameUpper(false, x); }},
        {"ExtNameLower", [](TRenameFile& f, bool& x) { return f.ExtNameLower(false, x); }},
        {"NewExtName", [&](TRenameFile& f, bool& x) { return f.NewExtName(ext, false, x); }},
        {"NewBaseName", [&](TRenameFile& f, bool& x) { return f.NewBaseName(s2, false, x); }},
        {"ReplaceString", [&](TRenameFile& f, bool& x) { return f.ReplaceString(s1, s2, false, x); }},
        {"RemoveString", [&](TRenameFile& f, bool& x) { return f.RemoveString(s1, false, x); }},
        {"RemoveStringExt", [](TRenameFile& f, bool& x) { return f.RemoveStringExt(2, 3, false, x); }},
        {"InsertString", [&](TRenameFile& f, bool& x) { return f.InsertString(s2, 3, false, x); }},
    };
    std::vector<QString> out(static_cast<std::size_t>(set->GetCount()));
    for (const TPreview& p : previews) {
        const double ms = bench::BestMs(5, [&] {
            bool failed = false;
            for (int i = 0; i < set->GetCount(); ++i)
                out[static_cast<std::size_t>(i)] = p.op(*set->GetItem(i), failed);
        });
        bench::Report(std::string("preview ") + p.name + " " + tag + " (vs LoadFiles)", ms, loadMs);
    }

    // The plan of a numbering preview: every row renamed, each new name looked
    // up against the folder as the steps before it left it.
    {
        QStringList oldNames, newNames;
        double previewMs = bench::BestMs(5, [&] {
            oldNames.clear();
            newNames.clear();
            bool failed = false;
            for (int i = 0; i < set->GetCount(); ++i) {
                TRenameFile* f = set->GetItem(i);
                oldNames << f->FileName;
                newNames << f->NewBaseName(NumberedBase(i), false, failed);
            }
        });
        bench::Report("preview numbering " + tag + " (baseline)", previewMs);
        TRenamePlanner planner;
        // As the window does once per load: the folder's names beyond the
        // rows', kept by the load, indexed with the rows'.
        const double indexMs = bench::BestMs(5, [&] { planner.SetFolder(set->OtherNames(), oldNames, false); });
        bench::Report("plan folder index " + tag + " (once per load, vs LoadFiles)", indexMs, loadMs);
        const double planMs = bench::BestMs(5, [&] { planner.Plan(newNames); });
        bench::Report("plan numbering " + tag + " (vs preview)", planMs, previewMs);
    }

    // The bare loop makes exactly the renames the apply pass makes, each
    // file to its numbered name; after every timed pass, of either kind, the
    // files are given their old names back (untimed), so that both start
    // from the same folder. The two kinds alternate; the best of each counts.
    std::vector<QByteArray> from, to;
    for (int i = 0; i < set->GetCount(); ++i) {
        from.push_back(QFile::encodeName(set->GetItem(i)->FullName()));
        to.push_back(QFile::encodeName(dir + u'/' + NumberedBase(i) + QStringLiteral(".JPG")));
    }
    const auto renameAll = [](const std::vector<QByteArray>& a, const std::vector<QByteArray>& b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            renameat2(AT_FDCWD, a[i].constData(), AT_FDCWD, b[i].constData(), RENAME_NOREPLACE);
    };
    double renameMs = 1e300, applyMs = 1e300;
    for (int round = 0; round < 5; ++round) {
        renameMs = std::min(renameMs, bench::BestMs(1, [&] { renameAll(from, to); }));
        renameAll(to, from);
        set->LoadFiles(dir, QStringLiteral("/*.*"));
        applyMs = std::min(applyMs, bench::BestMs(1, [&] {
            bool failed = false;
            for (int i = 0; i < set->GetCount(); ++i)
                set->GetItem(i)->NewBaseName(NumberedBase(i), true, failed);
        }));
        renameAll(to, from);
    }
    bench::Report("renameat2 loop " + tag + " (baseline)", renameMs);
    bench::Report("apply numbering " + tag, applyMs, renameMs);

    delete set;
    bench::RemoveFolder(dir);
}

// Listing alone, for folders too large to rename in a benchmark run.
void RunListing(int count)
{
    const std::string tag = std::to_string(count / 1000) + "k";
    const QString dir = bench::MakeFolder(count);
    TRenameFiles set;
    ListingFigures(tag, dir, set);
    bench::RemoveFolder(dir);
}

} // namespace

int main(int argc, char** argv)
{
    plat::KeepFreedHeap();   // as the program does at start-up
    QCoreApplication app(argc, argv);
    for (int count : {10000, 100000})
        Run(count);
    RunListing(1000000);
    return 0;
}
