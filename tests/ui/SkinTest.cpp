/*
 * Tests the skin module and the skinned window frame: the module's table of key=text strings and
 * its lookup, the edit menu it builds for text fields and pops up on a right click, the caption
 * bar whose title, hints and system menu follow the window's state, and the palette it applies
 * over a dark desktop palette, judged by contrast ratio. Each test makes its own TSkinCtrlModule,
 * which while it lives sets the application's style sheet and the SkinCtrlModule global; frames
 * and menus take their texts from it.
 */
#include "ui/CaptionBar.h"
#include "ui/SkinForm.h"
#include "ui/Skinctrldm.h"

#include "WindowTestUtil.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Separators become "-", so a whole menu can be compared with a single list.
QStringList ActionTexts(const QMenu* menu)
{
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

TEST(SkinCtrlModule, HoldsAllSkinTextsWithTheGivenOnesExact)
{
    TSkinCtrlModule skin;
    TStringList* texts = skin.bsResourceStrData1;
    // The set of keys reaches 131 only if no key repeats, because duplicates collapse in the QSet.
    ASSERT_EQ(texts->Count(), 131);
    QSet<QString> keys;
    for (int i = 0; i < texts->Count(); ++i) {
        const QString line = texts->Strings(i);
        // Requiring eq > 0 rejects both a line with no '=' (-1) and a line with an empty key (0).
        const qsizetype eq = line.indexOf(u'=');
        ASSERT_GT(eq, 0) << line.toStdString();
        EXPECT_FALSE(line.mid(eq + 1).isEmpty()) << line.toStdString();
        keys.insert(line.left(eq));
    }
    EXPECT_EQ(keys.size(), 131) << "a key appears twice";

    // Each of these texts is checked twice: as Text's result and as the exact "key=text" line in
    // the list.
    const std::pair<const char*, const char*> given[] = {
        {"MI_MINCAPTION", "最小化(&N)"}, {"MI_MAXCAPTION", "最大化(&X)"}, {"MI_CLOSECAPTION", "关闭(&C)"},
        {"MI_RESTORECAPTION", "还原(&R)"}, {"MI_MINTOTRAYCAPTION", "最小化到托盘(&T)"},
        {"MI_ROLLUPCAPTION", "收缩(&L)"}, {"MINBUTTON_HINT", "最小化"}, {"MAXBUTTON_HINT", "最大化"},
        {"CLOSEBUTTON_HINT", "关闭"}, {"TRAYBUTTON_HINT", "最小化到托盘"}, {"ROLLUPBUTTON_HINT", "收缩"},
        {"MENUBUTTON_HINT", "系统菜单"}, {"RESTORE_HINT", "还原"}, {"EDIT_UNDO", "撤销"}, {"EDIT_COPY", "复制"},
        {"EDIT_CUT", "剪切"}, {"EDIT_PASTE", "粘贴"}, {"EDIT_DELETE", "删除"}, {"EDIT_SELECTALL", "全部选择"},
        {"MSG_BTN_OK", "确定"}, {"MSG_BTN_CANCEL", "取消"},
    };
    for (const auto& [key, text] : given) {
        EXPECT_EQ(skin.Text(QLatin1String(key)), QString::fromUtf8(text)) << key;
        EXPECT_GE(texts->IndexOf(QLatin1String(key) + u'=' + QString::fromUtf8(text)), 0) << key;
    }
    // An unknown key gives an empty string, not the key itself.
    EXPECT_EQ(skin.Text(QStringLiteral("NO_SUCH_KEY")), QString());

    // The module gives the whole application its look while it lives.
    EXPECT_EQ(qApp->styleSheet(), skin.bsCompressedStoredSkin1);
    EXPECT_EQ(SkinCtrlModule, &skin);
}

TEST(SkinCtrlModule, TextFieldsGetTheSkinsContextMenu)
{
    TSkinCtrlModule skin;
    QWidget host;
    auto* edit = new QLineEdit(&host);
    auto* spin = new QSpinBox(&host);
    spin->move(0, 40);
    host.show();

    edit->setText(QStringLiteral("abcdef"));
    // Selecting "bc" in "abcdef"; the delete item below removes it and leaves "adef".
    edit->setSelection(1, 2);
    std::unique_ptr<QMenu> menu(TSkinCtrlModule::CreateEditMenu(edit, &host));
    EXPECT_EQ(ActionTexts(menu.get()),
              QStringList({"撤销", "-", "剪切", "复制", "粘贴", "删除", "-", "全部选择"}));
    // Separators count as actions, so the indices run undo 0, cut 2, copy 3, paste 4, delete 5,
    // select all 7.
    QAction* del = menu->actions().at(5);
    ASSERT_TRUE(del->isEnabled());
    del->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("adef"));
    // A new menu is built after each change, and enabled states are read only from a menu made
    // after that change.
    menu.reset(TSkinCtrlModule::CreateEditMenu(edit, &host));
    EXPECT_TRUE(menu->actions().at(0)->isEnabled());    // undo, after the delete
    EXPECT_FALSE(menu->actions().at(2)->isEnabled());   // cut: nothing selected
    menu->actions().at(7)->trigger();
    EXPECT_EQ(edit->selectedText(), QStringLiteral("adef"));

    // After select all, "adef" is still selected, so copy has text to copy while cut and delete
    // are off for a read-only field.
    edit->setReadOnly(true);
    menu.reset(TSkinCtrlModule::CreateEditMenu(edit, &host));
    EXPECT_FALSE(menu->actions().at(2)->isEnabled());   // cut
    EXPECT_TRUE(menu->actions().at(3)->isEnabled());    // copy
    EXPECT_FALSE(menu->actions().at(5)->isEnabled());   // delete

    // A right click on a text field, or on a spin box, pops this menu up.
    for (QWidget* target : {static_cast<QWidget*>(edit), static_cast<QWidget*>(spin)}) {
        // A synthetic right click at (5, 5) on each widget must make the skin's "EditMenu" the
        // active popup, for the spin box as well as the plain line edit.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(target, &event);
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr) << target->metaObject()->className();
        EXPECT_EQ(popup->objectName(), QStringLiteral("EditMenu"));
        EXPECT_EQ(ActionTexts(popup).value(7), QStringLiteral("全部选择"));
        // The popup is closed and events are processed so that the next iteration finds only its
        // own popup active.
        popup->close();
        QApplication::processEvents();
    }
}

