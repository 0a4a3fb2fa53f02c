// Passes on file systems that refuse renames for lack of room, that may lose
// a file while refusing, and that go away in the middle of a pass: each
// mounted for real.
#include "common/MountFixture.h"
#include "common/TestUtil.h"

#include "engine/Renamefile.h"
#include "platform/CodePage.h"
#include "platform/DirSearch.h"
#include "engine/RenameWorkflow.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <map>

namespace {

using testutil::FsKindName;
using testutil::MakeFile;
using testutil::NamesIn;
using testutil::ReadAll;
using testutil::TFsKind;
using testutil::TMountedFs;

struct TPass {
    TRenameFiles Files;
    TRenamePlanner Planner;
    TRenameWorkflow Workflow;
    TRenamePlan Plan;

    void List(const QString& dir)
    {
        Files.LoadFiles(dir, QStringLiteral("/*.*"));
        Planner.SetFolder(Files.OtherNames(), Names(), Files.Rules().CaseInsensitive, Files.Rules().FileSystem);
    }

    QStringList Names() const
    {
        QStringList out;
        for (int i = 0; i < Files.GetCount(); ++i)
            out << Files.GetItem(i)->FileName;
        return out;
    }

    // Renames entry i as `step` says; `progress` hears of each step.
    TRenameWorkflow::TOutcome Apply(const std::function<TRenameWorkflow::TStep(TRenameFile&, bool apply)>& step,
                                    const TPassProgress& progress = {})
    {
        const TRenameWorkflow::TOperation op{[] {}, [&](int i, bool apply) { return step(*Files.GetItem(i), apply); }};
        return Workflow.Apply(
            Files, op,
            [this](const QStringList& names) {
                Plan = Planner.Plan(names);
                return Plan;
            },
            Names(), [] {}, progress);
    }
};

TRenameWorkflow::TStep Insert(TRenameFile& f, bool apply, const QString& text, int pos)
{
    TRenameWorkflow::TStep step;
    step.Named = true;
    step.Name = f.InsertString(text, pos, apply, step.Failed);
    return step;
}

// Each file of `dir` by its content, which the test wrote as its first name.
std::map<QByteArray, QString> FilesByContent(const QString& dir)
{
    std::map<QByteArray, QString> out;
    for (const QString& name : NamesIn(dir))
        out[ReadAll(dir + u'/' + name)] = name;
    return out;
}

// A FAT16 root folder has 512 entries, and fusefat gives every name a long
// name's entries. Long new names fill it long before the last file: no file
// is lost, the plan foresees the rows that find no room, and the pass goes
// no further than the first refusal it did not foresee.
TEST(FullFat, RootFolderWithoutEntriesLeft)
{
    TMountedFs fs;
    MOUNT_OR_SKIP(fs, TFsKind::Fat);
    const QString d = fs.Path();
    for (int i = 1; i <= 150; ++i)
        MakeFile(d, QStringLiteral("IMG_%1.JPG").arg(i), QByteArray::number(i));
    TPass pass;
    pass.List(d);
    ASSERT_EQ(pass.Files.GetCount(), 150);
    ASSERT_EQ(pass.Files.Rules().FileSystem.FixedFolderEntries, 512);

    const TRenameWorkflow::TOutcome out = pass.Apply([](TRenameFile& f, bool apply) {
        return Insert(f, apply, QStringLiteral(" - a long descriptive name for this photo"), 5);
    });
    EXPECT_GT(pass.Plan.Counts.Refused, 0);
    EXPECT_EQ(pass.Plan.Counts.Renamed + pass.Plan.Counts.Refused, 150);

    const std::map<QByteArray, QString> files = FilesByContent(d);
    EXPECT_EQ(files.size(), 150u) << "files lost";
    // Refusals the plan foresaw are said so; one it did not ends the pass.
    int unforeseen = 0;
    for (const TRenameReportRow& row : out.Rows)
        unforeseen += row.Reason.startsWith(QStringLiteral("文件夹已满")) ? 0 : 1;
    EXPECT_LE(unforeseen, 1);
    EXPECT_EQ(out.NotTried > 0, unforeseen == 1) << out.Status.toStdString();
    EXPECT_EQ(out.Done + int(out.Rows.size()) + out.NotTried, 150) << out.Status.toStdString();
}

// A full volume: a subfolder cannot grow to take longer names. Each cluster
// holds 64 entries; "photos" holds 60 files of 2 entries each and "." and
// "..": 6 entries to spare. Odd files get a name of 2 entries, even ones a
// long name of 5: the plan refuses the long names the folder has no room
// for, every other rename is made, no refusal comes unforeseen, and
// nothing is lost or damaged.
TEST(FullFat, VolumeWithoutAFreeCluster)
{
    TMountedFs fs;
    fs.ImageMegabytes = 2;
    MOUNT_OR_SKIP(fs, TFsKind::Fat);
    const QString d = fs.Path() + QStringLiteral("/photos");
    ASSERT_TRUE(QDir().mkpath(d));
    for (int i = 1; i <= 60; ++i)
        MakeFile(d, QStringLiteral("IMG_%1.JPG").arg(i), QByteArray::number(i) + QByteArray(1000, 'x'));
    const std::map<QByteArray, QString> before = FilesByContent(d);
    auto rename = [](TRenameFile& f, bool apply) {
        const bool even = f.BaseName().back().digitValue() % 2 == 0;
        return even ? Insert(f, apply, QStringLiteral(" - a long descriptive name for this photo"), 5)
                    : Insert(f, apply, QStringLiteral("x"), 1);
    };
    {
        // With clusters to spare nothing is refused.
        TPass roomy;
        roomy.List(d);
        ASSERT_GT(roomy.Files.Rules().FileSystem.FreeClusters, 0);
        QStringList names;
        for (int i = 0; i < roomy.Files.GetCount(); ++i)
            names << rename(*roomy.Files.GetItem(i), false).Name;
        EXPECT_EQ(roomy.Planner.Plan(names).Counts.Refused, 0);
    }
    QFile fill(fs.Path() + QStringLiteral("/fill.bin"));
    ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'y');
    while (fill.write(block) == block.size() && fill.flush()) {
    }
    fill.close();

