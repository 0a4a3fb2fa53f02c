/*
 * Sets up the program-wide look and the skin texts. One table of key and source-text pairs feeds
 * both the module's KEY=text list and the static SkinText lookup, with translation applied when a
 * text is read. The constructor installs a style sheet, the Fusion style, a fixed palette and a
 * 12-pixel application font on the running application. The destructor removes the style sheet and
 * restores the palette saved before. While a module lives, its application-wide event filter
 * replaces the default context menu of line edits and spin boxes with CreateEditMenu's menu. The
 * global SkinCtrlModule points at the first module constructed while no other is registered.
 */
#include "ui/Skinctrldm.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>

// Set by a constructor only while it is null, and cleared only by the destructor of the module it
// points at. A second module therefore never replaces the first.
TSkinCtrlModule* SkinCtrlModule = nullptr;

namespace {

// One skin text: the key callers ask for and the untranslated source text.
struct TSkinTextEntry {
    // SkinText compares the whole key exactly and case-sensitively.
    const char* Key;
    // QT_TRANSLATE_NOOP only marks the text for translation tools under the context
    // TSkinCtrlModule. Every translate call in this file uses that same context.
    const char* Text;   // UTF-8, translated where it is read
};

// The caption bar and text-field entries come first, then the texts of the
// skin's own dialogs, which this program never opens but keeps complete.
constexpr TSkinTextEntry SkinTexts[] = {
    {"MI_MINCAPTION", QT_TRANSLATE_NOOP("TSkinCtrlModule", "最小化(&N)")},
    {"MI_MAXCAPTION", QT_TRANSLATE_NOOP("TSkinCtrlModule", "最大化(&X)")},
    {"MI_CLOSECAPTION", QT_TRANSLATE_NOOP("TSkinCtrlModule", "关闭(&C)")},
    {"MI_RESTORECAPTION", QT_TRANSLATE_NOOP("TSkinCtrlModule", "还原(&R)")},
    {"MI_MINTOTRAYCAPTION", QT_TRANSLATE_NOOP("TSkinCtrlModule", "最小化到托盘(&T)")},
    {"MI_ROLLUPCAPTION", QT_TRANSLATE_NOOP("TSkinCtrlModule", "收缩(&L)")},
    {"MINBUTTON_HINT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "最小化")},
    {"MAXBUTTON_HINT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "最大化")},
    {"CLOSEBUTTON_HINT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "关闭")},
    {"TRAYBUTTON_HINT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "最小化到托盘")},
    {"ROLLUPBUTTON_HINT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "收缩")},
    {"MENUBUTTON_HINT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "系统菜单")},
    {"RESTORE_HINT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "还原")},
    {"EDIT_UNDO", QT_TRANSLATE_NOOP("TSkinCtrlModule", "撤销")},
    {"EDIT_COPY", QT_TRANSLATE_NOOP("TSkinCtrlModule", "复制")},
    {"EDIT_CUT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "剪切")},
    {"EDIT_PASTE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "粘贴")},
    {"EDIT_DELETE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "删除")},
    {"EDIT_SELECTALL", QT_TRANSLATE_NOOP("TSkinCtrlModule", "全部选择")},

    {"MSG_BTN_YES", QT_TRANSLATE_NOOP("TSkinCtrlModule", "是")},
    {"MSG_BTN_NO", QT_TRANSLATE_NOOP("TSkinCtrlModule", "否")},
    {"MSG_BTN_OK", QT_TRANSLATE_NOOP("TSkinCtrlModule", "确定")},
    {"MSG_BTN_CANCEL", QT_TRANSLATE_NOOP("TSkinCtrlModule", "取消")},
    {"MSG_BTN_ABORT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "中止")},
    {"MSG_BTN_RETRY", QT_TRANSLATE_NOOP("TSkinCtrlModule", "重试")},
    {"MSG_BTN_IGNORE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "忽略")},
    {"MSG_BTN_ALL", QT_TRANSLATE_NOOP("TSkinCtrlModule", "全部")},
    {"MSG_BTN_NOTOALL", QT_TRANSLATE_NOOP("TSkinCtrlModule", "全部否")},
    {"MSG_BTN_YESTOALL", QT_TRANSLATE_NOOP("TSkinCtrlModule", "全部是")},
    {"MSG_BTN_HELP", QT_TRANSLATE_NOOP("TSkinCtrlModule", "帮助")},
    {"MSG_BTN_OPEN", QT_TRANSLATE_NOOP("TSkinCtrlModule", "打开")},
    {"MSG_BTN_SAVE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "保存")},
    {"MSG_BTN_CLOSE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "关闭")},
    {"MSG_BTN_BACK_HINT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "返回")},
    {"MSG_BTN_UP_HINT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "向上一级")},
    {"MSG_BTN_NEWFOLDER_HINT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "新建文件夹")},
    {"MSG_BTN_VIEWMENU_HINT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "查看菜单")},
    {"MSG_BTN_STRETCH_HINT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "拉伸")},
    {"MSG_FILENAME", QT_TRANSLATE_NOOP("TSkinCtrlModule", "文件名：")},
    {"MSG_FILETYPE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "文件类型：")},
    {"MSG_NEWFOLDER", QT_TRANSLATE_NOOP("TSkinCtrlModule", "新建文件夹")},
    {"MSG_LV_DETAILS", QT_TRANSLATE_NOOP("TSkinCtrlModule", "详细信息")},
    {"MSG_LV_ICON", QT_TRANSLATE_NOOP("TSkinCtrlModule", "大图标")},
    {"MSG_LV_SMALLICON", QT_TRANSLATE_NOOP("TSkinCtrlModule", "小图标")},
    {"MSG_LV_LIST", QT_TRANSLATE_NOOP("TSkinCtrlModule", "列表")},
    {"MSG_PREVIEWSKIN", QT_TRANSLATE_NOOP("TSkinCtrlModule", "预览皮肤")},
    {"MSG_PREVIEWBUTTON", QT_TRANSLATE_NOOP("TSkinCtrlModule", "按钮")},
    {"MSG_OVERWRITE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "文件已存在，要替换它吗？")},
    {"MSG_CAP_WARNING", QT_TRANSLATE_NOOP("TSkinCtrlModule", "警告")},
    {"MSG_CAP_ERROR", QT_TRANSLATE_NOOP("TSkinCtrlModule", "错误")},
    {"MSG_CAP_INFORMATION", QT_TRANSLATE_NOOP("TSkinCtrlModule", "提示")},
    {"MSG_CAP_CONFIRM", QT_TRANSLATE_NOOP("TSkinCtrlModule", "确认")},
    {"MSG_CAP_SHOWFLAG", QT_TRANSLATE_NOOP("TSkinCtrlModule", "不再显示此消息")},
    {"CALC_CAP", QT_TRANSLATE_NOOP("TSkinCtrlModule", "计算器")},
    {"ERROR", QT_TRANSLATE_NOOP("TSkinCtrlModule", "错误")},
    {"COLORGRID_CAP", QT_TRANSLATE_NOOP("TSkinCtrlModule", "基本颜色")},
    {"CUSTOMCOLORGRID_CAP", QT_TRANSLATE_NOOP("TSkinCtrlModule", "自定义颜色")},
    {"ADDCUSTOMCOLORBUTTON_CAP", QT_TRANSLATE_NOOP("TSkinCtrlModule", "添加到自定义颜色")},
    {"FONTDLG_COLOR", QT_TRANSLATE_NOOP("TSkinCtrlModule", "颜色：")},
    {"FONTDLG_NAME", QT_TRANSLATE_NOOP("TSkinCtrlModule", "名称：")},
    {"FONTDLG_SIZE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "大小：")},
    {"FONTDLG_HEIGHT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "高度：")},
    {"FONTDLG_EXAMPLE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "示例")},
    {"FONTDLG_STYLE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "字形")},
    {"FONTDLG_SCRIPT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "字符集：")},
    {"DB_DELETE_QUESTION", QT_TRANSLATE_NOOP("TSkinCtrlModule", "删除这条记录吗？")},
    {"DB_MULTIPLEDELETE_QUESTION", QT_TRANSLATE_NOOP("TSkinCtrlModule", "删除所有选中的记录吗？")},
    {"NODISKINDRIVE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "驱动器中没有磁盘，或驱动器未就绪")},
    {"NOVALIDDRIVEID", QT_TRANSLATE_NOOP("TSkinCtrlModule", "驱动器号无效")},
    {"FLV_NAME", QT_TRANSLATE_NOOP("TSkinCtrlModule", "名称")},
    {"FLV_SIZE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "大小")},
    {"FLV_TYPE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "类型")},
    {"FLV_LOOKIN", QT_TRANSLATE_NOOP("TSkinCtrlModule", "查找范围：")},
    {"FLV_MODIFIED", QT_TRANSLATE_NOOP("TSkinCtrlModule", "修改日期")},
    {"FLV_ATTRIBUTES", QT_TRANSLATE_NOOP("TSkinCtrlModule", "属性")},
    {"FLV_DISKSIZE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "总大小")},
    {"FLV_FREESPACE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "可用空间")},
    {"PRNDLG_NAME", QT_TRANSLATE_NOOP("TSkinCtrlModule", "名称：")},
    {"PRNDLG_PRINTER", QT_TRANSLATE_NOOP("TSkinCtrlModule", "打印机")},
    {"PRNDLG_PROPERTIES", QT_TRANSLATE_NOOP("TSkinCtrlModule", "属性...")},
    {"PRNDLG_TYPE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "类型：")},
    {"PRNDLG_STATUS", QT_TRANSLATE_NOOP("TSkinCtrlModule", "状态：")},
    {"PRNDLG_WHERE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "位置：")},
    {"PRNDLG_COMMENT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "备注：")},
    {"PRNDLG_PRINTRANGE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "打印范围")},
    {"PRNDLG_COPIES", QT_TRANSLATE_NOOP("TSkinCtrlModule", "副本")},
    {"PRNDLG_NUMCOPIES", QT_TRANSLATE_NOOP("TSkinCtrlModule", "份数：")},
    {"PRNDLG_COLLATE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "逐份打印")},
    {"PRNDLG_ALL", QT_TRANSLATE_NOOP("TSkinCtrlModule", "全部")},
    {"PRNDLG_PAGES", QT_TRANSLATE_NOOP("TSkinCtrlModule", "页码范围")},
    {"PRNDLG_SELECTION", QT_TRANSLATE_NOOP("TSkinCtrlModule", "选定范围")},
    {"PRNDLG_PRINTTOFILE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "打印到文件")},
    {"PRNDLG_FROM", QT_TRANSLATE_NOOP("TSkinCtrlModule", "从：")},
    {"PRNDLG_TO", QT_TRANSLATE_NOOP("TSkinCtrlModule", "到：")},
    {"PRNDLG_ORIENTATION", QT_TRANSLATE_NOOP("TSkinCtrlModule", "方向")},
    {"PRNDLG_PAPER", QT_TRANSLATE_NOOP("TSkinCtrlModule", "纸张")},
    {"PRNDLG_PORTRAIT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "纵向")},
    {"PRNDLG_LANDSCAPE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "横向")},
    {"PRNDLG_SOURCE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "来源：")},
    {"PRNDLG_SIZE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "大小：")},
    {"PRNDLG_MARGINS", QT_TRANSLATE_NOOP("TSkinCtrlModule", "页边距（毫米）")},
    {"PRNDLG_MARGINS_INCHES", QT_TRANSLATE_NOOP("TSkinCtrlModule", "页边距（英寸）")},
    {"PRNDLG_LEFT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "左：")},
    {"PRNDLG_RIGHT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "右：")},
    {"PRNDLG_TOP", QT_TRANSLATE_NOOP("TSkinCtrlModule", "上：")},
    {"PRNDLG_BOTTOM", QT_TRANSLATE_NOOP("TSkinCtrlModule", "下：")},
    {"PRNDLG_WARNING", QT_TRANSLATE_NOOP("TSkinCtrlModule", "没有安装打印机。")},
    {"FIND_NEXT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "查找下一个")},
    {"FIND_WHAT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "查找内容：")},
    {"FIND_DIRECTION", QT_TRANSLATE_NOOP("TSkinCtrlModule", "方向")},
    {"FIND_DIRECTIONUP", QT_TRANSLATE_NOOP("TSkinCtrlModule", "向上")},
    {"FIND_DIRECTIONDOWN", QT_TRANSLATE_NOOP("TSkinCtrlModule", "向下")},
    {"FIND_MATCH_CASE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "区分大小写")},
    {"FIND_MATCH_WHOLE_WORD_ONLY", QT_TRANSLATE_NOOP("TSkinCtrlModule", "全字匹配")},
    {"FIND_REPLACE_WITH", QT_TRANSLATE_NOOP("TSkinCtrlModule", "替换为：")},
    {"FIND_REPLACE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "替换")},
    {"FIND_REPLACE_All", QT_TRANSLATE_NOOP("TSkinCtrlModule", "全部替换")},
    {"FIND_REPLACE_CLOSE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "关闭")},
    {"MORECOLORS", QT_TRANSLATE_NOOP("TSkinCtrlModule", "其他颜色...")},
    {"AUTOCOLOR", QT_TRANSLATE_NOOP("TSkinCtrlModule", "自动")},
    {"CUSTOMCOLOR", QT_TRANSLATE_NOOP("TSkinCtrlModule", "自定义...")},
    {"DBNAV_FIRST", QT_TRANSLATE_NOOP("TSkinCtrlModule", "第一条记录")},
    {"DBNAV_PRIOR", QT_TRANSLATE_NOOP("TSkinCtrlModule", "上一条记录")},
    {"DBNAV_NEXT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "下一条记录")},
    {"DBNAV_LAST", QT_TRANSLATE_NOOP("TSkinCtrlModule", "最后一条记录")},
    {"DBNAV_INSERT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "插入记录")},
    {"DBNAV_DELETE", QT_TRANSLATE_NOOP("TSkinCtrlModule", "删除记录")},
    {"DBNAV_EDIT", QT_TRANSLATE_NOOP("TSkinCtrlModule", "编辑记录")},
    {"DBNAV_POST", QT_TRANSLATE_NOOP("TSkinCtrlModule", "保存修改")},
    {"DBNAV_CANCEL", QT_TRANSLATE_NOOP("TSkinCtrlModule", "取消修改")},
    {"DBNAV_REFRESH", QT_TRANSLATE_NOOP("TSkinCtrlModule", "刷新数据")},
};

// Light blue, flat, compact enough for the 92-pixel operation strip.
const char* const SkinStyleSheet = R"css(
TMainForm, TAboutForm, TRenameReportForm { background: #2f6bb5; }
QWidget#SkinClient { background: #eef3fa; }
TCaptionBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #6fa8e6, stop:1 #2f6bb5);
}
TCaptionBar QLabel#captionTitle { color: white; font-size: 12px; font-weight: bold; }
TCaptionBar QToolButton { border: none; background: transparent; padding: 1px; }
TCaptionBar QToolButton:hover { background: rgba(255, 255, 255, 70); border-radius: 3px; }
TCaptionBar QToolButton#captionClose:hover { background: #d9453a; }
QFrame#bsSkinPanel1 { background: #e3ecf8; border-bottom: 1px solid #b5cbe6; }
QFrame#bsSkinPanel2, QFrame#bsSkinPanel5 { background: transparent; }
QFrame#bsSkinPanel3, QFrame#bsSkinPanel4 { background: white; border: 1px solid #8fb0d8; }
QFrame#bsSkinStatusBar1 { background: #e3ecf8; border: none; border-top: 1px solid #b5cbe6; }
QFrame#bsSkinStatusBar1 QLabel { padding: 0px 4px; }
QPushButton#btnReport { border: none; background: transparent; color: #1f66c2; text-decoration: underline; padding: 0px 4px; }
QPushButton#btnReport:hover { color: #3d7cc9; }
QSplitter#bsSkinSplitter1::handle { background: #dbe6f4; }
QLabel, QRadioButton, QCheckBox, QPushButton, QLineEdit, QComboBox, QSpinBox, QTabBar,
QTreeView, QTableView, QHeaderView, QMenu, QToolTip { font-size: 12px; color: #1c3553; }
QPushButton {
    border: 1px solid #7fa3cf; border-radius: 3px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d5e4f6);
}
QPushButton:default {
    border-color: #1f4f8f;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eaf2ff, stop:1 #a9c8ef);
}
QPushButton:hover { border-color: #3d7cc9; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e6effb); }
QPushButton:pressed { background: #c3d7f0; }
QPushButton:disabled { color: #9aa8b8; border-color: #c6d2df; background: #eef1f5; }
QRadioButton, QCheckBox { spacing: 4px; }
QRadioButton:disabled, QCheckBox:disabled, QLabel:disabled { color: #9aa8b8; }
QLineEdit, QComboBox {
    border: 1px solid #8fb0d8; background: white; padding: 0px 2px;
    selection-background-color: #3d7cc9; selection-color: white;
}
QLineEdit:focus, QComboBox:focus { border-color: #3d7cc9; }
QLineEdit:disabled, QComboBox:disabled { background: #eef1f5; color: #9aa8b8; border-color: #c6d2df; }
QSpinBox { selection-background-color: #3d7cc9; selection-color: white; }
QSpinBox:disabled { color: #9aa8b8; }
QTabWidget#pgcOp::pane { border: 1px solid #8fb0d8; background: #f7faff; top: -1px; }
QTabBar::tab {
    height: 18px; padding: 0px 7px; margin-right: 1px;
    border: 1px solid #8fb0d8; border-bottom: none;
    border-top-left-radius: 3px; border-top-right-radius: 3px; background: #d5e3f5;
}
QTabBar::tab:selected { background: #f7faff; }
QTabBar::tab:hover:!selected { background: #e6effb; }
QTabBar::tab:selected:focus { background: #fff3c4; border-color: #2f6bb5; text-decoration: underline; }
QTreeView, QTableView { background: white; border: none; selection-background-color: #3d7cc9; selection-color: white; }
QHeaderView::section {
    background: #e3ecf8; border: none; padding: 2px 4px;
    border-right: 1px solid #b5cbe6; border-bottom: 1px solid #b5cbe6;
}
QMenu { background: white; border: 1px solid #7fa3cf; }
QMenu::item { padding: 3px 24px 3px 20px; }
QMenu::item:selected { background: #3d7cc9; color: white; }
QMenu::item:disabled { color: #9aa8b8; }
QMenu::separator { height: 1px; background: #c6d2df; margin: 3px 6px; }
QToolTip { background: #fffbe6; border: 1px solid #c9b97a; }
TLinkLabel { text-decoration: underline; }
TLinkLabel:hover { color: #1f66c2; }
)css";

} // namespace

// The string list is owned by the module and deleted in the destructor. The style sheet string is
// const, fixed once from StyleSheet.
TSkinCtrlModule::TSkinCtrlModule(QObject* owner)
    : QObject(owner), bsResourceStrData1(new TStringList), bsCompressedStoredSkin1(StyleSheet())
{
    setObjectName(QStringLiteral("SkinCtrlModule"));
    // Builds one "KEY=text" line per table entry, in table order. The text is translated now, so a
    // translator installed later changes what SkinText returns but not this list.
    for (const TSkinTextEntry& e : SkinTexts)
        bsResourceStrData1->Add(QString::fromUtf8(e.Key) + u'=' + QCoreApplication::translate("TSkinCtrlModule", e.Text));
    // Without an application object only the text list is built, and nothing global is changed.
    if (qApp) {
        QFont font = FormFont();
        // The application default takes the form font's families at 12 pixels. Dress still gives
        // each dressed window FormFont's 14 pixels, and the style sheet sets 12 pixels on the
        // common controls.
        font.setPixelSize(12);
        QApplication::setFont(font);
        // Saved before the palette is replaced, so that the destructor can restore it.
        FSystemPalette = QApplication::palette();
        // Fusion draws every control from the palette, so the skin's palette
        // decides the colours of what the style sheet leaves alone.
        if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
            // QStyleFactory::create returns null when the style is not available. The current
            // style then stays, under the skin's palette.
            if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
                QApplication::setStyle(style);
        }
        // The palette is set after the style change. The style sheet then overrides it only where
        // one of its rules names a colour.
        QApplication::setPalette(Palette());
        qApp->setStyleSheet(bsCompressedStoredSkin1);
        // The filter sees every event of every object in the application, so eventFilter rejects
        // everything but context-menu events first.
        qApp->installEventFilter(this);
    }
    if (!SkinCtrlModule)
        SkinCtrlModule = this;
}

TSkinCtrlModule::~TSkinCtrlModule()
{
    // Only the registered module clears the global. A second module being destroyed leaves the
    // first one registered.
    if (SkinCtrlModule == this)
        SkinCtrlModule = nullptr;
    // Only the style sheet and the palette are undone; the Fusion style and the application font
    // set by the constructor stay.
    if (qApp)
        qApp->setStyleSheet(QString());
    if (qApp)
        QApplication::setPalette(FSystemPalette);
    delete bsResourceStrData1;
}

// Linear search through the table, where the first matching key wins. For example, "EDIT_COPY"
// returns its translated text, while "edit_copy" or an unknown key returns an empty string. No
// module needs to exist, because only the static table and QCoreApplication::translate are used.
QString TSkinCtrlModule::SkinText(const QString& key)
{
    for (const TSkinTextEntry& e : SkinTexts) {
        if (key == QLatin1String(e.Key))
            return QCoreApplication::translate("TSkinCtrlModule", e.Text);
    }
    return QString();
}

int TSkinCtrlModule::SkinTextCount()
{
    // Counted from the table at compile time, so adding an entry updates the count.
    return static_cast<int>(std::size(SkinTexts));
}

QString TSkinCtrlModule::StyleSheet()
{
    // Returns a new QString on each call. The constructor copies it once into
    // bsCompressedStoredSkin1, which is what the application receives.
    return QString::fromUtf8(SkinStyleSheet);
}

QPalette TSkinCtrlModule::Palette()
{
    // These are the same text and dim colours the style sheet uses, #1c3553 and #9aa8b8, so
    // palette-drawn and sheet-drawn text match.
    const QColor text(0x1c, 0x35, 0x53);
    const QColor dim(0x9a, 0xa8, 0xb8);
    QPalette palette;
    // All three groups get the same roles. Only Disabled differs: dim text, a grey Base and a
    // greyed Highlight. Inactive equals Active, so a window that loses focus keeps its colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // Window matches the #eef3fa background the style sheet gives SkinClient.
        palette.setColor(group, QPalette::Window, QColor(0xee, 0xf3, 0xfa));
        palette.setColor(group, QPalette::WindowText, disabled ? dim : text);
        palette.setColor(group, QPalette::Base, disabled ? QColor(0xee, 0xf1, 0xf5) : QColor(Qt::white));
        palette.setColor(group, QPalette::AlternateBase, QColor(0xf7, 0xfa, 0xff));
        palette.setColor(group, QPalette::Text, disabled ? dim : text);
        palette.setColor(group, QPalette::PlaceholderText, dim);
        palette.setColor(group, QPalette::Button, QColor(0xe3, 0xec, 0xf8));
        palette.setColor(group, QPalette::ButtonText, disabled ? dim : text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Light, Qt::white);
        palette.setColor(group, QPalette::Midlight, QColor(0xdb, 0xe6, 0xf4));
        palette.setColor(group, QPalette::Mid, QColor(0xb5, 0xcb, 0xe6));
        palette.setColor(group, QPalette::Dark, QColor(0x8f, 0xb0, 0xd8));
        palette.setColor(group, QPalette::Shadow, QColor(0x5a, 0x73, 0x93));
        palette.setColor(group, QPalette::Highlight, disabled ? QColor(0xc6, 0xd2, 0xdf) : QColor(0x3d, 0x7c, 0xc9));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::Link, QColor(0x1f, 0x66, 0xc2));
        palette.setColor(group, QPalette::LinkVisited, QColor(0x5b, 0x3f, 0xa8));
        palette.setColor(group, QPalette::ToolTipBase, QColor(0xff, 0xfb, 0xe6));
        palette.setColor(group, QPalette::ToolTipText, text);
    }
    return palette;
}

QFont TSkinCtrlModule::FormFont()
{
    QFont font;
    // Families are tried in order and the first one installed is used. This lets the same font
    // request work on systems without SimSun.
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    // A pixel size, not a point size, so the height does not follow the screen's logical DPI.
    font.setPixelSize(14);
    return font;
}

QIcon TSkinCtrlModule::AppIcon()
{
    // A small drawn mark, so the program needs no image files.
    QIcon icon;
    // Each size is drawn separately with proportional coordinates, so the platform can choose 16,
    // 32 or 48 pixels without scaling a bitmap.
    for (const int size : {16, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2f, 0x6b, 0xb5));
        // The rectangle is inset by half a pixel so the antialiased edge stays inside the pixmap.
        // At size 32 it spans 0.5 to 31.5 with a corner radius of 6.4.
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        p.setBrush(QColor(0xf5, 0xb9, 0x42));
        // At size 32 the bar starts at x 6.4, y 19.84 and is 19.2 by 4.48 pixels.
        p.drawRect(QRectF(size * 0.2, size * 0.62, size * 0.6, size * 0.14));
        QFont f = p.font();
        f.setBold(true);
        // Integer arithmetic gives glyph heights of 10, 20 and 30 pixels for the three sizes.
        f.setPixelSize(size * 5 / 8);
        p.setFont(f);
        p.setPen(Qt::white);
        // The text box is shifted up by 8 percent and is 80 percent tall, which centres the letter
        // above the bar. At size 32 it starts at y -2.56 and is 25.6 tall.
        p.drawText(QRectF(0, -size * 0.08, size, size * 0.8), Qt::AlignCenter, QStringLiteral("R"));
        // The painter is ended before the pixmap is handed to the icon, so all drawing is
        // finished.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QMenu* TSkinCtrlModule::CreateEditMenu(QLineEdit* edit, QWidget* parent)
{
    // The caller owns the menu through `parent`. eventFilter also sets WA_DeleteOnClose so each
    // popup is deleted when it closes.
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("EditMenu"));
    // The field's state is read once. An action's enabled state does not change while the menu is
    // open.
    const bool writable = !edit->isReadOnly();
    // Any echo mode other than Normal disables cut and copy, so masked text cannot be copied out.
    const bool plain = edit->echoMode() == QLineEdit::Normal;
    const bool selected = edit->hasSelectedText();

    QAction* undo = menu->addAction(SkinText(QStringLiteral("EDIT_UNDO")), edit, &QLineEdit::undo);
    // Undo needs both a writable field and an undo step. A read-only field shows Undo greyed even
    // when history exists.
    undo->setEnabled(writable && edit->isUndoAvailable());
    menu->addSeparator();
    QAction* cut = menu->addAction(SkinText(QStringLiteral("EDIT_CUT")), edit, &QLineEdit::cut);
    cut->setEnabled(writable && selected && plain);
    QAction* copy = menu->addAction(SkinText(QStringLiteral("EDIT_COPY")), edit, &QLineEdit::copy);
    copy->setEnabled(selected && plain);
    QAction* paste = menu->addAction(SkinText(QStringLiteral("EDIT_PASTE")), edit, &QLineEdit::paste);
    // The clipboard is checked for null before its text is read. Paste stays disabled when the
    // clipboard holds no text.
    paste->setEnabled(writable && QGuiApplication::clipboard() && !QGuiApplication::clipboard()->text().isEmpty());
    QAction* del = menu->addAction(SkinText(QStringLiteral("EDIT_DELETE")), edit, &QLineEdit::del);
    // Delete is offered only for a selection, even though QLineEdit::del can also delete the
    // character after the cursor.
    del->setEnabled(writable && selected);
    menu->addSeparator();
    QAction* all = menu->addAction(SkinText(QStringLiteral("EDIT_SELECTALL")), edit, &QLineEdit::selectAll);
    // Compares the selected text with the whole text. For "abc", a selection of "abc" greys the
    // action out and "ab" leaves it enabled; an empty field always disables it.
    all->setEnabled(!edit->text().isEmpty() && edit->selectedText() != edit->text());
    return menu;
}

bool TSkinCtrlModule::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false lets every other event continue to its object unchanged.
    if (event->type() != QEvent::ContextMenu || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Widgets with a custom, disabled or action-based menu policy keep their own behaviour.
    if (widget->contextMenuPolicy() != Qt::DefaultContextMenu)
        return false;
    // A spin box receives the context-menu event itself. Its inner QLineEdit is found as a child
    // so the same menu can act on the spin box's text.
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (!edit) {
        // A spin box takes the menu event itself; its text field is its child.
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
            edit = spin->findChild<QLineEdit*>();
    }
    // Any other widget gets its normal context menu.
    if (!edit)
        return false;
    // Parented to the edit, so the menu cannot outlive the field it acts on.
    QMenu* menu = CreateEditMenu(edit, edit);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() does not block. Returning true consumes the event, so the widget's own default menu
    // is not shown as well.
    menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
}
