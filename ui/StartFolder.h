#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TMainForm;

// The folder a path names: the folder itself, or the folder a file (or a
// dangling link) lies in; "" when nothing is there. The path is held as
// file names are (see DecodeFileName), also the result.
QString FolderOfPath(const QString& path);

// The folder a command-line argument names, as a file manager's "Open with"
// passes it: a path (relative ones from the working folder) or a file:// URL
// of this machine. "" for anything else.
QString FolderOfArgument(const QString& argument);

// What the program's arguments ask the window to list. The first argument
// that names a folder or a file decides: a folder is listed whole, a file
// lists its folder with only the files named in that folder. What else is
// given is left out, each with the reason stderr gives.
struct TStartRequest {
    QString Folder;        // "" when no argument names anything
    QStringList Files;     // file names in Folder, once each; empty: the whole folder
    struct TLeftOut {
        QString Why;       // "not a folder or file", ...
        QStringList Arguments;
    };
    std::vector<TLeftOut> LeftOut;   // one per reason, in the order first met
};
TStartRequest StartRequestOf(const QStringList& arguments);

// The program's arguments after the program itself, as the bytes the system
// gives, decoded as file names are: a folder whose name is not text of the
// codeset opens like any other.
QStringList ProgramArguments(int argc, char** argv);

// Lists in `form` what the program's arguments (without the program
// itself) ask for, by StartRequestOf: a folder as a click on it in the
// folder tree would, files as a selection of their folder. What is left
// out gets one line on stderr per reason, and so do files that are no
// files the list shows (hidden ones, devices). No argument changes nothing.
void OpenStartFolder(TMainForm& form, const QStringList& arguments);
