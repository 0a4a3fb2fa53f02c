#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// What the file list is sorted by.
enum class TSortKey {
    Name,      // the folder search's order, as the folder is loaded
    Natural,   // the name in natural order (engine/NaturalOrder.h)
    MTime,     // the time of the last change of the file's content
    Size,
    Ext,       // the extension in natural order, then the name
    Taken,     // a photo's date taken; files without one after the others, by MTime
};

inline constexpr std::array<TSortKey, 6> kSortKeys = {TSortKey::Name,  TSortKey::Natural, TSortKey::MTime,
                                                      TSortKey::Size,  TSortKey::Ext,     TSortKey::Taken};

// The list's order: a key and a direction. Rows that the key finds equal
// keep the folder search's order in both directions.
struct TSortOrder {
    TSortKey Key = TSortKey::Name;
    bool Descending = false;

    bool operator==(const TSortOrder&) const = default;
};

// The key's name in settings and on the command line: "name", "natural",
// "mtime", "size", "ext", "taken".
QString SortKeyName(TSortKey key);

// The key a name stands for (exactly as SortKeyName writes it); nothing for
// any other text.
std::optional<TSortKey> SortKeyFromName(QStringView name);

// The key's caption in the sort menu: 名称, 自然顺序, 修改时间, 大小, 扩展名, 拍摄日期.
QString SortKeyCaption(TSortKey key);