TEST(CaptionBar, ShowsTheSkinsHintsAndSystemMenu)
{
    TSkinCtrlModule skin;
    QWidget form;
    form.setWindowTitle(QStringLiteral("标题"));
    auto* frame = new TSkinForm(&form, {{}, true});
    frame->SetClientSize(QSize(300, 200));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TCaptionBar* bar = frame->CaptionBar;

    // SetClientSize sizes the client area, not the whole frame, to 300×200.
    EXPECT_EQ(frame->Client->size(), QSize(300, 200));
    EXPECT_EQ(bar->Title->text(), QStringLiteral("标题"));
    // The title follows windowTitle at once, without any event processing.
    form.setWindowTitle(QStringLiteral("新标题"));
    EXPECT_EQ(bar->Title->text(), QStringLiteral("新标题"));
    EXPECT_EQ(bar->MinButton->toolTip(), QStringLiteral("最小化"));
    EXPECT_EQ(bar->MaxButton->toolTip(), QStringLiteral("最大化"));
    EXPECT_EQ(bar->CloseButton->toolTip(), QStringLiteral("关闭"));
    EXPECT_EQ(bar->IconLabel->toolTip(), QStringLiteral("系统菜单"));
    ASSERT_NE(bar->SystemMenu, nullptr);
    EXPECT_EQ(ActionTexts(bar->SystemMenu), QStringList({"还原(&R)", "最小化(&N)", "最大化(&X)", "-", "关闭(&C)"}));

    // Maximise and restore through the button; the hint and the menu follow.
    QTest::mouseClick(bar->MaxButton, Qt::LeftButton);
    EXPECT_TRUE(form.isMaximized());
    EXPECT_EQ(bar->MaxButton->toolTip(), QStringLiteral("还原"));
    // Emitting aboutToShow refreshes the menu without showing it; while maximised, restore (index
    // 0) is on and maximise (index 2) is off.
    emit bar->SystemMenu->aboutToShow();
    EXPECT_TRUE(bar->SystemMenu->actions().at(0)->isEnabled());
    EXPECT_FALSE(bar->SystemMenu->actions().at(2)->isEnabled());
    bar->SystemMenu->actions().at(0)->trigger();
    EXPECT_FALSE(form.isMaximized());
    EXPECT_EQ(bar->MaxButton->toolTip(), QStringLiteral("最大化"));

    // A double click on the bar maximises and restores, also after a press
    // that did not move (which must not hand the window to the window manager).
    const QPoint title = bar->Title->geometry().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, title);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, title);
    QTest::mouseDClick(bar, Qt::LeftButton, {}, title);
    EXPECT_TRUE(form.isMaximized());
    QTest::mouseDClick(bar, Qt::LeftButton, {}, title);
    EXPECT_FALSE(form.isMaximized());

    QTest::mouseClick(bar->CloseButton, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

// WCAG's contrast ratio of two colours: 1 (same) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b)
{
    // Relative luminance: each sRGB channel is linearised, then weighted 0.2126, 0.7152 and
    // 0.0722, so white gives 1 and black gives 0.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offsets keep the ratio finite for black: white against black gives 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(SkinCtrlModule, ADarkSystemPaletteNeverGivesDarkTextOnDarkGround)
{
    // What a dark desktop theme hands the application before the skin starts.
    const QPalette before = QApplication::palette();
    const QPalette dark = uitest::DarkSystemPalette();
    QApplication::setPalette(dark);
    {
        TSkinCtrlModule skin;
        QWidget form;
        auto* spin = new QSpinBox(&form);
        spin->setValue(888);
        auto* edit = new QLineEdit(QStringLiteral("IMG_0001.JPG"), &form);
        auto* radio = new QRadioButton(QStringLiteral("全部小写"), &form);
        radio->setChecked(true);
        auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("更改文件名"),
                                    QStringLiteral("确定应用新文件名吗？"), QMessageBox::Ok | QMessageBox::Cancel,
                                    &form);
        // ensurePolished lets the style and skin set each widget's palette before it is read.
        for (QWidget* w : std::initializer_list<QWidget*>{spin, edit, radio, box}) {
            w->ensurePolished();
            const QPalette& p = w->palette();
            const QString what = QString::fromLatin1(w->metaObject()->className());
            // Each text role must reach 4.5 against its ground; selected text only needs 3.0
            // against its highlight.
            EXPECT_GE(Contrast(p.color(QPalette::Text), p.color(QPalette::Base)), 4.5) << what.toStdString();
            EXPECT_GE(Contrast(p.color(QPalette::WindowText), p.color(QPalette::Window)), 4.5) << what.toStdString();
            EXPECT_GE(Contrast(p.color(QPalette::ButtonText), p.color(QPalette::Button)), 4.5) << what.toStdString();
            EXPECT_GE(Contrast(p.color(QPalette::HighlightedText), p.color(QPalette::Highlight)), 3.0)
                << what.toStdString();
        }

        // The spin box as drawn: its digits stand out from its field.
        spin->resize(80, 24);
        // The rendered spin box is sampled at x = 4, mid-height, as the field's ground, then its
        // left half is searched for the pixel that differs from it most.
        const QImage image = spin->grab().toImage();
        const QColor ground = image.pixelColor(4, image.height() / 2);
        // Starts at 1, the lowest ratio possible, so the check passes only if some pixel reaches
        // 4.5.
        double best = 1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width() / 2; ++x)
                best = std::max(best, Contrast(image.pixelColor(x, y), ground));
        }
        EXPECT_GE(best, 4.5) << "the digits of a spin box are hard to read";
    }
    // The desktop's palette is given back with the skin.
    EXPECT_EQ(QApplication::palette().color(QPalette::Base), dark.color(QPalette::Base));
    QApplication::setPalette(before);
}

} // namespace
