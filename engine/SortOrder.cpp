/*
 * Maps each sort key to the fixed name that settings and the command line use, back from such a
 * name to its key, and to its menu caption translated under the "SortOrder" context.
 */
#include "engine/SortOrder.h"

#include <QCoreApplication>

QString SortKeyName(TSortKey key)
{
    switch (key) {
    case TSortKey::Name: return QStringLiteral("name");
    case TSortKey::Natural: return QStringLiteral("natural");
    case TSortKey::MTime: return QStringLiteral("mtime");
    case TSortKey::Size: return QStringLiteral("size");
    case TSortKey::Ext: return QStringLiteral("ext");
    case TSortKey::Taken: return QStringLiteral("taken");
    }
    // Reached only by a value outside the six keys; gives a null string.
    return QString();
}

std::optional<TSortKey> SortKeyFromName(QStringView name)
{
    // Exact, case-sensitive match against each key's name, so "Name" or " name" yields nothing.
    for (TSortKey key : kSortKeys)
        if (name == SortKeyName(key))
            return key;
    return std::nullopt;
}

QString SortKeyCaption(TSortKey key)
{
    switch (key) {
    case TSortKey::Name: return QCoreApplication::translate("SortOrder", "名称");
    case TSortKey::Natural: return QCoreApplication::translate("SortOrder", "自然顺序");
    case TSortKey::MTime: return QCoreApplication::translate("SortOrder", "修改时间");
    case TSortKey::Size: return QCoreApplication::translate("SortOrder", "大小");
    case TSortKey::Ext: return QCoreApplication::translate("SortOrder", "扩展名");
    case TSortKey::Taken: return QCoreApplication::translate("SortOrder", "拍摄日期");
    }
    // Null for a value outside the six keys.
    return QString();
}