    TPass pass;
    pass.List(d);
    ASSERT_EQ(pass.Files.GetCount(), 60);
    ASSERT_EQ(pass.Files.Rules().FileSystem.FreeClusters, 0);
    const TRenameWorkflow::TOutcome out = pass.Apply(rename);
    EXPECT_EQ(pass.Plan.Counts.Renamed, 30);
    EXPECT_EQ(pass.Plan.Counts.Refused, 30);
    // Each row is still tried: the plan foresees the room a little short.
    EXPECT_GE(out.Done, 30) << out.Status.toStdString();
    EXPECT_EQ(out.NotTried, 0) << out.Status.toStdString();
    EXPECT_EQ(out.Done + int(out.Rows.size()), 60) << out.Status.toStdString();
    for (const TRenameReportRow& row : out.Rows) {
        EXPECT_TRUE(row.Reason.startsWith(QStringLiteral("文件夹已满"))) << row.Reason.toStdString();
        EXPECT_TRUE(row.File.contains(QStringLiteral("a long descriptive name"))) << row.File.toStdString();
    }
    // Every file is there with its content, the odd ones renamed.
    const std::map<QByteArray, QString> after = FilesByContent(d);
    ASSERT_EQ(after.size(), 60u) << "files lost";
    for (const auto& [content, name] : before) {
        ASSERT_TRUE(after.count(content)) << name.toStdString() << " lost";
        const bool even = name.at(name.indexOf(u'.') - 1).digitValue() % 2 == 0;
        if (even)
            EXPECT_TRUE(after.at(content) == name || after.at(content).startsWith(QStringLiteral("IMG_ - a long")))
                << after.at(content).toStdString();
        else
            EXPECT_EQ(after.at(content), u'x' + name);
    }

