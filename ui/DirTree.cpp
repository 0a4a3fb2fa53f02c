/*
 * Shows folders as a tree under a desktop entry. The desktop's children are the home folder, the
 * file system root, the user's mounted volumes and the desktop's own subfolders. Each item keeps
 * its path and whether its children were read in item data; children are read lazily, when an item
 * is expanded. Find walks a path down from the closest top entry, reading and opening each level;
 * RevealPath also inserts folders the listing left out. Clicks on blank space are swallowed, so
 * the selection stays the listed folder, and OnClick runs after a left release.
 */
#include "ui/DirTree.h"

#include "platform/CodePage.h"
#include "platform/DirSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>

#include <mntent.h>

namespace {

enum : int {
    // PathRole holds the item's absolute path, which is empty for a desktop that does not exist.
    // FilledRole tells whether its subfolders have been read.
    PathRole = Qt::UserRole + 1,
    FilledRole,
};

QIcon ThemeIcon(const char* name, const QStyle* style, QStyle::StandardPixmap fallback)
{
    // The theme's icon by name, or the style's standard icon when the theme lacks it.
    return QIcon::fromTheme(QLatin1String(name), style->standardIcon(fallback));
}

QString JoinPath(const QString& dir, const QString& name)
{
    // JoinPath keeps the root from doubling its slash: "/" with "usr" gives "/usr", "/home" with
    // "a" gives "/home/a".
    return dir.endsWith(u'/') ? dir + name : dir + u'/' + name;
}

// Mount points under the folders where the desktop mounts a user's volumes,
// in mount order. Read from the mount table alone: asking every mount for its
// file system (as QStorageInfo::mountedVolumes does) hangs the start for as
// long as one of them, a network share or a FUSE mount whose server is gone,
// does not answer.
QStringList UserMountRoots()
{
    QStringList roots;
    FILE* table = setmntent("/proc/self/mounts", "r");
    // Without a readable mount table no volumes are listed.
    if (!table)
        return roots;
    while (const mntent* m = getmntent(table)) {
        const QString root = QFile::decodeName(m->mnt_dir);
        // The prefixes end in a slash, so "/mnt" itself and a folder such as "/mediax" are not
        // taken.
        if (root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/mnt/"))
            || root.startsWith(QLatin1String("/run/media/")))
            roots.append(root);
    }
    endmntent(table);
    return roots;
}

} // namespace

TDirTree::TDirTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    FFolderIcon = ThemeIcon("folder", style(), QStyle::SP_DirIcon);

    connect(this, &QTreeWidget::itemExpanded, this, &TDirTree::FillChildren);

    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const bool hasDesktop = !desktop.isEmpty() && QDir(desktop).exists();
    FDesktop = new QTreeWidgetItem(this, {QCoreApplication::translate("DirTree", "桌面")});
    FDesktop->setIcon(0, ThemeIcon("user-desktop", style(), QStyle::SP_DesktopIcon));
    FDesktop->setData(0, PathRole, hasDesktop ? desktop : QString());
    // The desktop's children are added here, not on expansion, so it is marked read from the
    // start.
    FDesktop->setData(0, FilledRole, true);

    AddFolder(FDesktop, QCoreApplication::translate("DirTree", "主文件夹"), QDir::homePath(),
              ThemeIcon("user-home", style(), QStyle::SP_DirHomeIcon));
    FRoot = AddFolder(FDesktop, QCoreApplication::translate("DirTree", "文件系统"), QStringLiteral("/"),
                      ThemeIcon("drive-harddisk", style(), QStyle::SP_DriveHDIcon));
    const QIcon volumeIcon = ThemeIcon("drive-removable-media", style(), QStyle::SP_DriveHDIcon);
    for (const QString& root : UserMountRoots()) {
        const QStorageInfo volume(root);
        // Only a mount that QStorageInfo reports ready, with exactly this root, is listed; a path
        // whose volume root lies elsewhere is skipped.
        if (!volume.isValid() || !volume.isReady() || volume.rootPath() != root)
            continue;
        QString caption = volume.displayName();
        if (caption == root)
            caption = QDir(root).dirName();
        AddFolder(FDesktop, caption, root, volumeIcon);
    }
    if (hasDesktop)
        AddSubfolders(FDesktop, desktop);
    FDesktop->setExpanded(true);
}

QString TDirTree::PathOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, PathRole).toString() : QString();
}

QString TDirTree::GetPath() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // The selection mode is single, so the first selected item is the only one.
    return selected.isEmpty() ? QString() : PathOf(selected.first());
}

