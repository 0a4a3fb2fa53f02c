#pragma once

#include "engine/RenameOperation.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QObject;
class QTabWidget;
class QWidget;

// The operation pages "日期" and "标签": new base names from the date a
// photo was taken (or the file changed), or from a song's or a photo's tags.
// Their controls, and what the operations read of them; the window chooses
// the operation and runs the passes.
class TMetaPages {
public:
    QWidget* tabDate = nullptr;
    QLabel* lblDateSource = nullptr;
    QComboBox* cbbDateSource = nullptr;     // 拍摄日期 / 修改时间 / 拍摄日期，没有时用修改时间
    QLabel* lblDatePattern = nullptr;
    QComboBox* cbbDatePattern = nullptr;    // Qt's date format, presets or typed
    QLabel* lblDateFields = nullptr;
    QCheckBox* chkDateDistinct = nullptr;   // 重名时添加序号
    QWidget* tabTags = nullptr;
    QLabel* lblTagPattern = nullptr;
    QComboBox* cbbTagPattern = nullptr;     // examples, or typed
    QLabel* lblTagFields = nullptr;         // the fields a pattern may hold
    QCheckBox* chkTagDistinct = nullptr;

    // Adds the two pages at the end of `pages`.
    void Build(QTabWidget* pages);

    // The operation that `page` chooses; opNone for any other page.
    TRenameOperation::TCode CodeOf(const QWidget* page) const;
    // Copies the pages' controls into `settings`, the box "重名时添加序号"
    // of the page of `code`.
    void ReadSettings(TRenameSettings& settings, TRenameOperation::TCode code) const;
    // Whether the operation `code` reads `control`.
    bool Reads(TRenameOperation::TCode code, const QObject* control) const;
    // What is wrong with the pattern that `code` would use, for the user;
    // "" when it is fit for use or `code` is not one of these pages'.
    QString PatternError(TRenameOperation::TCode code) const;
};
