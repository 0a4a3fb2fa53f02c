#pragma once

#include <QString>
#include <QStringList>

class TMainForm;

// The folder a path names: the folder itself, or the folder a file (or a
// dangling link) lies in; "" when nothing is there.
QString FolderOfPath(const QString& path);

// The folder a command-line argument names, as a file manager's "Open with"
// passes it: a path (relative ones from the working folder) or a file:// URL
// of this machine. "" for anything else.
QString FolderOfArgument(const QString& argument);

// Lists in `form` the folder named by the first of the program's arguments
// (`arguments` without the program itself), as a click on it in the folder
// tree would. An argument that names no folder, and any further argument,
// is ignored with one line on stderr. No argument changes nothing.
void OpenStartFolder(TMainForm& form, const QStringList& arguments);
