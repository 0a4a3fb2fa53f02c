// The list's sort orders against LoadFiles of the same folder:
//   natural order, ascending and descending, at 100,000 and 1,000,000 rows
//   the natural keys of all rows in one buffer vs one string per row
//   size (the first sort reads the disk, the next do not)
#include "BenchUtil.h"

#include "engine/ListSorter.h"
#include "engine/NaturalOrder.h"
#include "engine/Renamefile.h"

#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// A fresh folder under /tmp holding `count` empty files named as cameras,
// scanners, phones and people name them.
QString MakeMixedFolder(int count)
{
    char tmpl[] = "/tmp/ralvinor-sort-bench-XXXXXX";
    if (!mkdtemp(tmpl))
        std::abort();
    const QString dir = QString::fromLocal8Bit(tmpl);
    const QByteArray base = QFile::encodeName(dir);
    for (int i = 0; i < count; ++i) {
        QByteArray name;
        switch (i % 8) {
        case 0: name = QByteArray("IMG_") + QByteArray::number(i / 8).rightJustified(4, '0') + ".JPG"; break;
        case 1: name = "Scan " + QByteArray::number(i / 8) + ".jpg"; break;
        case 2: name = "DSC" + QByteArray::number(i / 8).rightJustified(5, '0') + ".JPG"; break;
        case 3: name = "VID_2023" + QByteArray::number(101 + i / 8 % 1000) + "_" + QByteArray::number(i) + ".mp4"; break;
        case 4: name = QString(QStringLiteral("第%1集.mkv")).arg(i / 8).toUtf8(); break;
        case 5: name = "photo (" + QByteArray::number(i / 8) + ").png"; break;
        case 6: name = "Report v" + QByteArray::number(i / 8) + " final.docx"; break;
        default: name = "track" + QByteArray::number(i / 8 % 100) + "-" + QByteArray::number(i / 800) + ".mp3"; break;
        }
        const QByteArray path = base + "/" + name;
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    return dir;
}

void Run(int count)
{
    const std::string tag = std::to_string(count / 1000) + "k";
    const QString dir = MakeMixedFolder(count);
    TRenameFiles set;
    const auto load = [&] { set.LoadFiles(dir, QStringLiteral("/*.*")); };
    const int runs = count > 200000 ? 3 : 5;
    const double loadMs = bench::BestMs(runs, load);
    const double loadCpu = bench::BestCpuMs(runs, load);
    bench::Report("LoadFiles " + tag + " (baseline)", loadMs);
    bench::Report("LoadFiles " + tag + " cpu (baseline)", loadCpu);

    TListSorter sorter;
    for (const bool descending : {false, true}) {
        const TSortOrder order{TSortKey::Natural, descending};
        const auto sort = [&] { sorter.Sort(set, order); };
        const std::string what = std::string("sort natural ") + (descending ? "descending " : "") + tag;
        bench::Report(what + " (vs LoadFiles)", bench::BestMs(runs, sort), loadMs);
        bench::Report(what + " cpu (vs LoadFiles)", bench::BestCpuMs(runs, sort), loadCpu);
    }
    // The sort keeps the keys of all rows in one buffer; one string per row
    // is what it saves.
    const double ownMs = bench::BestCpuMs(runs, [&] {
        std::vector<std::string> keys(static_cast<std::size_t>(set.GetCount()));
        for (int i = 0; i < set.GetCount(); ++i)
            keys[std::size_t(i)] = NaturalKey(set.GetItem(i)->FileName);
    });
    bench::Report("natural keys, a string each " + tag + " cpu (baseline)", ownMs);
    bench::Report("natural keys, one buffer " + tag + " cpu", bench::BestCpuMs(runs, [&] {
                      std::string buffer;
                      buffer.reserve(std::size_t(set.GetCount()) * 24);
                      for (int i = 0; i < set.GetCount(); ++i)
                          AppendNaturalKey(set.GetItem(i)->FileName, buffer);
                  }),
                  ownMs);

    const TSortOrder byExt{TSortKey::Ext, false};
    bench::Report("sort ext " + tag + " (vs LoadFiles)", bench::BestMs(runs, [&] { sorter.Sort(set, byExt); }), loadMs);

    // The first sort by size reads every file's facts; the next ones reuse them.
    const TSortOrder bySize{TSortKey::Size, false};
    const double firstMs = bench::BestMs(1, [&] {
        sorter.Reset();
        sorter.Sort(set, bySize);
    });
    bench::Report("sort size first " + tag + " (vs LoadFiles)", firstMs, loadMs);
    bench::Report("sort size again " + tag + " (vs the first)", bench::BestMs(runs, [&] { sorter.Sort(set, bySize); }),
                  firstMs);
    bench::RemoveFolder(dir);
}

} // namespace

int main()
{
    Run(100000);
    Run(1000000);
    return 0;
}
