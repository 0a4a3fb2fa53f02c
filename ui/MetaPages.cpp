/*
 * Builds the "日期" and "标签" operation pages and answers the window's questions about them: which
 * operation a page chooses, which controls an operation reads, what goes into a pass's settings,
 * and what is wrong with a pattern. Build must run first, because every other method dereferences
 * the controls it creates. Until then those pointers are null. Controls are placed through Place
 * at fixed pixel positions rather than by layouts.
 */
#include "ui/MetaPages.h"

#include "engine/MetaNames.h"
#include "ui/Placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <iterator>

namespace {

// The date sources in the order of their combo box.
constexpr TDateSource kDateSources[] = {TDateSource::Taken, TDateSource::Modified, TDateSource::TakenOrModified};

// addTab appends, so the new page's tab index follows any tabs already in `pages`. The returned
// pointer is what CodeOf later compares against.
QWidget* AddPage(QTabWidget* pages, const char* name, const QString& caption)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    pages->addTab(page, caption);
    return page;
}

// No width is passed to Place, so adjustSize fits the label to its text after the text is set.
QLabel* PlaceLabel(QWidget* parent, const char* name, int left, int top, const QString& text)
{
    QLabel* label = Place<QLabel>(parent, name, left, top);
    label->setText(text);
    label->adjustSize();
    return label;
}

// Every combo gets a fixed height of 20. Only editable ones need an insert policy, since a
// non-editable combo cannot take typed text.
QComboBox* PlaceCombo(QWidget* parent, const char* name, int left, int top, int width, const QStringList& items,
                      bool editable)
{
    QComboBox* combo = Place<QComboBox>(parent, name, left, top, width, 20);
    combo->setEditable(editable);
    if (editable)
        combo->setInsertPolicy(QComboBox::NoInsert);   // typing never adds items
    combo->addItems(items);
    return combo;
}

// The box starts checked, so a fresh page adds _1, _2 and so on to clashing names unless the user
// unchecks it.
QCheckBox* PlaceCheck(QWidget* parent, const char* name, int left, int top)
{
    QCheckBox* check = Place<QCheckBox>(parent, name, left, top, 130, 20);
    check->setText(QCoreApplication::translate("MetaPages", "重名时添加序号"));
    check->setToolTip(QCoreApplication::translate("MetaPages", "新文件名已被其他文件或前面的文件占用时，在后面加上 _1、_2……"));
    check->setChecked(true);
    return check;
}

} // namespace

void TMetaPages::Build(QTabWidget* pages)
{
    tabDate = AddPage(pages, "tabDate", QCoreApplication::translate("MetaPages", "日期"));
    lblDateSource = PlaceLabel(tabDate, "lblDateSource", 16, 9, QCoreApplication::translate("MetaPages", "日期"));
    cbbDateSource = PlaceCombo(tabDate, "cbbDateSource", 52, 6, 200,
                               {QCoreApplication::translate("MetaPages", "拍摄日期"), QCoreApplication::translate("MetaPages", "修改时间"),
                                QCoreApplication::translate("MetaPages", "拍摄日期，没有时用修改时间")},
                               false);
    // Index 2 is the third item in the list, "拍摄日期，没有时用修改时间", which matches kDateSources[2],
    // TakenOrModified.
    cbbDateSource->setCurrentIndex(2);
    cbbDateSource->setToolTip(QCoreApplication::translate("MetaPages", "拍摄日期：照片的 EXIF 拍摄时间（没有时用数字化时间），或视频的录制时间"));
    chkDateDistinct = PlaceCheck(tabDate, "chkDateDistinct", 270, 6);
    lblDatePattern = PlaceLabel(tabDate, "lblDatePattern", 16, 39, QCoreApplication::translate("MetaPages", "格式"));
    cbbDatePattern = PlaceCombo(tabDate, "cbbDatePattern", 52, 36, 200,
                                {QStringLiteral("yyyyMMdd_HHmmss"), QStringLiteral("yyyy-MM-dd HH.mm.ss"),
                                 QStringLiteral("yyyyMMdd")},
                                true);
    cbbDatePattern->setToolTip(QCoreApplication::translate("MetaPages", "yyyy 年、MM 月、dd 日、HH 时、mm 分、ss 秒；"
                                              "原样保留的字母放在单引号中"));
    lblDateFields = PlaceLabel(tabDate, "lblDateFields", 270, 39, QCoreApplication::translate("MetaPages", "可用 {原文件名} {序号:3}"));

    tabTags = AddPage(pages, "tabTags", QCoreApplication::translate("MetaPages", "标签"));
    lblTagPattern = PlaceLabel(tabTags, "lblTagPattern", 16, 9, QCoreApplication::translate("MetaPages", "格式"));
    cbbTagPattern = PlaceCombo(tabTags, "cbbTagPattern", 52, 6, 200,
                               {QStringLiteral("{艺术家} - {标题}"), QStringLiteral("{音轨:2} {标题}")}, true);
    chkTagDistinct = PlaceCheck(tabTags, "chkTagDistinct", 270, 6);
    lblTagFields = Place<QLabel>(tabTags, "lblTagFields", 16, 34, 400, 32);
    lblTagFields->setWordWrap(true);
    lblTagFields->setText(QCoreApplication::translate("MetaPages", "字段：{艺术家} {标题} {专辑} {音轨} {年份} {相机型号} {镜头} {原文件名}；"
                                         "{音轨:2} 补足两位"));
}

// The null check matters: before Build both tab pointers are null, and a null `page` would
// otherwise match them.
TRenameOperation::TCode TMetaPages::CodeOf(const QWidget* page) const
{
    if (page && page == tabDate)
        return TRenameOperation::opDateName;
    if (page && page == tabTags)
        return TRenameOperation::opTagName;
    return TRenameOperation::opNone;
}

void TMetaPages::ReadSettings(TRenameSettings& s, TRenameOperation::TCode code) const
{
    // The clamp keeps the index inside kDateSources. For example, an empty combo's currentIndex of
    // -1 becomes 0, which is Taken, and 2 stays 2, which is TakenOrModified.
    s.DateSource = kDateSources[std::clamp(cbbDateSource->currentIndex(), 0, int(std::size(kDateSources)) - 1)];
    s.DatePattern = cbbDatePattern->currentText();
    s.TagPattern = cbbTagPattern->currentText();
    // Each page has a box of its own; the operation reads its page's.
    s.MakeDistinct = (code == TRenameOperation::opTagName ? chkTagDistinct : chkDateDistinct)->isChecked();
}

// Returns false for the other page's controls, and for every control when `code` is neither date
// nor tag naming.
bool TMetaPages::Reads(TRenameOperation::TCode code, const QObject* control) const
{
    switch (code) {
    case TRenameOperation::opDateName:
        return control == cbbDateSource || control == cbbDatePattern || control == chkDateDistinct;
    case TRenameOperation::opTagName:
        return control == cbbTagPattern || control == chkTagDistinct;
    default:
        return false;
    }
}

// The checks themselves live in DatePatternError and TagPatternError; this method only chooses
// which pattern text to pass and returns their message unchanged.
QString TMetaPages::PatternError(TRenameOperation::TCode code) const
{
    switch (code) {
    case TRenameOperation::opDateName:
        return DatePatternError(cbbDatePattern->currentText());
    case TRenameOperation::opTagName:
        return TagPatternError(cbbTagPattern->currentText());
    default:
        return QString();
    }
}
