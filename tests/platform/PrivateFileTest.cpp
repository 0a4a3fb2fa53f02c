// Files of the user's own records: made private, never read through a
// symlink or from someone else, locked while a pass holds them.
#include "platform/PrivateFile.h"

#include "common/TestUtil.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using testutil::MakeFile;

namespace {

using PrivateFile = testutil::TFolderTest;

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(PrivateFile, IsMadeForThisUserAloneWhateverTheUmask)
{
    // Clearing the umask means nothing masks the new folders' and file's bits, so the owner-only
    // modes checked below must come from the code itself; the old mask goes back before the checks
    // run.
    const mode_t old = ::umask(0);
    const QString folder = d + QStringLiteral("/state/ralvinor");
    // The missing parent "state" is created too, and private as well, as the 0700 check on it
    // shows.
    EXPECT_EQ(plat::MakePrivateFolder(folder), 0);
    plat::TPrivateFile f;
    EXPECT_EQ(f.Create(folder + QStringLiteral("/a")), 0);
    ::umask(old);
    EXPECT_EQ(ModeOf(d + QStringLiteral("/state")), 0700u);
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(ModeOf(folder + QStringLiteral("/a")), 0600u);
    plat::TPrivateFile again;
    // Results are errno values with 0 for success; creating over an existing file gives EEXIST.
    EXPECT_EQ(again.Create(folder + QStringLiteral("/a")), EEXIST);
}

TEST_F(PrivateFile, RefusesWhatIsNotAPlainFileOrFolderOfThisUser)
{
    ASSERT_TRUE(QFile::link(d, d + QStringLiteral("/link")));
    // A symlink to a folder, and a plain file, are both refused with ENOTDIR.
    EXPECT_EQ(plat::MakePrivateFolder(d + QStringLiteral("/link")), ENOTDIR);
    MakeFile(d, QStringLiteral("file"));
    EXPECT_EQ(plat::MakePrivateFolder(d + QStringLiteral("/file")), ENOTDIR);

    plat::TPrivateFile f;
    ASSERT_TRUE(QFile::link(d + QStringLiteral("/file"), d + QStringLiteral("/file-link")));
    // Open refuses a symlink to a plain file with EPERM instead of following it.
    EXPECT_EQ(f.Open(d + QStringLiteral("/file-link")), EPERM);
    ASSERT_EQ(::mkfifo(QFile::encodeName(d + QStringLiteral("/fifo")).constData(), 0600), 0);
    EXPECT_EQ(f.Open(d + QStringLiteral("/fifo")), EPERM);   // and does not wait for a writer
    EXPECT_EQ(f.Open(d + QStringLiteral("/file")), 0);

    // Handing a file to another uid needs root; GTEST_SKIP ends the test here, after the checks
    // above have run.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to another user needs root";
    ASSERT_EQ(::chown(QFile::encodeName(d + QStringLiteral("/file")).constData(), 4242, 4242), 0);
    EXPECT_EQ(f.Open(d + QStringLiteral("/file")), EPERM);
    const QString theirs = d + QStringLiteral("/theirs");
    ASSERT_EQ(::mkdir(QFile::encodeName(theirs).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 4242, 4242), 0);
    EXPECT_EQ(plat::MakePrivateFolder(theirs), EPERM);
}

TEST_F(PrivateFile, ALockIsHeldUntilTheFileIsClosed)
{
    const QString path = d + QStringLiteral("/journal");
    plat::TPrivateFile writer;
    ASSERT_EQ(writer.Create(path), 0);
    // IsLocked checks the path from outside: creating or opening alone takes no lock.
    EXPECT_FALSE(plat::IsLocked(path));
    ASSERT_TRUE(writer.TryLock());
    EXPECT_TRUE(plat::IsLocked(path));
    plat::TPrivateFile other;
    ASSERT_EQ(other.Open(path, true), 0);
    // While the writer holds the lock, a second handle to the same file cannot take it.
    EXPECT_FALSE(other.TryLock());
    writer.Close();
    // Closing the writer releases its lock, so the other handle can take it.
    EXPECT_FALSE(plat::IsLocked(path));
    EXPECT_TRUE(other.TryLock());
}

} // namespace
