#pragma once

#include <cstdio>

// The renamer without a window: `ralvinor --lower-ext ~/Pictures` runs the
// same operations, plan and journaled passes as the window, prints one line
// per row and exits with 0 when every planned rename was made, 1 when some
// were refused or failed, 2 for bad usage. `--history`, `--undo ID` and
// `--recover` reach the history of passes the window keeps.

// Whether the arguments (without the program's name) ask for the command
// line rather than the window: the first one is an option.
bool IsCommandLineRequest(int argc, char** argv);

// Runs the request; `out` gets the rows, `err` the messages and progress,
// and a question (--recover) is answered from `in` when it is a terminal.
// Needs a QCoreApplication.
int RunCommandLine(int argc, char** argv, std::FILE* out = stdout, std::FILE* err = stderr, std::FILE* in = stdin);
