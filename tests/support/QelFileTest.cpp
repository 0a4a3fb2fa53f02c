/*
 * Tests the qel file helpers in the folder d provided by testutil::TFolderTest. GetFileList
 * matches a wildcard pattern, filters entries by an attribute mask, appends them to a TStringList,
 * and can report the names it left out or be stopped by a callback. GetFileSize and LoadFileToBuf
 * are checked on missing, empty, folder and oversized paths. The file also covers the shell-open
 * hook and GetAppPath.
 */
#include "support/QelFile.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using testutil::MakeFile;
using namespace Qt::StringLiterals;

namespace {

using QelFile = testutil::TFolderTest;

TEST_F(QelFile, GetFileListKeepsOrdinaryFilesOnlyAndAppends)
{
    MakeFile(d, QStringLiteral("b.txt"));
    MakeFile(d, QStringLiteral("README"));
    MakeFile(d, QStringLiteral(".hidden"));
    QDir(d).mkdir(QStringLiteral("sub"));
    MakeFile(d + "/sub", QStringLiteral("inner.txt"));

    TStringList list;
    list.Add(QStringLiteral("earlier"));
    // Results follow the existing "earlier". *.* still matches README, which has no dot, while
    // mask 128 drops .hidden, the folder and the file inside it.
    qel::GetFileList(&list, d + "/*.*", 128);
    EXPECT_EQ(list.List(), (QStringList{QStringLiteral("earlier"), d + "/b.txt", d + "/README"}));

    TStringList txt;
    // The upper-case pattern matches b.txt, so matching ignores case.
    qel::GetFileList(&txt, d + "/*.TXT", 128);
    EXPECT_EQ(txt.List(), QStringList{d + "/b.txt"});
}

TEST_F(QelFile, GetFileListAttributeBitsLetEntriesIn)
{
    MakeFile(d, QStringLiteral("a"));
    MakeFile(d, QStringLiteral(".h"));
    QDir(d).mkdir(QStringLiteral("sub"));
    // Mask 128 alone keeps ordinary files, adding 2 lets the hidden file in, and adding 16 lets
    // the folder in. For example, 128 | 16 = 144 yields a and sub, while 511 also brings . and ..
    const struct {
        int attr;
        QStringList names;
    } cases[] = {
        {128, {"a"}},
        {128 | 2, {".h", "a"}},
        {128 | 16, {"a", "sub"}},
        {511, {".", "..", ".h", "a", "sub"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        qel::GetFileList(&list, d + "/*", c.attr);
        QStringList expected;
        for (const QString& n : c.names)
            expected << d + u'/' + n;
        EXPECT_EQ(list.List(), expected) << c.attr;
    }
    TStringList none;
    // A missing folder adds nothing and raises nothing.
    qel::GetFileList(&none, d + "/missing/*.*", 128);
    EXPECT_EQ(none.Count(), 0);
}

// The names a listing leaves out are exactly the rest of the folder,
// whatever their kind, spelling or place in the order.
TEST_F(QelFile, GetFileListTellsTheFolderBeyondTheList)
{
    for (const QString& name : {u"a.txt"_s, u"A.TXT"_s, u"b.txt"_s, u"É.txt"_s, u"é.txt"_s, u"照片.txt"_s,
                                u"a.jpg"_s, u"B.JPG"_s, u".hidden.txt"_s, u"z.txt.bak"_s})
        MakeFile(d, name);
    QDir(d).mkdir(u"sub.txt"_s);
    TStringList list;
    QStringList others{u"kept"_s};
    // Six names match: a.txt, A.TXT, b.txt and the three others ending in .txt. Everything else
    // goes into others after "kept": the jpgs, the hidden file the mask excludes, z.txt.bak and
    // the folder sub.txt. others is sorted before the comparison so that its order does not
    // matter.
    qel::GetFileList(&list, d + "/*.txt", 128, {}, &others);
    EXPECT_EQ(list.Count(), 6);
    others.sort();
    EXPECT_EQ(others, (QStringList{u".hidden.txt"_s, u"B.JPG"_s, u"a.jpg"_s, u"kept"_s, u"sub.txt"_s, u"z.txt.bak"_s}));

    // A search stopped while the folder is read lists nothing and tells nothing.
    TStringList stopped;
    QStringList none;
    for (int i = 0; i < 1100; ++i)
        MakeFile(d, QStringLiteral("n%1.txt").arg(i));
    // The callback always returns false, and even with 1100 more files present, neither list
    // receives anything.
    qel::GetFileList(&stopped, d + "/*.*", 128, [](qsizetype, QStringView) { return false; }, &none);
    EXPECT_EQ(stopped.Count(), 0);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(QelFile, GetFileSize)
{
    MakeFile(d, QStringLiteral("empty"));
    MakeFile(d, QStringLiteral("five"), "12345");
    // A missing file gives -1, which tells it apart from an empty one, and a wildcard path
    // resolves to the matching file.
    EXPECT_EQ(qel::GetFileSize(d + "/missing"), -1);
    EXPECT_EQ(qel::GetFileSize(d + "/empty"), 0);
    EXPECT_EQ(qel::GetFileSize(d + "/five"), 5);
    EXPECT_EQ(qel::GetFileSize(d + "/fi*"), 5);
}

TEST_F(QelFile, LoadFileToBuf)
{
    const QString path = MakeFile(d, QStringLiteral("data"), "hello");
    // The sentinel is never dereferenced. buf still equalling it afterwards shows that a failed
    // load leaves the caller's pointer alone.
    char* sentinel = reinterpret_cast<char*>(0x1);
    char* buf = sentinel;
    // A missing file and a folder alike: nothing read, buf as it was.
    for (const QString& notAFile : {d + "/missing", d, d + "/"}) {
        EXPECT_EQ(qel::LoadFileToBuf(notAFile, buf, -1), 0) << notAFile.toStdString();
        EXPECT_EQ(qel::LoadFileToBuf(notAFile, buf, 8), 0) << notAFile.toStdString();
        EXPECT_EQ(buf, sentinel);
    }

    // A size of -1 reads the whole file, and a size of 3 reads only the first three bytes. The
    // buffer comes back allocated, and the caller frees it with delete[].
    EXPECT_EQ(qel::LoadFileToBuf(path, buf, -1), 5);
    EXPECT_EQ(QByteArray(buf, 5), "hello");
    delete[] buf;

    EXPECT_EQ(qel::LoadFileToBuf(path, buf, 3), 3);
    EXPECT_EQ(QByteArray(buf, 3), "hel");
    delete[] buf;
}

TEST_F(QelFile, LoadFileToBufRefusesFilesBeyondAnIntBuffer)
{
    // A sparse 3 GiB file: its size does not fit the int the caller gets back.
    const QString path = d + "/huge";
    const int fd = ::open(path.toLocal8Bit().constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // 3LL << 30 is 3221225472 bytes, more than an int's 2147483647. ftruncate leaves the file
    // sparse, so it takes almost no space.
    const bool sized = ::ftruncate(fd, 3LL << 30) == 0;
    ::close(fd);
    if (!sized)
        GTEST_SKIP() << "this file system cannot hold a sparse 3 GiB file";
    char* sentinel = reinterpret_cast<char*>(0x1);
    char* buf = sentinel;
    EXPECT_EQ(qel::LoadFileToBuf(path, buf, -1), -1);
    EXPECT_EQ(buf, sentinel);
}

TEST(QelShellOpen, HandsEmptyTextsThroughTheSeam)
{
    QStringList seen;
    // The previous handler is restored before any assertion, so a failing ASSERT cannot leave this
    // handler installed.
    auto old = qel::SetShellOpenHandler([&](const QString& f, const QString& p, const QString& dir) {
        seen << f << p << dir;
    });
    qel::ShellOpen(QStringLiteral("http://127.0.0.1/"), QString(), QString());
    qel::SetShellOpenHandler(old);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], QStringLiteral("http://127.0.0.1/"));
    EXPECT_TRUE(seen[1].isEmpty());
    EXPECT_TRUE(seen[2].isEmpty());
}

TEST(QelAppPath, IsTheTestExecutablesFolder)
{
    const QString path = qel::GetAppPath();
    ASSERT_TRUE(path.endsWith(u'/'));
    // The returned folder ends with a slash and is the one that holds the support_tests
    // executable.
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("support_tests")));
}

} // namespace
