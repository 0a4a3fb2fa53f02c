#include "cli/CommandLine.h"
#include "platform/Exception.h"
#include "platform/Heap.h"
#include "ui/Application.h"
#include "ui/DisplayCheck.h"
#include "ui/Mainformfm.h"
#include "ui/Skinctrldm.h"
#include "ui/StartFolder.h"
#include "ui/StartupRecovery.h"
#include "ui/Translations.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    // An operation option runs the renamer without a window or a display.
    if (IsCommandLineRequest(argc - 1, argv + 1)) {
        std::setlocale(LC_ALL, "");
        QCoreApplication app(argc, argv);
        InstallTranslations(&app);
        return RunCommandLine(argc - 1, argv + 1);
    }
    QString why;
    if (!DisplayAvailable(&why)) {
        std::fprintf(stderr,
                     "Ralvinor needs a graphical desktop, and there is none: %s.\n"
                     "Start it from a desktop session, or under a virtual one: xvfb-run -a %s\n",
                     why.toLocal8Bit().constData(), argc > 0 ? argv[0] : "ralvinor");
        return 1;
    }
    std::setlocale(LC_ALL, "");
    plat::KeepFreedHeap();

    TApplication app(argc, argv);
    std::unique_ptr<TMainForm> mainForm;
    try {
        TApplication::SetTitle(QStringLiteral("Ralvinor"));
        // Lets the desktop match the window with its menu entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral(RALVINOR_APP_ID));
        InstallTranslations(&app);
        SkinCtrlModule = new TSkinCtrlModule(&app);
        mainForm = std::make_unique<TMainForm>();
        MainForm = mainForm.get();
        // The last folder only when the command line names none.
        MainForm->RestoreSettings(QCoreApplication::arguments().size() <= 1);
        MainForm->show();
        // A rename pass cut short last time is asked about before anything is listed.
        TApplication::RunGuarded([] { RecoverInterruptedPasses(MainForm); });
        // What "Open with" on a folder passes; Qt has taken its own options
        // out of argv. Taken as bytes: QCoreApplication::arguments() would
        // turn a name that is not text into another one.
        const QStringList arguments = ProgramArguments(argc, argv);
        TApplication::RunGuarded([&arguments] { OpenStartFolder(*MainForm, arguments); });
        app.exec();
    } catch (const Exception& e) {
        TApplication::ShowException(e);
    } catch (...) {
        TApplication::ShowException(Exception());
    }
    MainForm = nullptr;
    return 0;
}
