#include "platform/CaseRename.h"

#include "platform/CaseFold.h"
#include "platform/FileRename.h"
#include "platform/FileSystem.h"

namespace plat {

namespace {

// One allocation: a pass joins two paths per rename.
QString Join(const QString& dir, const QString& name)
{
    const bool slash = dir.endsWith(u'/');
    QString path;
    path.reserve(dir.size() + (slash ? 0 : 1) + name.size());
    path += dir;
    if (!slash)
        path += u'/';
    path += name;
    return path;
}

} // namespace

bool IsCaseOnlyChange(QStringView fromName, QStringView toName)
{
    return fromName.size() == toName.size() && fromName != toName
           && fromName.compare(toName, Qt::CaseInsensitive) == 0;
}

bool IsTwoStepRename(const QString& dir, const QString& fromName, const QString& toName)
{
    if (fromName == toName)
        return false;
    const TFolderRules rules = FolderRules(dir);
    return rules.CaseInsensitive && SameNameIgnoringCase(fromName, toName, rules.FileSystem.CaseFold);
}

int RenameThrough(const QString& dir, const QString& fromName, const QString& toName, const QString& intermediate,
                  bool* leftThere)
{
    if (leftThere)
        *leftThere = false;
    const QString from = Join(dir, fromName), to = Join(dir, toName);
    if (intermediate.isEmpty() || !IsTwoStepRename(dir, fromName, toName))
        return RenameNoReplace(from, to);
    // The intermediate name differs from both in more than case, so each
    // step is a plain rename that never replaces a file.
    const QString middle = Join(dir, intermediate);
    if (const int err = RenameNoReplace(from, middle))
        return err;
    const int err = RenameNoReplace(middle, to);
    if (err != 0 && RenameNoReplace(middle, from) != 0 && leftThere)
        *leftThere = true;
    return err;
}

} // namespace plat
