#include "platform/FileSystem.h"

#include <gtest/gtest.h>

namespace {

// What kind of file system a mount table entry stands for: never a guess
// from another process, and nothing where the entry does not tell.
TEST(FileSystemKind, FromTheMountTable)
{
    const struct {
        const char* type;
        const char* source;
        const char* device;   // what the block device holds
        const char* kind;
    } cases[] = {
        {"ext4", "/dev/sda1", "", "ext4"},
        {"vfat", "/dev/sdb1", "vfat", "vfat"},
        {"fuse.fusefat", "fusefat", "", "fusefat"},
        {"fuse.sshfs", "me@host:", "", "sshfs"},
        {"fuseblk", "/dev/loop0", "exfat", "exfat"},
        {"fuseblk", "/dev/sdc1", "ntfs", "ntfs"},
        {"fuseblk", "/dev/sdc1", "", ""},                   // an unreadable device
        {"fuse", "fusefat", "", "fusefat"},                 // a server naming itself
        {"fuse", "/usr/sbin/mount.exfat-fuse", "", "exfat"},
        {"fuse", "ntfs-3g", "", "ntfs-3g"},
        {"fuse", "/tmp/card.img", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::MountKind(c.type, c.source, c.device), QByteArray(c.kind)) << c.type << " " << c.source;
}

// Directory entries a name takes in a FAT folder: a long name takes one per
// 13 characters and one for its short name; an upper-case 8.3 name one,
// except on fusefat, which writes a long name for every file.
TEST(FileSystemKind, FatEntriesOfAName)
{
    using plat::TFatNames;
    const struct {
        const char16_t* name;
        int shortWhereFits;
        int alwaysLong;
    } cases[] = {
        {u"IMG_1.JPG", 1, 2},
        {u"README", 1, 2},
        {u"img_1.jpg", 2, 2},
        {u"ABCDEFGHI.TXT", 2, 2},   // 13 characters: one long entry
        {u"ABCDEFGHIJ.TXT", 3, 3},
        {u"A.JPEG", 2, 2},
        {u"a long name number 100.txt", 3, 3},   // 26 characters
        {u"中文.TXT", 2, 2},
        {u"IMG_ - a long descriptive name for this photo1.JPG", 5, 5},
    };
    for (const auto& c : cases) {
        const QStringView name(c.name);
        EXPECT_EQ(plat::FatEntries(name, TFatNames::ShortWhereFits), c.shortWhereFits) << name.toString().toStdString();
        EXPECT_EQ(plat::FatEntries(name, TFatNames::AlwaysLong), c.alwaysLong) << name.toString().toStdString();
    }
}

// Names Windows cannot open are refused on a card or stick as on NTFS with
// Windows' names, each with its reason.
TEST(FileSystemKind, WindowsNamesOnCardsAndSticks)
{
    plat::TFileSystemRules exfat;
    exfat.Type = QStringLiteral("exfat");
    exfat.LengthInUtf16 = true;
    exfat.WindowsCharacters = exfat.WindowsNames = true;
    using plat::TNameRefusal;
    const struct {
        const char16_t* name;
        TNameRefusal refusal;
    } cases[] = {
        {u"CON", TNameRefusal::ReservedName},
        {u"con.txt", TNameRefusal::ReservedName},
        {u"aux.tar.gz", TNameRefusal::ReservedName},
        {u"NUL .txt", TNameRefusal::ReservedName},
        {u"COM1", TNameRefusal::ReservedName},
        {u"lpt9.log", TNameRefusal::ReservedName},
        {u"aux.", TNameRefusal::TrailingDotOrSpace},
        {u"trail.", TNameRefusal::TrailingDotOrSpace},
        {u"trail ", TNameRefusal::TrailingDotOrSpace},
        {u"COM0", TNameRefusal::None},
        {u"CONSOLE.txt", TNameRefusal::None},
        {u"LPT10", TNameRefusal::None},
        {u"my con.txt", TNameRefusal::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::CheckFileName(QStringView(c.name), exfat), c.refusal) << QStringView(c.name).toString().toStdString();
}

} // namespace