QTreeWidgetItem* TDirTree::AddFolder(QTreeWidgetItem* parent, const QString& caption, const QString& path,
                                     const QIcon& icon)
{
    auto* item = new QTreeWidgetItem(parent, {caption});
    item->setIcon(0, icon);
    item->setData(0, PathRole, path);
    item->setData(0, FilledRole, false);
    // Whether it has subfolders is only known once it is opened.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void TDirTree::AddSubfolders(QTreeWidgetItem* item, const QString& path)
{
    // Folders and links to folders, hidden ones left out, in the order the
    // file list uses for files.
    const plat::TDirListing found = plat::FindEntries(path, QStringLiteral("*"));
    for (std::size_t i = 0; i < found.Count(); ++i) {
        // Only entries with the directory bit set and neither the hidden nor the system bit set
        // pass the mask.
        if ((found.Items[i].Attr & (plat::faDirectory | plat::faHidden | plat::faSysFile)) != plat::faDirectory)
            continue;
        const QString name = found.Name(i).toString();
        // The caption is the name as displayed; the path keeps the name as found on disk.
        AddFolder(item, plat::DisplayFileName(name), JoinPath(path, name), FFolderIcon);
    }
}

void TDirTree::FillChildren(QTreeWidgetItem* item)
{
    if (item->data(0, FilledRole).toBool())
        return;
    // Marked before reading, so an item is read at most once until RefreshFolder clears the mark.
    item->setData(0, FilledRole, true);
    AddSubfolders(item, PathOf(item));
    if (item->childCount() == 0)
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void TDirTree::RefreshFolder(const QString& path)
{
    QTreeWidgetItem* item = FindPath(path);
    // A folder not yet read has nothing to refresh; it is read on its next expansion.
    if (!item || !item->data(0, FilledRole).toBool())
        return;
    // The children are detached and freed before the folder is read again.
    qDeleteAll(item->takeChildren());
    item->setData(0, FilledRole, false);
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    FillChildren(item);
}

QTreeWidgetItem* TDirTree::FindPath(const QString& path)
{
    return Find(path, false);
}

QTreeWidgetItem* TDirTree::Find(const QString& path, bool addMissing)
{
    if (!path.startsWith(u'/'))
        return nullptr;
    // Start from the desktop's entry that holds the path most closely: a
    // folder of the home folder is found under "主文件夹", not under "/".
    const QString clean = QDir::cleanPath(path);
    QTreeWidgetItem* item = FRoot;
    QString base = QStringLiteral("/");
    for (int i = 0; i < FDesktop->childCount(); ++i) {
        QTreeWidgetItem* top = FDesktop->child(i);
        const QString topPath = PathOf(top);
        // The longest matching top path wins. For "/home/u/Pics" with home "/home/u", the base
        // becomes "/home/u". "/home/user2" does not match "/home/u", because the test adds a
        // slash.
        if (topPath.size() > base.size() && (clean == topPath || clean.startsWith(topPath + u'/'))) {
            item = top;
            base = topPath;
        }
    }
    // The rest is split into names: "/Pics" gives one part, "Pics". A path equal to the base gives
    // none, and the top entry itself is returned.
    const QStringList parts = clean.mid(base.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        // Each level is read and opened on the way, so a path found deep leaves every folder above
        // it expanded.
        FillChildren(item);
        item->setExpanded(true);
        const QString wanted = JoinPath(PathOf(item), part);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && !next; ++i) {
            if (PathOf(item->child(i)) == wanted)
                next = item->child(i);
        }
        // A missing name is added only when revealing; plain finding gives null.
        if (!next && addMissing)
            next = AddMissing(item, part);
        if (!next)
            return nullptr;
        item = next;
    }
    scrollToItem(item);
    return item;
}

bool TDirTree::SelectPath(const QString& path)
{
    QTreeWidgetItem* item = FindPath(path);
    if (item)
        setCurrentItem(item);
    return item != nullptr;
}

QTreeWidgetItem* TDirTree::AddMissing(QTreeWidgetItem* parent, const QString& name)
{
    const QString path = JoinPath(PathOf(parent), name);
    // Dot names and anything that is not an existing folder are refused. A hidden folder that the
    // listing skipped is accepted, since it exists.
    if (name == u"." || name == u".." || !QFileInfo(path).isDir())
        return nullptr;
    int at = 0;
    // The new item goes before the first sibling that does not sort before its name by NtfsLess.
    // AddFolder appends it, so it is then moved there.
    while (at < parent->childCount() && plat::NtfsLess(parent->child(at)->text(0), name))
        ++at;
    QTreeWidgetItem* item = AddFolder(parent, name, path, FFolderIcon);
    parent->insertChild(at, parent->takeChild(parent->indexOfChild(item)));
    return item;
}

bool TDirTree::RevealPath(const QString& path)
{
    QTreeWidgetItem* item = Find(path, true);
    if (item)
        setCurrentItem(item);
    return item != nullptr;
}

void TDirTree::mousePressEvent(QMouseEvent* event)
{
    // Blank space keeps the selection: the listed folder stays the chosen one.
    if (!itemAt(event->position().toPoint())) {
        // Accepted without the base handler, so a click on empty space neither clears nor changes
        // the selection.
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        // A right click makes the item under the mouse current, without the base class's press
        // handling.
        if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
            setCurrentItem(item);
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void TDirTree::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // OnClick runs after the base class has handled the release, so it sees the updated selection.
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick();
}
