#pragma once

#include "engine/RenameOperation.h"
#include "engine/SortOrder.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

class QComboBox;
class QSettings;
class QTabWidget;

// Where the main window is remembered between runs:
// ~/.config/Ralvinor/ralvinor.conf.
QString SettingsOrganization();
QString SettingsApplication();

// What the main window remembers of itself besides the operation pages'
// fields: each value as saved, or empty (invalid, nothing) when the
// settings hold none that is fit for use.
struct TRememberedWindow {
    QString Folder;                                   // the last folder listed
    int Page = -1;                                    // the operation page shown
    std::optional<TRenameOperation::TCode> Operation; // the operation chosen
    std::optional<TSortOrder> Order;                  // of the list
    QSize Size;                                       // the window's, when not maximized
    bool Maximized = false;
    QByteArray Splitter;                              // between the folder tree and the list

    static TRememberedWindow Read(QSettings& settings);
    void Write(QSettings& settings) const;
};

// The text fields, spin boxes and radio buttons of the operation `pages`,
// each by its object name, and the text of `newExt`.
void WritePageFields(QSettings& settings, const QTabWidget* pages, const QComboBox* newExt);
// Sets the controls the settings hold a value for: the fields first, then
// the choices, so that each choice previews what the fields say.
void ReadPageFields(QSettings& settings, QTabWidget* pages, QComboBox* newExt);
