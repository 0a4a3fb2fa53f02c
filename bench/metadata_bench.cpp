// Metadata figures against the packaged tools and libraries on the same files:
//   date taken of 10,000 small JPEG files   vs the exiv2 tool and exiftool, each
//                                            one process over all the files
//   a second sort by date taken             vs the first, through a fresh cache
//   the same files again through the cache  vs the first read
//   tags of 5,000 MP3 files                 vs a plain loop of TagLib::FileRef
// Each figure is given in wall-clock time and in CPU time (this process, all
// its threads, and the tools it ran), the steadier figure on a shared
// machine; a figure and its baseline are timed in turns.
#include "BenchUtil.h"

#include "engine/ListSorter.h"
#include "engine/MetadataBatch.h"
#include "engine/MetadataCache.h"
#include "engine/MetadataReader.h"
#include "engine/Renamefile.h"

#include <QCoreApplication>
#include <QFile>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

// Runs a tool with its output thrown away; false when it could not be run
// or failed. Started with posix_spawn rather than QProcess: after a
// QProcess start this thread (and every thread it then starts) ran the
// libraries' code markedly slower, which would be charged to whatever the
// bench timed next.
bool RunTool(const QString& program, const QStringList& args)
{
    std::vector<std::string> strings{program.toStdString()};
    for (const QString& a : args)
        strings.push_back(QFile::encodeName(a).toStdString());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct TTimes {
    double Wall = 1e300;
    double Cpu = 1e300;
};

double CpuNowMs()
{
    timespec own{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return own.tv_sec * 1e3 + own.tv_nsec / 1e6 + ms(children.ru_utime) + ms(children.ru_stime);
}

void Time(TTimes& t, const std::function<void()>& f)
{
    timespec w0{}, w1{};
    const double c0 = CpuNowMs();
    clock_gettime(CLOCK_MONOTONIC, &w0);
    f();
    clock_gettime(CLOCK_MONOTONIC, &w1);
    t.Cpu = std::min(t.Cpu, CpuNowMs() - c0);
    t.Wall = std::min(t.Wall, (w1.tv_sec - w0.tv_sec) * 1e3 + (w1.tv_nsec - w0.tv_nsec) / 1e6);
}

// `f` against `baseline`, best of `runs` turns each.
void Compare(const std::string& name, const std::string& baselineName, int runs,
             const std::function<void()>& baseline, const std::function<void()>& f)
{
    TTimes base, own;
    for (int i = 0; i < runs; ++i) {
        Time(base, baseline);
        Time(own, f);
    }
    bench::Report(baselineName + " (baseline)", base.Wall);
    bench::Report(name, own.Wall, base.Wall);
    bench::Report(baselineName + " cpu (baseline)", base.Cpu);
    bench::Report(name + " cpu", own.Cpu, base.Cpu);
}

// `count` copies of `templ` in `dir`, named by `pattern` and the number; in
// each copy the text `vary` (if found) gets its last two digits from the
// number, so that the files are not all alike.
QStringList Copies(const QString& dir, const QByteArray& templ, int count, const char* pattern, const QByteArray& vary)
{
    QStringList paths;
    const qsizetype at = vary.isEmpty() ? -1 : templ.indexOf(vary);
    for (int i = 0; i < count; ++i) {
        QByteArray bytes = templ;
        if (at >= 0) {
            bytes[at + vary.size() - 2] = char('0' + i % 60 / 10);
            bytes[at + vary.size() - 1] = char('0' + i % 10);
        }
        char name[64];
        std::snprintf(name, sizeof name, pattern, i);
        const QString path = dir + u'/' + QString::fromLatin1(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
        paths << path;
    }
    return paths;
}

QByteArray Take(const QString& path)
{
    QFile f(path);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.remove();
    return bytes;
}

// Every file read once, so that all timings find them in the page cache.
void Warm(const QStringList& paths)
{
    for (const QString& p : paths) {
        QFile f(p);
        if (f.open(QIODevice::ReadOnly))
            f.readAll();
    }
}

void Photos(const QString& dir)
{
    const QString templ = dir + QStringLiteral("/template.jpg");
    if (!RunTool(QStringLiteral("convert"), {"-size", "16x16", "xc:teal", templ})
        || !RunTool(QStringLiteral("exiftool"), {"-q", "-overwrite_original", "-DateTimeOriginal=2023:07:14 09:30:05",
                                                 "-Model=Canon EOS R5", templ})) {
        std::puts("photos: convert or exiftool is missing (make deps)");
        return;
    }
    const QStringList paths = Copies(dir, Take(templ), 10000, "IMG_%06d.JPG", "2023:07:14 09:30:05");
    Warm(paths);

    const auto exiv2 = [&] {
        RunTool(QStringLiteral("exiv2"), QStringList{"-g", "Exif.Photo.DateTimeOriginal", "-Pv"} + paths);
    };
    // The window's way: a fresh cache, read through the batch reader.
    int valid = 0;
    const auto first = [&] {
        TMetadataBatch batch(std::make_shared<TMetadataCache>());
        valid = 0;
        for (const TFileMetadata& m : batch.Read(paths))
            valid += m.Taken.isValid();
    };
    Compare("TMetadataBatch, date taken of 10,000 JPEG", "exiv2 tool, the same files", 5, exiv2, first);
    if (valid != paths.size())
        std::printf("only %d of %d dates read\n", valid, int(paths.size()));

    const auto exiftool = [&] {
        RunTool(QStringLiteral("exiftool"), QStringList{"-fast2", "-s3", "-DateTimeOriginal"} + paths);
    };
    Compare("TMetadataBatch, date taken of 10,000 JPEG", "exiftool, the same files", 1, exiftool, first);

    // The sort by date taken, as the window makes it after each load: the
    // first through a cache of its own, then a second (a fresh sorter, as
    // after a reload) through the same cache.
    TRenameFiles set;
    set.LoadFiles(dir, QStringLiteral("/*.*"));
    std::shared_ptr<TMetadataCache> cache;
    const auto sortByTaken = [&](TListSorter& sorter, bool descending) {
        if (!sorter.Sort(set, {TSortKey::Taken, descending}))
            std::abort();
    };
    // A sorter reading the dates through a fresh cache.
    const auto freshSort = [&](TListSorter& sorter) {
        cache = std::make_shared<TMetadataCache>();
        sorter.Reset();
        sorter.SetDateTakenReader(MakeDateTakenReader(cache));
        sortByTaken(sorter, false);
    };
    const auto reloadedSort = [&] {
        TListSorter sorter;
        sorter.SetDateTakenReader(MakeDateTakenReader(cache));
        sortByTaken(sorter, false);
    };
    Compare(
        "second sort by date taken after a reload, the same cache", "first sort by date taken, a fresh cache", 5,
        [&] {
            TListSorter sorter;
            freshSort(sorter);
        },
        reloadedSort);
    // Sorting again without a reload (the other direction, or back from
    // another key): the window's sorter kept the dates it read.
    TListSorter kept;
    Compare(
        "second sort by date taken, the same listing", "first sort by date taken, a fresh cache", 5,
        [&] { freshSort(kept); }, [&] { sortByTaken(kept, true); });
    // The files read again through the batch, which is told nothing of them
    // and looks at each.
    Compare(
        "TMetadataBatch, second read through the cache", "TMetadataBatch, first read through a cache", 5,
        [&] {
            cache = std::make_shared<TMetadataCache>();
            TMetadataBatch(cache).Read(paths);
        },
        [&] { TMetadataBatch(cache).Read(paths); });
}

void Songs(const QString& dir)
{
    const QString templ = dir + QStringLiteral("/template.mp3");
    if (!RunTool(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-y", "-f", "lavfi", "-i", "anullsrc=r=44100:cl=stereo", "-t", "1", "-c:a",
                  "libmp3lame", "-id3v2_version", "3", "-metadata", "artist=Sigur Rós", "-metadata",
                  "title=Hoppípolla 00", "-metadata", "album=Takk...", "-metadata", "track=2/11", "-metadata",
                  "date=2005", templ})) {
        std::puts("songs: ffmpeg is missing (make deps)");
        return;
    }
    const QStringList paths = Copies(dir, Take(templ), 5000, "song_%06d.mp3", QByteArray("Hoppípolla 00"));
    Warm(paths);
    std::vector<std::string> files;
    for (const QString& p : paths)
        files.push_back(QFile::encodeName(p).toStdString());

    std::size_t sink = 0;
    const auto loop = [&] {
        for (const std::string& f : files) {
            const TagLib::FileRef ref(f.c_str());
            if (ref.isNull() || !ref.tag())
                continue;
            const TagLib::Tag* tag = ref.tag();
            sink += tag->artist().size() + tag->title().size() + tag->album().size() + tag->track() + tag->year();
        }
    };
    int tagged = 0;
    const auto first = [&] {
        TMetadataBatch batch(std::make_shared<TMetadataCache>());
        tagged = 0;
        for (const TFileMetadata& m : batch.Read(paths))
            tagged += !m.Artist.isEmpty() && m.Track == 2 && m.Year == 2005;
    };
    Compare("TMetadataBatch, tags of 5,000 MP3", "TagLib::FileRef loop, the same files", 5, loop, first);
    if (tagged != paths.size() || sink == 0)
        std::printf("only %d of %d songs read\n", tagged, int(paths.size()));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString photos = bench::MakeFolder(0);
    Photos(photos);
    bench::RemoveFolder(photos);
    const QString songs = bench::MakeFolder(0);
    Songs(songs);
    bench::RemoveFolder(songs);
    return 0;
}
