// What the window reads back of itself from a settings file that another
// version, or a hand, may have written: only what it can use.
#include "ui/WindowSettings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

namespace {

using enum TRenameOperation::TCode;

TEST(WindowSettingsTest, ReadsBackWhatItWroteAndDropsWhatItCannotUse)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QSettings settings(tmp.filePath(QStringLiteral("ralvinor.conf")), QSettings::IniFormat);

    TRememberedWindow saved{QStringLiteral("/photos"), 3, opNumber, TSortOrder{TSortKey::MTime, true},
                            QSize(900, 600), true, QByteArray("splitter")};
    saved.Write(settings);
    const TRememberedWindow read = TRememberedWindow::Read(settings);
    EXPECT_EQ(read.Folder, saved.Folder);
    EXPECT_EQ(read.Page, 3);
    EXPECT_EQ(read.Operation, opNumber);
    EXPECT_EQ(read.Order, saved.Order);
    EXPECT_EQ(read.Size, saved.Size);
    EXPECT_TRUE(read.Maximized);
    EXPECT_EQ(read.Splitter, saved.Splitter);

    // No operation, codes without one (4, 5), the file list's menu and codes
    // out of range are not restored.
    for (const uint code : {0u, 4u, 5u, 14u, 99u}) {
        settings.setValue(QStringLiteral("operation"), code);
        EXPECT_EQ(TRememberedWindow::Read(settings).Operation, std::nullopt) << code;
    }
    settings.setValue(QStringLiteral("sort/key"), QStringLiteral("colour"));
    EXPECT_EQ(TRememberedWindow::Read(settings).Order, std::nullopt);

    settings.clear();
    const TRememberedWindow none = TRememberedWindow::Read(settings);
    EXPECT_EQ(none.Page, -1);
    EXPECT_FALSE(none.Size.isValid());
    EXPECT_FALSE(none.Maximized);
}

} // namespace
