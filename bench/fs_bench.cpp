// A case-only pass (the extension lowered) over a FAT memory card image
// mounted through FUSE, at 500 and at four times as many files: the time
// ratio of the two shows whether the pass grows with the number of files (4)
// or faster. fusefat itself looks names up by reading the folder, so its own
// calls grow with the folder too: bare renames of the same files at both
// sizes tell its share from the engine's. The files are put on the image
// with mtools before it is mounted (through fusefat, making 2,000 files
// alone takes most of an hour). RALVINOR_FAT_BENCH_FILES=N times N and 4N.
// Needs root, fusefat and mtools (make deps); says so and stops otherwise.
#include "BenchUtil.h"

#include "engine/Renamefile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace {

bool Sh(const QString& command)
{
    return std::system((command + QStringLiteral(" >/dev/null 2>&1")).toLocal8Bit().constData()) == 0;
}

struct TPass {
    double EngineMs = -1;   // the engine's pass, every file's extension lowered
    double BareMs = -1;     // the same change back by two bare rename calls per file
};

// Mounts a fresh FAT image with `files` files named IMG_n.JPG and times the
// engine's pass and, as its baseline, bare renames of the same files.
TPass CaseOnlyPass(int files)
{
    QByteArray tmpl = QByteArrayLiteral("/tmp/ralvinor-bench-XXXXXX");
    if (!::mkdtemp(tmpl.data()))
        return {};
    const QString base = QString::fromLocal8Bit(tmpl);
    const QString mnt = base + QStringLiteral("/mnt");
    QDir().mkpath(mnt);
    TPass pass;
    const QString src = base + QStringLiteral("/files");
    QDir().mkpath(src);
    for (int i = 1; i <= files; ++i) {
        QFile f(src + QStringLiteral("/IMG_%1.JPG").arg(i));
        f.open(QIODevice::WriteOnly);
    }
    // FAT32 rather than FAT16: the root folder of FAT16 holds 512 entries.
    if (Sh(QStringLiteral("truncate -s 256M %1/image && mkfs.vfat -F 32 %1/image").arg(base))
        && Sh(QStringLiteral("mcopy -i %1/image %1/files/* ::/").arg(base))
        && Sh(QStringLiteral("fusefat -o rw+ %1/image %2").arg(base, mnt))) {
        TRenameFiles set;
        set.LoadFiles(mnt, QStringLiteral("/*.*"));
        pass.EngineMs = bench::BestMs(1, [&] {
            for (int i = 0; i < set.GetCount(); ++i) {
                bool failed = false;
                set.GetItem(i)->ExtNameLower(true, failed);
            }
        });
        const QByteArray dir = QFile::encodeName(mnt);
        pass.BareMs = bench::BestMs(1, [&] {
            for (int i = 1; i <= files; ++i) {
                const QByteArray name = dir + "/IMG_" + QByteArray::number(i);
                ::rename((name + ".jpg").constData(), (dir + "/RLVTEMP").constData());
                ::rename((dir + "/RLVTEMP").constData(), (name + ".JPG").constData());
            }
        });
        for (int attempt = 0; attempt < 20 && !Sh(QStringLiteral("umount %1").arg(mnt)); ++attempt)
            ::usleep(100000);
    }
    QDir(base).removeRecursively();
    return pass;
}

} // namespace

int main()
{
    if (::geteuid() != 0) {
        std::printf("FAT case-only pass: skipped, mounting needs root\n");
        return 0;
    }
    const int small = qEnvironmentVariableIsSet("RALVINOR_FAT_BENCH_FILES")
                          ? std::max(16, qEnvironmentVariableIntValue("RALVINOR_FAT_BENCH_FILES"))
                          : 500;
    const TPass a = CaseOnlyPass(small);
    const TPass b = a.EngineMs < 0 ? TPass() : CaseOnlyPass(4 * small);
    if (a.EngineMs < 0 || b.EngineMs < 0) {
        std::printf("FAT case-only pass: skipped, no FAT mount (fusefat, dosfstools, mtools: make deps)\n");
        return 0;
    }
    const std::string n1 = std::to_string(small), n4 = std::to_string(4 * small);
    bench::Report("FAT case-only pass " + n1 + " files (baseline)", a.EngineMs);
    bench::Report("FAT case-only pass " + n4 + " files (vs " + n1 + "; linear is 4, target at most 5)", b.EngineMs,
                  a.EngineMs);
    // fusefat's own calls grow with the folder: bare renames at both sizes
    // tell its share from the engine's.
    bench::Report("FAT bare two-step renames " + n1 + " files (vs the pass)", a.BareMs, a.EngineMs);
    bench::Report("FAT bare two-step renames " + n4 + " files (vs " + n1 + ")", b.BareMs, a.BareMs);
    return 0;
}
