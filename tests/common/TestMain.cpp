#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    // Widget tests run offscreen unless the caller picked a platform (the x11
    // tests run under xvfb-run with QT_QPA_PLATFORM=xcb). The offscreen
    // screen is the x11 tests' 1280 by 1024: Qt's own 800 by 600 is narrower
    // than the main window, which would shrink to fit it.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::strcmp(platform, "offscreen") == 0)
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" RALVINOR_OFFSCREEN_CONFIG, 1);
    // Rename passes journal themselves in the user's state folder: tests
    // keep theirs in a folder of their own, gone with the process.
    QTemporaryDir state;
    if (state.isValid())
        setenv("XDG_STATE_HOME", state.path().toLocal8Bit().constData(), 1);
    std::setlocale(LC_ALL, "");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