    // Where nothing foresaw the lack of room, the rename itself finds out
    // before the file is touched: the pass stops at the first refusal.
    TPass blind;
    blind.List(d);
    plat::TFileSystemRules unknown = blind.Files.Rules().FileSystem;
    unknown.ClusterBytes = 0;
    blind.Planner.SetFolder(blind.Files.OtherNames(), blind.Names(), true, unknown);
    const TRenameWorkflow::TOutcome stopped = blind.Apply([](TRenameFile& f, bool apply) {
        return Insert(f, apply, QStringLiteral(" - another long name that needs room"), 1);
    });
    EXPECT_EQ(FilesByContent(d).size(), 60u) << "files lost";
    ASSERT_EQ(stopped.Rows.size(), 1u) << stopped.Status.toStdString();
    EXPECT_EQ(stopped.Rows[0].Reason, QStringLiteral("磁盘或文件夹已满"));
    EXPECT_GT(stopped.NotTried, 0);
    EXPECT_TRUE(stopped.Status.contains(QStringLiteral("已停止"))) << stopped.Status.toStdString();

    bool checked = false;
    const QString fsck = fs.UnmountAndCheckFat(&checked);
    EXPECT_TRUE(fsck.isEmpty()) << fsck.toStdString();
    if (!checked)
        std::printf("fsck.vfat is not installed: the image was not checked\n");
}

// Where fusefat does lose a file while refusing (here the file goes just
// before its rename, which is then refused, as fusefat does), the report
// names it.
TEST(FullFat, TheReportNamesALostFile)
{
    TMountedFs fs;
    MOUNT_OR_SKIP(fs, TFsKind::Fat);
    const QString d = fs.Path();
    for (const char* name : {"A.JPG", "B.JPG", "C.JPG"})
        MakeFile(d, QString::fromLatin1(name), name);
    TPass pass;
    pass.List(d);
    ASSERT_TRUE(pass.Files.Rules().FileSystem.RefusalMayLoseFile);
    const TRenameWorkflow::TOutcome out = pass.Apply(
        [](TRenameFile& f, bool apply) { return Insert(f, apply, QStringLiteral("2"), 2); },
        [&d](int done, int, const QString&) {
            if (done == 1)
                QFile::remove(d + QStringLiteral("/B.JPG"));
            return true;
        });
    ASSERT_EQ(out.Rows.size(), 1u);
    EXPECT_EQ(out.Rows[0].Reason, QStringLiteral("文件系统在拒绝重命名时删除了文件 B.JPG"));
    EXPECT_EQ(out.Done, 1);
    EXPECT_EQ(out.NotTried, 1);
    EXPECT_EQ(NamesIn(d), QStringList({"A2.JPG", "C.JPG"}));
}

// The server of the file system is gone in the middle of a pass: one row
// says so in our words, one line ends the pass, the rest are not tried.
TEST(GoneFileSystem, PassStopsWithOneLine)
{
    for (const TFsKind kind : {TFsKind::Fat, TFsKind::ExFat}) {
        TMountedFs fs;
        MOUNT_OR_SKIP(fs, kind);
        const QString d = fs.Path();
        for (int i = 1; i <= 40; ++i)
            MakeFile(d, QStringLiteral("F%1.TXT").arg(i, 2, 10, QChar(u'0')), "x");
        TPass pass;
        pass.List(d);
        ASSERT_EQ(pass.Files.GetCount(), 40);
        const TRenameWorkflow::TOutcome out = pass.Apply(
            [](TRenameFile& f, bool apply) { return Insert(f, apply, QStringLiteral("n"), 1); },
            [&fs](int done, int, const QString&) {
                if (done == 5) {
                    EXPECT_TRUE(fs.KillServer());
                }
                return true;
            });
        EXPECT_EQ(out.Done, 5) << FsKindName(kind);
        ASSERT_EQ(out.Rows.size(), 1u) << out.Status.toStdString();
        EXPECT_EQ(out.Rows[0].Reason, QStringLiteral("文件系统已不可用（可能已被卸载）")) << FsKindName(kind);
        EXPECT_EQ(out.NotTried, 34) << FsKindName(kind);
        EXPECT_EQ(out.Status,
                  QStringLiteral("已重命名 5 个文件，1 个失败，文件系统已不可用（可能已被卸载或拔出），已停止，其余 34 个未尝试"));
    }
}

} // namespace
