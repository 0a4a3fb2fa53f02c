#include "MainFormFixture.h"

#include "common/CliRun.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cstdio>
#include <vector>

namespace {

using uitest::TMainFormFixture;
using CommandLineWindowTest = TMainFormFixture;

// What `ralvinor --dry-run args... folder` prints: the rows' new names and
// the plan's status line.
std::pair<QStringList, QString> DryRun(QList<QByteArray> args, const QString& folder)
{
    args.prepend("--dry-run");
    args << QFile::encodeName(folder);
    const testutil::TCliRun run = testutil::RunCli(args);
    QStringList names;
    for (const QByteArray& line : run.Lines)
        names << QString::fromUtf8(line.split('\t').value(1));
    QString status = QString::fromUtf8(run.Err).trimmed();
    status.remove(QStringLiteral("ralvinor: "));
    return {names, status};
}

// The command line's plan is the window's, for the same folder and settings:
// the same new names row for row and the same counts.
TEST_F(CommandLineWindowTest, DryRunEqualsTheWindowsPlan)
{
    const QString dir = Folder(QStringLiteral("photos"), {"IMG_1.JPG", "IMG_2.JPG", "img_2.jpeg", "Trip_1.JPG",
                                                          "notes.txt"});
    ClickFolder(dir);

    // Replace, with one row refused (Trip_1.JPG is taken).
    ClickTab(TMainForm::pageReplace);
    Type(Form->edtFindString, QStringLiteral("IMG_"));
    Type(Form->edtReplaceString, QStringLiteral("Trip_"));
    Click(Form->btnPri);
    auto [names, status] = DryRun({"--replace", "IMG_", "Trip_"}, dir);
    EXPECT_EQ(names, Previews());
    EXPECT_EQ(status, Form->lblPlan->text());

    // Numbering onto the extension, counting down.
    ClickTab(TMainForm::pageNumber);
    Form->crbNumberExtName->setChecked(true);
    Form->edtNumberStart->setValue(3);
    Form->edtNumberPlue->setValue(-1);
    Form->edtNumberBit->setValue(2);
    Type(Form->edtNumberPrefix, QStringLiteral("v"));
    Click(Form->btnPri);
    std::tie(names, status) =
        DryRun({"--number", "--on-ext", "--start", "3", "--step", "-1", "--digits", "2", "--prefix", "v"}, dir);
    EXPECT_EQ(names, Previews());
    EXPECT_EQ(status, Form->lblPlan->text());

    // Upper-case base names.
    ClickTab(TMainForm::pageFileName);
    Form->crbFileNameUpper->setChecked(true);
    Click(Form->btnPri);
    std::tie(names, status) = DryRun({"--upper-base"}, dir);
    EXPECT_EQ(names, Previews());
    EXPECT_EQ(status, Form->lblPlan->text());
}

} // namespace
