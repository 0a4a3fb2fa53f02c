// The main window's pages of names from what the files hold, 日期 and 标签:
// their wiring, and the reading of the listed files' metadata before a pass.
#include "ui/Mainformfm.h"

#include "engine/MetadataBatch.h"
#include "engine/MetadataCache.h"
#include "support/QelDialogs.h"
#include "ui/Application.h"
#include "ui/FileListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

void TMainForm::ConnectMetaPages()
{
    FMetadata = std::make_shared<TMetadataCache>();
    FSession.Operation.Metadata = FMetadata;
    // The sort by date taken reads through the same cache as the names.
    SetDateTakenReader(MakeDateTakenReader(FMetadata));
    // A choice from a list previews at once, as a radio button does; a
    // pattern being typed marks the preview out of date, as a text field does.
    connect(MetaPages.cbbDateSource, &QComboBox::currentIndexChanged, this,
            Guarded([this] { pgcOpChange(MetaPages.cbbDateSource); }));
    for (QComboBox* combo : {MetaPages.cbbDatePattern, MetaPages.cbbTagPattern})
        connect(combo, &QComboBox::activated, this, Guarded([this, combo] { pgcOpChange(combo); }));
    for (QComboBox* combo : {MetaPages.cbbDatePattern, MetaPages.cbbTagPattern})
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, Guarded([this, combo] { edtOpValueChange(combo); }));
    for (QCheckBox* check : {MetaPages.chkDateDistinct, MetaPages.chkTagDistinct})
        connect(check, &QCheckBox::toggled, this, Guarded([this, check] { pgcOpChange(check); }));
}

bool TMainForm::MetaPassReady(bool apply)
{
    if (!FSession.Operation.NeedsPreparing())
        return true;
    if (const QString error = MetaPages.PatternError(FSession.Operation.Code); !error.isEmpty()) {
        if (apply) {
            qel::HintBox(error + tr("，没有重命名任何文件。"), tr("更改文件名"), this);
        } else {
            ClearPreview();
            lblPlan->setText(error);
        }
        return false;
    }
    // Read here, where a Cancel can stop it; the pass then finds every file
    // in the cache.
    QStringList paths;
    paths.reserve(FSession.Count());
    for (int row = 0; row < FSession.Count(); ++row)
        paths.append(FSession.Entry(row)->FullName());
    TProgressMonitor monitor(this, tr("正在读取文件信息…"), ProgressTiming);
    TMetadataBatch batch(FMetadata);
    batch.Read(paths, monitor.Progress());
    monitor.Close();
    if (!monitor.Cancelled())
        return true;
    if (apply) {
        lblPlan->setText(tr("已取消读取文件信息：没有重命名任何文件"));
    } else {
        ClearPreview();
        lblPlan->setText(tr("已取消读取文件信息：未预览"));
    }
    return false;
}

void TMainForm::ClearPreview()
{
    FFileList->EditPreviews([](QStringList& names) { names.fill(QString()); });
    FFileList->ClearMarks();
    FFileList->SetNotes(QStringList());
}
