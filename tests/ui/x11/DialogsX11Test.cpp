/*
 * Opens real dialogs on an X server and checks, through the caption the window system holds and
 * each dialog's frame geometry, that every dialog opened over a self-framed owner window carries
 * exactly its own caption and is centred on that owner. SetUp builds the owner with a TSkinForm,
 * places and shows it, and registers it through qel::SetMainForm; TearDown clears that again.
 * LookAtNextModal arms a one-shot hook before each dialog opens; the opening call returns only
 * after the hook has recorded what it saw and closed the dialog.
 */
#include "common/ModalUtil.h"

#include "platform/Exception.h"
#include "support/QelDialogs.h"
#include "ui/Aboutformfm.h"
#include "ui/Application.h"
#include "ui/SkinForm.h"
#include "ui/Skinctrldm.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// The caption the window system holds for the window, as a window manager
// would show it.
QString X11Caption(QWidget* window)
{
    // xprop prints a line such as _NET_WM_NAME(UTF8_STRING) = "Ralvinor"; the text between the
    // first and the last double quote is taken.
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->windowHandle()->winId()),
                                          QStringLiteral("_NET_WM_NAME")});
    // A failed run returns a marker text, so the caption comparison fails with a readable message
    // instead of an empty caption.
    if (!xprop.waitForFinished() || xprop.exitCode() != 0)
        return QStringLiteral("<xprop failed (Debian package x11-utils)>");
    const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype first = out.indexOf(u'"');
    // With no quote, as when the property is unset, the whole trimmed output is returned.
    return first < 0 ? out : out.mid(first + 1, out.lastIndexOf(u'"') - first - 1);
}

struct TSeen {
    bool Up = false;
    QString Caption;
    QRect Frame;
};

class DialogsX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs an X server";
        TApplication::SetTitle(QStringLiteral("Ralvinor"));
        // An owner that draws its own frame, like the main window.
        Owner.setWindowTitle(QStringLiteral("Ralvinor"));
        // Parented to Owner; the client area is 826 by 523.
        auto* skin = new TSkinForm(&Owner, {{}, true});
        skin->SetClientSize(QSize(826, 523));
        Owner.move(131, 77);
        Owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Owner));
        // Registered as the main form; the update question and the error are opened without an
        // owner, yet are expected centred on it too.
        qel::SetMainForm(&Owner);
    }
    void TearDown() override { qel::SetMainForm(nullptr); }

    // Looks at the next modal window once it is on screen, then closes it.
    // RALVINOR_SHOTS names a folder for a screenshot of each.
    void LookAtNextModal(TSeen* seen, const QString& shot)
    {
        testutil::OnNextModal([seen, shot](QWidget* modal) {
            // If the dialog never appears, Up stays false and the ASSERT after Open fails.
            if (QTest::qWaitForWindowExposed(modal)) {
                seen->Up = true;
                seen->Caption = X11Caption(modal);
                seen->Frame = modal->frameGeometry();
                const QString dir = qEnvironmentVariable("RALVINOR_SHOTS");
                if (!dir.isEmpty())
                    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(shot + ".png"));
            }
            auto* box = qobject_cast<QMessageBox*>(modal);
            // A message box is closed through its escape button, like pressing Esc; any other
            // window is closed directly.
            if (box && box->escapeButton())
                box->escapeButton()->click();
            else
                modal->close();
        });
    }

    TSkinCtrlModule Skin;
    QWidget Owner;
};

} // namespace

// Each window shows its own caption, nothing appended, and sits centred over
// the window it belongs to.
TEST_F(DialogsX11Test, CaptionsAreExactAndWindowsCentredOverTheirOwner)
{
    const struct {
        const char* Shot;
        QString Caption;
        std::function<void()> Open;
    } cases[] = {
        {"update-question", QStringLiteral("询问"), [] { qel::AskBox(QStringLiteral("有新版本软件是否查看？"), QStringLiteral("询问")); }},
        {"apply-question", QStringLiteral("更改文件名"),
         [this] { qel::AskBox(QStringLiteral("确定应用新文件名吗？"), QStringLiteral("更改文件名"), &Owner); }},
        {"about", QStringLiteral("关于"), [this] { qel::FormShowModal(new TAboutForm(&Owner)); }},
        {"error", QStringLiteral("Ralvinor"), [] { TApplication::ShowException(Exception(QStringLiteral("无法读取文件夹"))); }},
    };
    EXPECT_EQ(X11Caption(&Owner), QStringLiteral("Ralvinor"));
    // Centres use integer halves on both sides, so an odd width or height can move a centre by one
    // pixel.
    const QPoint ownerCentre = Owner.frameGeometry().topLeft()
                               + QPoint(Owner.frameGeometry().width() / 2, Owner.frameGeometry().height() / 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shot);
        TSeen seen;
        LookAtNextModal(&seen, QString::fromLatin1(c.Shot));
        c.Open();
        ASSERT_TRUE(seen.Up);
        EXPECT_EQ(seen.Caption.toStdString(), c.Caption.toStdString());
        const QPoint centre = seen.Frame.topLeft() + QPoint(seen.Frame.width() / 2, seen.Frame.height() / 2);
        // Allows one pixel in total, for the rounding of odd halves.
        EXPECT_LE((centre - ownerCentre).manhattanLength(), 1)
            << "window centre " << centre.x() << "," << centre.y() << " owner centre " << ownerCentre.x() << ","
            << ownerCentre.y();
    }
}
