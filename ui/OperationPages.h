#pragma once

#include "engine/RenameOperation.h"

#include <optional>

class QObject;
class TMainForm;

// The operation the main window's pages choose, and what of its controls
// each operation reads.

// The operation of the active page and its radio buttons; nothing where the
// page keeps the operation chosen before (the help page, or no radio button
// of the page selected). Enables the fields of the page's radio button that
// is selected, and disables the others'.
std::optional<TRenameOperation::TCode> PageOperation(TMainForm& form);

// Copies the pages' controls into the settings of the operation `code`.
void ReadPageSettings(const TMainForm& form, TRenameOperation::TCode code, TRenameSettings& s);

// Whether the operation `code` reads `control`.
bool OperationReads(const TMainForm& form, TRenameOperation::TCode code, const QObject* control);
