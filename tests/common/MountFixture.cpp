#include "common/MountFixture.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace testutil {

namespace {

// Runs a program; "" on success, else what went wrong.
QString Run(const QString& program, const QStringList& args, QString* out = nullptr, const QString& workingFolder = {})
{
    if (QStandardPaths::findExecutable(program).isEmpty()
        && QStandardPaths::findExecutable(program, {"/sbin", "/usr/sbin"}).isEmpty())
        return program + QStringLiteral(" is not installed (make deps)");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return program + QStringLiteral(" did not finish");
    }
    const QString text = QString::fromLocal8Bit(p.readAll()).trimmed();
    if (out)
        *out = text;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + u' ' + args.join(u' ') + QStringLiteral(": ") + text;
    return QString();
}

bool IsMounted(const QString& point)
{
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = ' ' + QFile::encodeName(point) + ' ';
    return table.readAll().contains(wanted);
}

} // namespace

const char* FsKindName(TFsKind kind)
{
    switch (kind) {
    case TFsKind::Fat: return "fat";
    case TFsKind::ExFat: return "exfat";
    case TFsKind::Ntfs: return "ntfs";
    case TFsKind::NtfsWindowsNames: return "ntfs_windows_names";
    case TFsKind::Xfs: return "xfs";
    case TFsKind::Btrfs: return "btrfs";
    case TFsKind::Tmpfs: return "tmpfs";
    case TFsKind::ReadOnly: return "read_only";
    }
    return "?";
}

QString TMountedFs::Mount(TFsKind kind, const QStringList& seed)
{
    if (::geteuid() != 0)
        return QStringLiteral("mounting needs root");
    QByteArray tmpl = QByteArrayLiteral("/tmp/ralvinor-fs-XXXXXX");
    if (!::mkdtemp(tmpl.data()))
        return QStringLiteral("no fresh folder in /tmp");
    FBase = QString::fromLocal8Bit(tmpl);
    FMountPoint = FBase + QStringLiteral("/mnt");
    QDir().mkpath(FMountPoint);
    const QString image = FBase + QStringLiteral("/image");
    auto makeImage = [&](qint64 megabytes) {
        QFile f(image);
        return f.open(QIODevice::WriteOnly) && f.resize((ImageMegabytes > 0 ? ImageMegabytes : megabytes) << 20);
    };
    // What a FUSE server is told its mount point is.
    const QString point = RelativeMountPoint ? QStringLiteral("mnt") : FMountPoint;
    const QString serverFolder = RelativeMountPoint ? FBase : QString();
    auto attachLoop = [&]() -> QString {
        QString loop;
        if (QString err = Run(QStringLiteral("losetup"), {"-f", "--show", image}, &loop); !err.isEmpty())
            return err;
        FLoop = loop;
        return QString();
    };
    QString err;
    switch (kind) {
    case TFsKind::Fat:
        // FAT32 for a seed: the root folder of FAT16 holds 512 entries.
        if (!makeImage(seed.isEmpty() ? 64 : 128))
            return QStringLiteral("no image");
        if (err = Run(QStringLiteral("mkfs.vfat"), seed.isEmpty() ? QStringList{image} : QStringList{"-F", "32", image});
            !err.isEmpty())
            return err;
        if (!seed.isEmpty()) {
            const QString files = FBase + QStringLiteral("/seed");
            QDir().mkpath(files);
            QStringList args = {"-i", image};
            for (const QString& name : seed)
                args << MakeFile(files, name, name.toUtf8());
            args << QStringLiteral("::/");
            if (err = Run(QStringLiteral("mcopy"), args); !err.isEmpty())
                return err;
        }
        err = Run(QStringLiteral("fusefat"), {"-o", "rw+", image, point}, nullptr, serverFolder);
        break;
    case TFsKind::ExFat:
        if (!makeImage(64))
            return QStringLiteral("no image");
        if (err = Run(QStringLiteral("mkfs.exfat"), {image}); !err.isEmpty())
            return err;
        if (err = attachLoop(); !err.isEmpty())
            return err;
        err = Run(QStringLiteral("mount.exfat-fuse"), {FLoop, point}, nullptr, serverFolder);
        break;
    case TFsKind::Ntfs:
    case TFsKind::NtfsWindowsNames: {
        if (!makeImage(64))
            return QStringLiteral("no image");
        if (err = Run(QStringLiteral("mkfs.ntfs"), {"-F", "-Q", image}); !err.isEmpty())
            return err;
        if (err = attachLoop(); !err.isEmpty())
            return err;
        QStringList args = {FLoop, point};
        if (kind == TFsKind::NtfsWindowsNames)
            args = QStringList{"-o", "windows_names"} + args;
        err = Run(QStringLiteral("ntfs-3g"), args, nullptr, serverFolder);
        break;
    }
    case TFsKind::Xfs:
    case TFsKind::Btrfs: {
        const bool xfs = kind == TFsKind::Xfs;
        if (!makeImage(xfs ? 320 : 128))
            return QStringLiteral("no image");
        if (err = Run(xfs ? QStringLiteral("mkfs.xfs") : QStringLiteral("mkfs.btrfs"), {"-q", "-f", image});
            !err.isEmpty())
            return err;
        if (err = attachLoop(); !err.isEmpty())
            return err;
        err = Run(QStringLiteral("mount"), {"-t", xfs ? "xfs" : "btrfs", FLoop, FMountPoint});
        break;
    }
    case TFsKind::Tmpfs:
    case TFsKind::ReadOnly:
        err = Run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=16m", "tmpfs", FMountPoint});
        break;
    }
    if (!err.isEmpty())
        return err;
    FMounted = true;
    if (kind == TFsKind::ReadOnly) {
        for (const QString& name : seed)
            MakeFile(FMountPoint, name, name.toUtf8());
        if (err = Run(QStringLiteral("mount"), {"-o", "remount,ro", FMountPoint}); !err.isEmpty())
            return err;
    }
    return QString();
}

