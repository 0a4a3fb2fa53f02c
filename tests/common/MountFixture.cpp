/*
 * Mounts throwaway file systems of several kinds for tests, each on an image file, a loop device
 * or a tmpfs under a fresh folder in /tmp, and tears them down again. TMountedFs::Mount makes and
 * formats the image, can fill a FAT32 root folder by writing its structures directly through
 * SeedFat32, and hands the result to a FUSE server or the kernel. Unmount, or UnmountAndCheckFat
 * followed by Unmount, undoes this in reverse order. FBase, FMountPoint, FLoop and FMounted record
 * how far Mount got, so teardown also works after a partial failure. TMountTest runs this for each
 * parameterized test and skips when mounting is impossible.
 */
#include "common/MountFixture.h"

#include "common/TestUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace testutil {

namespace {

// Runs a program; "" on success, else what went wrong.
QString Run(const QString& program, const QStringList& args, QString* out = nullptr, const QString& workingFolder = {})
{
    // Also looks in /sbin and /usr/sbin, so tools kept there are found even when they are not on
    // the path; a program found nowhere is reported before anything is started.
    if (QStandardPaths::findExecutable(program).isEmpty()
        && QStandardPaths::findExecutable(program, {"/sbin", "/usr/sbin"}).isEmpty())
        return program + QStringLiteral(" is not installed (make deps)");
    QProcess p;
    // Output and errors are merged so one text can be handed back through `out` and quoted in the
    // failure message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(program, args);
    // A program still running after sixty seconds is killed and waited for before the failure is
    // reported.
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

quint32 Le(const uchar* p, int bytes)
{
    // Reads `bytes` bytes least significant first: bytes 0x34 0x12 give 0x12 on the first step,
    // then 0x1234.
    quint32 v = 0;
    for (int k = bytes; k-- > 0;)
        v = v << 8 | p[k];
    return v;
}

void PutLe(uchar* p, quint32 v, int bytes)
{
    // Writes the low byte first and drops whatever does not fit in `bytes`.
    for (int k = 0; k < bytes; ++k, v >>= 8)
        p[k] = uchar(v);
}

// Up to `max` characters of a short name: letters in upper case, digits,
// and '_' for anything else.
QByteArray ShortPart(QStringView part, qsizetype max)
{
    QByteArray out;
    // Stops once `max` characters are out, so a long part is cut rather than refused; "ab-c" with
    // max 6 gives "AB_C".
    for (qsizetype i = 0; i < part.size() && out.size() < max; ++i) {
        const char16_t u = part[i].unicode();
        char c = '_';
        if (u >= 'a' && u <= 'z')
            c = char(u - 'a' + 'A');
        else if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            c = char(u);
        out += c;
    }
    return out;
}

// The 11 bytes of the short name of the `index`th file: a numeric tail of
// its own makes it unique whatever the long names are.
QByteArray ShortName(const QString& name, int index)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // The tail grows with the index ("~1", "~10", up to "~999999"), leaving 8 minus its length for
    // the base: "holiday photo.jpeg" at index 0 gives "HOLIDA~1" and "JPE", 11 bytes in all.
    const QByteArray tail = '~' + QByteArray::number(index + 1);
    // A dot at position 0 does not separate an extension, so ".hidden" becomes a base with no
    // extension.
    QByteArray base = ShortPart(QStringView(name).left(dot > 0 ? dot : name.size()), 8 - tail.size());
    if (base.isEmpty())
        base = "_";
    const QByteArray ext = dot > 0 ? ShortPart(QStringView(name).mid(dot + 1), 3) : QByteArray();
    return (base + tail).leftJustified(8, ' ') + ext.leftJustified(3, ' ');
}

// The long-name entries that go before the short entry of `name`, the last
// part of the name first.
QByteArray LongEntries(const QString& name, const QByteArray& shortName)
{
    uchar sum = 0;
    // Rotates the running sum right by one bit and adds each of the 11 short-name bytes; every
    // long entry carries this sum, which ties it to its short entry.
    for (const char c : shortName)
        sum = uchar(((sum & 1) << 7) + (sum >> 1) + uchar(c));
    // Byte offsets of the 13 UTF-16 units inside one 32-byte long entry.
    static constexpr int kUnitAt[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    // Thirteen units per entry, rounded up: a 20-character name needs 2 entries, a 13-character
    // one only 1.
    const qsizetype parts = (name.size() + 12) / 13;
    QByteArray out(parts * 32, '\0');
    for (qsizetype part = 0; part < parts; ++part) {
        // Part 0 goes at the end of the buffer, so the entry holding the end of the name comes
        // first.
        uchar* e = reinterpret_cast<uchar*>(out.data()) + (parts - 1 - part) * 32;
        // Sequence numbers start at 1, and the last part also gets 0x40: the second of two entries
        // is 0x42.
        e[0] = uchar(part + 1) | (part == parts - 1 ? 0x40 : 0);
        e[11] = 0x0F;
        e[13] = sum;
        for (int k = 0; k < 13; ++k) {
            const qsizetype i = part * 13 + k;
            // After the last character come one 0 unit and then 0xFFFF filler; a name that fills
            // its last entry exactly gets no 0 unit.
            PutLe(e + kUnitAt[k], i < name.size() ? name[i].unicode() : i == name.size() ? 0 : 0xFFFF, 2);
        }
    }
    return out;
}

// Puts the files of `seed`, each holding its name, in the root folder of
// the FAT32 image that mkfs.vfat has just made, as a FAT driver writes
// them: long-name entries and a short entry each, the data in clusters of
// their own, both FATs and the free count brought up to date. (mcopy tries
// the numeric tails of a short name one after another, each try a scan of
// the folder: its time grows with the cube of the files, past two minutes
// at 2,000.)
QString SeedFat32(const QString& image, const QStringList& seed)
{
    QFile f(image);
    if (!f.open(QIODevice::ReadWrite))
        return QStringLiteral("cannot open the image");
    const QByteArray boot = f.read(512);
    const uchar* b = reinterpret_cast<const uchar*>(boot.constData());
    if (boot.size() != 512 || Le(b + 22, 2) != 0)
        return QStringLiteral("not a FAT32 image");
    const quint32 sectorBytes = Le(b + 11, 2), perCluster = b[13], reserved = Le(b + 14, 2), fats = b[16];
    const quint32 sectors = Le(b + 32, 4), fatSectors = Le(b + 36, 4), rootCluster = Le(b + 44, 4);
    const quint32 infoSector = Le(b + 48, 2);
    // A zero cluster size or FAT count, or FATs that leave no data area, would make the division
    // below divide by zero or the subtraction wrap, so the image is refused first.
    if (sectorBytes < 512 || perCluster == 0 || fats == 0 || sectors <= reserved + fats * fatSectors)
        return QStringLiteral("not a FAT32 image");
    const qint64 clusterBytes = qint64(sectorBytes) * perCluster;
    const qint64 dataStart = (qint64(reserved) + qint64(fats) * fatSectors) * sectorBytes;
    const quint32 clusters = (sectors - reserved - fats * fatSectors) / perCluster;   // numbered from 2
    f.seek(qint64(reserved) * sectorBytes);
    QByteArray fat = f.read(qint64(fatSectors) * sectorBytes);
    // The FAT must hold an entry for every data cluster and the root cluster must lie in the data
    // area before next and link index into it.
    if (fat.size() < 4 * (qint64(clusters) + 2) || rootCluster < 2 || rootCluster >= clusters + 2)
        return QStringLiteral("not a FAT32 image");
    // Only the low 28 bits of an entry are read as the link.
    auto next = [&](quint32 c) { return Le(reinterpret_cast<const uchar*>(fat.constData()) + 4 * c, 4) & 0x0FFFFFFF; };
    auto link = [&](quint32 c, quint32 to) { PutLe(reinterpret_cast<uchar*>(fat.data()) + 4 * c, to, 4); };
    auto offset = [&](quint32 c) { return dataStart + qint64(c - 2) * clusterBytes; };
    // lookFrom only moves forward: each allocation takes the first free cluster at or after it,
    // and nothing is freed here, so no earlier cluster can become free again.
    quint32 lookFrom = 2;
    quint32 taken = 0;
    // Returns the new cluster, marked as the end of its chain and linked after `after` when that
    // is not 0; 0 serves as the failure value because data clusters are numbered from 2.
    auto allocate = [&](quint32 after) -> quint32 {
        while (lookFrom < clusters + 2 && next(lookFrom) != 0)
            ++lookFrom;
        if (lookFrom == clusters + 2)
            return 0;
        link(lookFrom, 0x0FFFFFFF);
        if (after != 0)
            link(after, lookFrom);
        ++taken;
        return lookFrom++;
    };

    // The root folder as it is, up to its first unused entry.
    std::vector<quint32> chain = {rootCluster};
    // Follows the root folder's chain while each link points into the data area; the size bound
    // stops a looping chain.
    while (chain.size() <= clusters && next(chain.back()) >= 2 && next(chain.back()) < clusters + 2)
        chain.push_back(next(chain.back()));
    QByteArray folder;
    for (const quint32 c : chain) {
        f.seek(offset(c));
        folder += f.read(clusterBytes);
    }
    // Entries are 32 bytes; the first whose leading byte is 0 ends the folder, and new entries are
    // appended from there.
    qsizetype used = 0;
    while (used < folder.size() && folder[used] != 0)
        used += 32;
    folder.truncate(used);
    for (qsizetype i = 0; i < seed.size(); ++i) {
        // Empty names, names over 255 characters and indexes whose tail would pass seven
        // characters are refused here, before anything has been written to the image.
        if (seed[i].isEmpty() || seed[i].size() > 255 || i >= 999999)
            return QStringLiteral("no FAT name for ") + seed[i];
        const QByteArray shortName = ShortName(seed[i], int(i));
        folder += LongEntries(seed[i], shortName);
        folder += shortName;
        // The 11-byte short name plus 21 zero bytes makes one 32-byte entry; its other fields are
        // filled once the file's data has a place.
        folder += QByteArray(21, '\0');
    }
    // A folder holds 65,536 entries at most; one unused entry ends it.
    if (folder.size() >= (65536 << 5))
        return QStringLiteral("too many files for one FAT folder");
    // Grows the chain until it holds the folder plus one more 32-byte entry that stays zero and
    // ends it: with 4,096-byte clusters and 100 twenty-character names on an empty root, 100 × 96
    // + 32 = 9,632 bytes need three clusters.
    while (qint64(chain.size()) * clusterBytes < folder.size() + 32) {
        const quint32 c = allocate(chain.back());
        if (c == 0)
            return QStringLiteral("the image is too small");
        chain.push_back(c);
    }

    // Each file's data, and its short entry told where the data is.
    const QDateTime now = QDateTime::currentDateTime();
    // Packs the current local time into 16-bit fields: years since 1980, month and day; hour,
    // minute and seconds halved, so the time is kept to two seconds.
    const quint32 date = quint32(now.date().year() - 1980) << 9 | quint32(now.date().month()) << 5 | quint32(now.date().day());
    const quint32 time = quint32(now.time().hour()) << 11 | quint32(now.time().minute()) << 5 | quint32(now.time().second() / 2);
    qsizetype at = used;
    for (const QString& name : seed) {
        // Steps over this name's long entries, counted the same way as in LongEntries, to reach
        // its short entry.
        at += (name.size() + 12) / 13 * 32;
        const QByteArray data = name.toUtf8();
        quint32 first = 0, last = 0;
        // The content is the name in UTF-8, split over as many zero-padded clusters as it needs;
        // names are never empty here, so `first` is always set.
        for (qsizetype done = 0; done < data.size(); done += clusterBytes) {
            last = allocate(last);
            if (last == 0)
                return QStringLiteral("the image is too small");
            if (first == 0)
                first = last;
            f.seek(offset(last));
            f.write(data.mid(done, clusterBytes).leftJustified(clusterBytes, '\0'));
        }
        uchar* e = reinterpret_cast<uchar*>(folder.data()) + at;
        e[11] = 0x20;   // archive
        PutLe(e + 14, time, 2);
        PutLe(e + 16, date, 2);
        PutLe(e + 18, date, 2);
        // The first cluster is stored as a high half here and a low half further on.
        PutLe(e + 20, first >> 16, 2);
        PutLe(e + 22, time, 2);
        PutLe(e + 24, date, 2);
        PutLe(e + 26, first & 0xFFFF, 2);
        PutLe(e + 28, quint32(data.size()), 4);
        at += 32;
    }
    // Zero padding fills the rest of the last cluster and so also supplies the unused entry that
    // ends the folder.
    folder = folder.leftJustified(qsizetype(chain.size()) * clusterBytes, '\0');
    for (std::size_t k = 0; k < chain.size(); ++k) {
        f.seek(offset(chain[k]));
        f.write(folder.constData() + qint64(k) * clusterBytes, clusterBytes);
    }
    // Every FAT copy receives the same updated table.
    for (quint32 k = 0; k < fats; ++k) {
        f.seek((qint64(reserved) + qint64(k) * fatSectors) * sectorBytes);
        f.write(fat);
    }
    // The free count and where the next free cluster is looked for.
    f.seek(qint64(infoSector) * sectorBytes);
    QByteArray info = f.read(512);
    uchar* p = reinterpret_cast<uchar*>(info.data());
    // The info sector is changed only when both of its signature words are found; otherwise it
    // stays as mkfs.vfat wrote it.
    if (info.size() == 512 && Le(p, 4) == 0x41615252 && Le(p + 484, 4) == 0x61417272) {
        // An unknown free count (all ones) or one below `taken` is left alone; the hint becomes
        // lookFrom, just past the last cluster handed out.
        if (const quint32 free = Le(p + 488, 4); free != 0xFFFFFFFF && free >= taken)
            PutLe(p + 488, free - taken, 4);
        PutLe(p + 492, lookFrom, 4);
        f.seek(qint64(infoSector) * sectorBytes);
        f.write(info);
    }
    if (!f.flush() || f.error() != QFileDevice::NoError)
        return QStringLiteral("cannot write the image: ") + f.errorString();
    return QString();
}

bool IsMounted(const QString& point)
{
    QFile table(QStringLiteral("/proc/self/mounts"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The spaces around the path keep /tmp/x/mnt from matching /tmp/x/mnt2 in the mount table.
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
    // Reached only for a value outside the enumerators.
    return "?";
}

QString TMountedFs::Mount(TFsKind kind, const QStringList& seed)
{
    // Returns before creating any folder when not running as root.
    if (::geteuid() != 0)
        return QStringLiteral("mounting needs root");
    QByteArray tmpl = QByteArrayLiteral("/tmp/ralvinor-fs-XXXXXX");
    if (!::mkdtemp(tmpl.data()))
        return QStringLiteral("no fresh folder in /tmp");
    // FBase is set as soon as the folder exists, so Unmount removes it even if a later step fails.
    FBase = QString::fromLocal8Bit(tmpl);
    FMountPoint = FBase + QStringLiteral("/mnt");
    QDir().mkpath(FMountPoint);
    const QString image = FBase + QStringLiteral("/image");
    auto makeImage = [&](qint64 megabytes) {
        QFile f(image);
        // ImageMegabytes, when positive, replaces each kind's own size.
        return f.open(QIODevice::WriteOnly) && f.resize((ImageMegabytes > 0 ? ImageMegabytes : megabytes) << 20);
    };
    // What a FUSE server is told its mount point is.
    const QString point = RelativeMountPoint ? QStringLiteral("mnt") : FMountPoint;
    // With RelativeMountPoint the server runs in FBase and is given "mnt"; kernel mounts always
    // take the absolute FMountPoint.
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
        if (!seed.isEmpty() && !(err = SeedFat32(image, seed)).isEmpty())
            return err;
        // fusefat opens the image file itself, so no loop device is attached for FAT.
        err = Run(QStringLiteral("fusefat"), {"-o", "rw+", image, point}, nullptr, serverFolder);
        break;
    case TFsKind::ExFat:
        if (!makeImage(64))
            return QStringLiteral("no image");
        if (err = Run(QStringLiteral("mkfs.exfat"), {image}); !err.isEmpty())
            return err;
        if (err = attachLoop(); !err.isEmpty())
            return err;
        // exFAT and NTFS servers are given the loop device rather than the image file.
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
    // Tmpfs and ReadOnly need no image or loop device; of all kinds, only Fat and ReadOnly use the
    // seed.
    case TFsKind::Tmpfs:
    case TFsKind::ReadOnly:
        err = Run(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=16m", "tmpfs", FMountPoint});
        break;
    }
    if (!err.isEmpty())
        return err;
    // Set before the read-only remount, so teardown still unmounts if that remount fails.
    FMounted = true;
    if (kind == TFsKind::ReadOnly) {
        // Files are written while the tmpfs is still writable, each holding its own name, and only
        // then is the mount made read-only.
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
    // Only numeric /proc entries are processes; cmdline holds their arguments separated by NUL
    // bytes.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0)
            continue;
        QFile cmd(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (!cmd.open(QIODevice::ReadOnly))
            continue;
        const QByteArrayList args = cmd.readAll().split('\0');
        // A bare "mnt" argument is not enough; it must come with this fixture's image path or loop
        // device.
        const bool ours = args.contains(QFile::encodeName(FMountPoint))
                          || (RelativeMountPoint && args.contains(QFile::encodeName(relative))
                              && (args.contains(QFile::encodeName(FBase + QStringLiteral("/image")))
                                  || (!FLoop.isEmpty() && args.contains(QFile::encodeName(FLoop)))));
        // Only the first match is killed, then 200 ms pass before returning; false means no match
        // was found or none could be killed.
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
        // Up to 20 tries 100 ms apart, about two seconds, before falling back.
        if (Run(QStringLiteral("umount"), {FMountPoint}).isEmpty())
            break;
        QThread::msleep(100);
    }
    // A lazy unmount detaches the mount point even while it is still busy.
    if (IsMounted(FMountPoint))
        Run(QStringLiteral("umount"), {"-l", FMountPoint});
    // Cleared even if the lazy unmount failed, so a second call returns at once.
    FMounted = false;
}

QString TMountedFs::UnmountAndCheckFat(bool* checked)
{
    *checked = false;
    // `checked` stays false on every path that runs no fsck.
    if (FBase.isEmpty())
        return QStringLiteral("nothing mounted");
    UnmountFileSystem();
    // fusefat writes its last changes as it ends, which may be a moment
    // after umount returns.
    for (int attempt = 0; attempt < 50 && IsMounted(FMountPoint); ++attempt)
        QThread::msleep(100);
    // Without fsck.vfat the result is an empty string with `checked` still false, so callers can
    // tell "not checked" from "passed".
    if (QStandardPaths::findExecutable(QStringLiteral("fsck.vfat"), {"/sbin", "/usr/sbin"}).isEmpty()
        && QStandardPaths::findExecutable(QStringLiteral("fsck.vfat")).isEmpty())
        return QString();
    *checked = true;
    // -n checks without changing the image; the loop device and FBase are left for Unmount.
    return Run(QStringLiteral("fsck.vfat"), {"-n", FBase + QStringLiteral("/image")});
}

void TMountedFs::Unmount()
{
    UnmountFileSystem();
    // Detaching is tried up to 20 times 100 ms apart, and FLoop is cleared even if every try
    // failed.
    if (!FLoop.isEmpty()) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (Run(QStringLiteral("losetup"), {"-d", FLoop}).isEmpty())
                break;
            QThread::msleep(100);
        }
        FLoop.clear();
    }
    // The folder is removed only when nothing is mounted on it, so removeRecursively never walks
    // into a live file system.
    if (!FBase.isEmpty() && !IsMounted(FMountPoint))
        QDir(FBase).removeRecursively();
    FBase.clear();
}

void TMountTest::SetUp()
{
    // Mounts the kind given as the test parameter.
    const QString why = fs.Mount(GetParam());
    if (!why.isEmpty()) {
        // Unmount clears whatever a partial Mount left before the test is skipped with its reason.
        fs.Unmount();
        GTEST_SKIP() << FsKindName(GetParam()) << " cannot be mounted here: " << why.toStdString();
    }
    // GTEST_SKIP returns from SetUp, so this runs only after a successful mount.
    d = fs.Path();
}

} // namespace testutil
