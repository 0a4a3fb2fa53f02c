#pragma once

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace testutil {

// The real file systems the rename is tried on, each mounted from an image
// (or in memory) in a fresh folder of its own.
enum class TFsKind { Fat, ExFat, Ntfs, NtfsWindowsNames, Xfs, Btrfs, Tmpfs, ReadOnly };

const char* FsKindName(TFsKind kind);

// One mounted file system. Mount makes a fresh folder under /tmp, the image
// and the mount; Unmount (also run by the destructor) unmounts, detaches the
// loop device and removes everything, whatever state the mount got to.
class TMountedFs {
public:
    TMountedFs() = default;
    ~TMountedFs() { Unmount(); }
    TMountedFs(const TMountedFs&) = delete;
    TMountedFs& operator=(const TMountedFs&) = delete;

    // Set before Mount: the image's size (0: the kind's usual size), and
    // whether the FUSE server is given its mount point relative to its
    // working folder (it leaves that folder when it detaches).
    qint64 ImageMegabytes = 0;
    bool RelativeMountPoint = false;

    // "" when mounted, else why it cannot be here. For ReadOnly the files of
    // `seed` (names, each holding its name) are made before the mount turns
    // read-only; for Fat they are written straight into a fresh FAT32 image
    // before it is mounted (through fusefat each new file costs a read of
    // the whole folder).
    QString Mount(TFsKind kind, const QStringList& seed = {});
    void Unmount();
    // The mounted folder, without a final "/".
    const QString& Path() const { return FMountPoint; }
    // The folder holding the image and the mount point.
    const QString& Base() const { return FBase; }
    // Ends the FUSE server of the mount at once, as a crash or a pulled
    // card would: the mount stays, and answers nothing any more. Whether
    // there was such a server.
    bool KillServer();
    // A FAT image: unmounts it and checks it with fsck.vfat, repairing
    // nothing. "" when it is clean, else what was found; `checked` is false
    // where fsck.vfat is not installed. The image stays until Unmount.
    QString UnmountAndCheckFat(bool* checked);

private:
    void UnmountFileSystem();
    QString FBase;         // the fresh folder holding image and mount point
    QString FMountPoint;
    QString FLoop;         // "/dev/loopN" while attached
    bool FMounted = false;
};

// A test that runs on one mounted file system: `fs` is mounted before the
// test and unmounted after it, also when it fails; a machine that cannot
// mount it skips the test and says why.
struct TMountTest : ::testing::TestWithParam<TFsKind> {
    TMountedFs fs;
    QString d;   // the mount point
    void SetUp() override;
    void TearDown() override { fs.Unmount(); }
};

} // namespace testutil

// Mounts `kind` in `fs` (a testutil::TMountedFs), or skips the test saying
// why the machine cannot.
#define MOUNT_OR_SKIP(fs, kind)                                                                             \
    do {                                                                                                    \
        const QString why = (fs).Mount(kind);                                                               \
        if (!why.isEmpty())                                                                                 \
            GTEST_SKIP() << testutil::FsKindName(kind) << " cannot be mounted here: " << why.toStdString(); \
    } while (false)