bool TMountedFs::KillServer()
{
    // The server is ours: the one process whose arguments name this mount
    // point (relative ones from the folder it was started in).
    const QString relative = QStringLiteral("mnt");
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0)
            continue;
        QFile cmd(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (!cmd.open(QIODevice::ReadOnly))
            continue;
        const QByteArrayList args = cmd.readAll().split('\0');
        const bool ours = args.contains(QFile::encodeName(FMountPoint))
                          || (RelativeMountPoint && args.contains(QFile::encodeName(relative))
                              && (args.contains(QFile::encodeName(FBase + QStringLiteral("/image")))
                                  || (!FLoop.isEmpty() && args.contains(QFile::encodeName(FLoop)))));
        if (ours && ::kill(pid.toInt(), SIGKILL) == 0) {
            ::usleep(200000);
            return true;
        }
    }
    return false;
}

void TMountedFs::UnmountFileSystem()
{
    if (!FMounted)
        return;
    // A FUSE daemon may still hold the mount busy for a moment.
    for (int attempt = 0; attempt < 20 && IsMounted(FMountPoint); ++attempt) {
        if (Run(QStringLiteral("umount"), {FMountPoint}).isEmpty())
            break;
        QThread::msleep(100);
    }
    if (IsMounted(FMountPoint))
        Run(QStringLiteral("umount"), {"-l", FMountPoint});
    FMounted = false;
}

QString TMountedFs::UnmountAndCheckFat(bool* checked)
{
    *checked = false;
    if (FBase.isEmpty())
        return QStringLiteral("nothing mounted");
    UnmountFileSystem();
    // fusefat writes its last changes as it ends, which may be a moment
    // after umount returns.
    for (int attempt = 0; attempt < 50 && IsMounted(FMountPoint); ++attempt)
        QThread::msleep(100);
    if (QStandardPaths::findExecutable(QStringLiteral("fsck.vfat"), {"/sbin", "/usr/sbin"}).isEmpty()
        && QStandardPaths::findExecutable(QStringLiteral("fsck.vfat")).isEmpty())
        return QString();
    *checked = true;
    return Run(QStringLiteral("fsck.vfat"), {"-n", FBase + QStringLiteral("/image")});
}

void TMountedFs::Unmount()
{
    UnmountFileSystem();
    if (!FLoop.isEmpty()) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (Run(QStringLiteral("losetup"), {"-d", FLoop}).isEmpty())
                break;
            QThread::msleep(100);
        }
        FLoop.clear();
    }
    if (!FBase.isEmpty() && !IsMounted(FMountPoint))
        QDir(FBase).removeRecursively();
    FBase.clear();
}

void TMountTest::SetUp()
{
    const QString why = fs.Mount(GetParam());
    if (!why.isEmpty()) {
        fs.Unmount();
        GTEST_SKIP() << FsKindName(GetParam()) << " cannot be mounted here: " << why.toStdString();
    }
    d = fs.Path();
}

} // namespace testutil
