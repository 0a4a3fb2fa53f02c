#pragma once

#include <QString>
#include <QStringList>

class TMainForm;

// The folder a path names: the folder itself, or the folder a file (or a
// dangling link) lies in; "" when nothing is there. The path is held as
// file names are (see DecodeFileName), also the result.
QString FolderOfPath(const QString& path);

// The folder a command-line argument names, as a file manager's "Open with"
// passes it: a path (relative ones from the working folder) or a file:// URL
// of this machine. "" for anything else.
QString FolderOfArgument(const QString& argument);

// The program's arguments after the program itself, as the bytes the system
// gives, decoded as file names are: a folder whose name is not text of the
// codeset opens like any other.
QStringList ProgramArguments(int argc, char** argv);

// Lists in `form` the folder named by the first of the program's arguments
// (`arguments` without the program itself), as a click on it in the folder
// tree would. An argument that names no folder, and any further argument,
// is ignored with one line on stderr. No argument changes nothing.
void OpenStartFolder(TMainForm& form, const QStringList& arguments);
