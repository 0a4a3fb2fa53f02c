#pragma once

#include "common/ModalUtil.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace uitest {

using testutil::OnNextModal;

using testutil::AnswerBox;
using testutil::TBoxSeen;

// What a dark desktop theme hands the application before the skin starts:
// light text on dark grey.
inline QPalette DarkSystemPalette()
{
    QPalette dark;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        dark.setColor(role, QColor(0x2a, 0x2a, 0x2a));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(0xd0, 0xd0, 0xd0));
    dark.setColor(QPalette::Highlight, QColor(0x10, 0x20, 0x60));
    return dark;
}

} // namespace uitest
