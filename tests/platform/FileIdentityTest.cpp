#include "platform/FileIdentity.h"

#include "common/TestUtil.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>

using testutil::MakeFile;
using testutil::NamesIn;

namespace {

using RemoveEmptyFile = testutil::TFolderTest;

// Only an empty regular file goes; whatever else has the name stays, and a
// link never takes its target along.
TEST_F(RemoveEmptyFile, TakesOnlyAnEmptyRegularFile)
{
    MakeFile(d, QStringLiteral("empty"));
    MakeFile(d, QStringLiteral("data"), "x");
    MakeFile(d, QStringLiteral("target"));
    ASSERT_TRUE(QFile::link(d + QStringLiteral("/target"), d + QStringLiteral("/link")));
    ASSERT_TRUE(QDir(d).mkdir(QStringLiteral("folder")));

    const struct {
        const char* Name;
        int Result;
    } cases[] = {{"empty", 0}, {"data", ENOTEMPTY}, {"link", ENOTEMPTY}, {"folder", ENOTEMPTY}, {"gone", ENOENT}};
    for (const auto& c : cases)
        EXPECT_EQ(plat::RemoveEmptyFile(d + u'/' + QString::fromUtf8(c.Name)), c.Result) << c.Name;
    EXPECT_EQ(NamesIn(d), testutil::L({"data", "folder", "link", "target"}));
}

} // namespace
