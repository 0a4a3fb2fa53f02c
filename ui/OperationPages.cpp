/*
 * Turns the main window's active operation tab and its radio buttons into a rename operation code,
 * copies the tabs' controls into rename settings, and answers which controls a given operation
 * reads. PageOperation is the only function here that changes the form: while it picks the code,
 * it enables the fields that belong to the selected radio choice. ReadPageSettings copies the
 * built-in controls whatever the code is, then hands the code to MetaPages for the rest.
 * OperationReads splits the work the same way: it answers for the built-in controls itself and
 * defers other codes to MetaPages.
 */
#include "ui/OperationPages.h"

#include "ui/Mainformfm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <initializer_list>
#include <utility>

namespace {

using TCode = TRenameOperation::TCode;
using enum TRenameOperation::TCode;

// The operation of the first checked button of a page, if any.
std::optional<TCode> CheckedOp(std::initializer_list<std::pair<const QRadioButton*, TCode>> choices)
{
    // The pairs are tried in list order, so the first checked button decides the result; any later
    // checked one is ignored.
    for (const auto& [button, code] : choices) {
        if (button->isChecked())
            return code;
    }
    // No checked button gives nothing, which lets the caller keep the operation it had before.
    return std::nullopt;
}

// Only reads the buttons: this page has no fields to enable or disable.
std::optional<TCode> FileNameOp(const TMainForm& f)
{
    return CheckedOp({{f.crbFileNameLower, opBaseNameLower},
                      {f.crbFileNameUpper, opBaseNameUpper},
                      {f.crbFileNameFirstUpper, opBaseNameFirstUpper}});
}

std::optional<TCode> ExtNameOp(TMainForm& f)
{
    // The combo box is enabled or disabled before the code is chosen, so it follows its button
    // even when no button on the page is checked.
    f.cbbNewExtName->setEnabled(f.crbNewExtName->isChecked());
    return CheckedOp({{f.crbExtNameLower, opExtNameLower},
                      {f.crbExtNameUpper, opExtNameUpper},
                      {f.crbNewExtName, opNewExtName}});
}

std::optional<TCode> RemoveOp(TMainForm& f)
{
    // The two spin boxes of the extended remove share one radio button, so both follow it
    // together.
    f.edtRemoveString->setEnabled(f.crbRemoveString->isChecked());
    f.edtRemoveStringExtFirst->setEnabled(f.crbRemoveStringExt->isChecked());
    f.edtRemoveStringExtNum->setEnabled(f.crbRemoveStringExt->isChecked());
    return CheckedOp({{f.crbRemoveString, opRemoveString}, {f.crbRemoveStringExt, opRemoveStringExt}});
}

} // namespace

std::optional<TCode> PageOperation(TMainForm& form)
{
    // Pages without radio choices map straight to their single code; only the file-name, extension
    // and remove pages consult their buttons.
    switch (form.pgcOp->currentIndex()) {
    case TMainForm::pageFileName:
        return FileNameOp(form);
    case TMainForm::pageExtName:
        return ExtNameOp(form);
    case TMainForm::pageReplace:
        return opReplace;
    case TMainForm::pageNumber:
        return opNumber;
    case TMainForm::pageRemove:
        return RemoveOp(form);
    case TMainForm::pageInsert:
        return opInsert;
    case TMainForm::pageDate:
        return opDateName;
    case TMainForm::pageTags:
        return opTagName;
    default:
        return std::nullopt;   // the help page keeps the operation chosen before
    }
}

void ReadPageSettings(const TMainForm& form, TCode code, TRenameSettings& s)
{
    // Every field is copied whatever `code` is, so the settings hold all the pages' current
    // values, not only those of the chosen operation.
    s.NewExt = form.cbbNewExtName->currentText();
    s.Find = form.edtFindString->text();
    s.Replace = form.edtReplaceString->text();
    s.Remove = form.edtRemoveString->text();
    s.RemoveFirst = form.edtRemoveStringExtFirst->value();
    s.RemoveCount = form.edtRemoveStringExtNum->value();
    s.Insert = form.edtInsertString->text();
    s.InsertPos = form.edtInsertPos->value();
    s.NumberStart = form.edtNumberStart->value();
    s.NumberStep = form.edtNumberPlue->value();
    s.NumberWidth = form.edtNumberBit->value();
    s.NumberPrefix = form.edtNumberPrefix->text();
    s.NumberSuffix = form.edtNumberSuffix->text();
    // The file-name button is tested first and wins if both are checked; with neither checked the
    // target is NumberNone.
    s.NumberTarget = form.crbNumberFileName->isChecked()  ? TRenameSettings::NumberBaseName
                     : form.crbNumberExtName->isChecked() ? TRenameSettings::NumberExtName
                                                          : TRenameSettings::NumberNone;
    // MetaPages gets the code and fills in the settings of the pages it handles.
    form.MetaPages.ReadSettings(s, code);
}

bool OperationReads(const TMainForm& f, TCode code, const QObject* control)
{
    // Codes not listed here, the case-changing ones among them, go to the default branch and are
    // answered by MetaPages.
    switch (code) {
    case opNewExtName:
        return control == f.cbbNewExtName;
    case opReplace:
        return control == f.edtFindString || control == f.edtReplaceString;
    case opRemoveString:
        return control == f.edtRemoveString;
    case opRemoveStringExt:
        return control == f.edtRemoveStringExtFirst || control == f.edtRemoveStringExtNum;
    case opNumber:
        return control == f.edtNumberStart || control == f.edtNumberPlue || control == f.edtNumberBit
               || control == f.edtNumberPrefix || control == f.edtNumberSuffix;
    case opInsert:
        return control == f.edtInsertString || control == f.edtInsertPos;
    default:
        return f.MetaPages.Reads(code, control);
    }
}
