#pragma once

#include "engine/FileMetadata.h"
#include "platform/FileSystem.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <cstdint>

// New base names made from what the files hold: a date, or tags. Plain
// functions over values; the caller reads the metadata and the folder's rules.
//
// A pattern is text with fields in braces. The date pattern is Qt's date
// format ("yyyyMMdd_HHmmss", letters to keep as they are in single quotes)
// with the fields {原文件名} (the old base name) and {序号} or {序号:3} (the
// counter, padded with zeros to 3 digits); the text between fields is
// formatted, never the fields. The tag pattern takes the fields {艺术家},
// {标题}, {专辑}, {音轨} ({音轨:2} pads to two digits), {年份}, {相机型号},
// {镜头} and {原文件名}. A "/" in a pattern is refused: it would make a folder.

// Which date a date name is made from.
enum class TDateSource : std::uint8_t {
    Taken,             // 拍摄日期
    Modified,          // 修改时间
    TakenOrModified,   // 拍摄日期，没有时用修改时间
};

// A made base name, or why the file keeps its name.
struct TMadeName {
    QString Base;     // without the extension; the old one when not made
    QString Reason;   // short text for the preview; empty when Base is made
    bool Made() const { return Reason.isEmpty(); }
};

struct TChosenDate {
    QDateTime Date;   // local time; invalid when Reason says why
    QString Reason;
};

// The date `source` takes from `meta`. A file whose metadata could not be
// read has no date taken ("无法读取"), also where the modification time
// would stand in for a missing one.
TChosenDate ChooseDate(const TFileMetadata& meta, TDateSource source);

// What is wrong with a pattern, as a message for the user; "" when it is
// fit for use.
QString DatePatternError(const QString& pattern);
QString TagPatternError(const QString& pattern);

// The new base name from `date` by `pattern`; `counter` fills {序号}.
// `ext` is the extension the name will carry and `rules` the folder's file
// system: the formatted date is made safe for it (see SafeNameText) and the
// whole name kept within its length.
TMadeName MakeDateName(const QString& pattern, const QDateTime& date, QStringView oldBase, int counter,
                       QStringView ext = {}, const plat::TFileSystemRules& rules = {});

// The new base name from the tags of `meta` by `pattern`. Each value is made
// safe (see SafeNameText); a field the file does not hold keeps the name,
// with the reason "没有标签：<field>".
TMadeName MakeTagName(const QString& pattern, const TFileMetadata& meta, QStringView oldBase, QStringView ext = {},
                      const plat::TFileSystemRules& rules = {});

// `text` fit to stand inside a file name on a file system with `rules`:
// "/", control characters, what the file system refuses and what the
// locale's codeset cannot hold each become "_"; spaces at both ends and
// trailing dots go.
QString SafeNameText(QStringView text, const plat::TFileSystemRules& rules);
