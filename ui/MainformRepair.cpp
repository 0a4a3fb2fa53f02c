#include "ui/Mainformfm.h"

// The legacy-name repair over the folder's subfolders and hidden files as
// well as its files: the folder is listed with them for this preview alone,
// so that any later listing (the one after the pass among them) shows the
// files again, and no other operation ever meets a folder.
void TMainForm::actConvertNamesAllExecute(QObject* sender)
{
    FSession.ForgetSelection();   // the whole folder, its subfolders too
    btnRefreshClick(sender, TListing{true, true});
    SetOpCode(opConvertNames);
    btnPriClick(sender);
}
