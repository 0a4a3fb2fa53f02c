#include "ui/FolderLoad.h"

#include "engine/RenameSession.h"
#include "ui/ProgressMonitor.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

TFolderStamp TFolderStamp::Of(const QString& folder)
{
    TFolderStamp stamp;
    if (folder.isEmpty())
        return stamp;
    const QFileInfo info(folder);
    stamp.Exists = info.exists();
    stamp.MTime = info.fileTime(QFileDevice::FileModificationTime);
    stamp.CTime = info.fileTime(QFileDevice::FileMetadataChangeTime);
    // A folder's time has a grain (two seconds on FAT): a change within the
    // grain of the reading may leave the time as the reading saw it.
    const qint64 age = std::llabs(stamp.MTime.msecsTo(QDateTime::currentDateTime()));
    stamp.Racy = age < 2500;
    return stamp;
}

bool FolderChangedOnDisk(const TRenameSession& session, const TFolderStamp& listed)
{
    const QString folder = session.Folder();
    if (folder.isEmpty())
        return false;
    const TFolderStamp now = TFolderStamp::Of(folder);
    if (!(now == listed))
        return true;
    if (!listed.Racy)
        return false;
    // The times cannot tell: the names can, of the rows and the folder's
    // other entries together (a selection lists only some files as rows).
    TStringList paths;
    QStringList names;
    ListFolder(&paths, folder, session.Mask(), session.Listing(), &names);
    for (int i = 0; i < paths.Count(); ++i) {
        const QString& path = paths.Strings(i);
        names.append(path.mid(path.lastIndexOf(u'/') + 1));
    }
    const TRenameFiles& files = session.Files();
    QStringList then = files.OtherNames();
    for (int i = 0; i < files.GetCount(); ++i)
        then.append(files.GetItem(i)->FileName);
    if (names.size() != then.size())
        return true;
    std::sort(names.begin(), names.end());
    std::sort(then.begin(), then.end());
    return names != then;
}

TFolderLoad TFolderLoad::Run(const QString& folder, const std::function<void(const TPassProgress&)>& read,
                             QWidget* owner, const TProgressTiming& timing)
{
    TFolderLoad load;
    load.Stamp = TFolderStamp::Of(folder);
    TProgressMonitor monitor(owner, QCoreApplication::translate("TMainForm", "正在读取文件夹…"), timing);
    read(monitor.Progress());
    monitor.Close();
    load.Cancelled = monitor.Cancelled();
    load.Total = monitor.Total();
    return load;
}

QString TFolderLoad::StatusText(int listed, bool sorted, const QString& plan) const
{
    if (Cancelled && Total == 0) {
        // Stopped while the folder was read: a part of it would be in no order.
        return QCoreApplication::translate("TMainForm", "已取消读取文件夹：未列出任何文件");
    }
    if (Cancelled && listed < Total) {
        return QCoreApplication::translate("TMainForm", "已取消读取文件夹：只列出了 %1 个文件，其余 %2 个未列出").arg(listed).arg(Total - listed)
               + (plan.isEmpty() ? QString() : QCoreApplication::translate("TMainForm", "；") + plan);
    }
    if (!sorted)
        return QCoreApplication::translate("TMainForm", "已取消排序，按文件夹的顺序列出；") + plan;
    return plan;
}
