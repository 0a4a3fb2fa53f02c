#include "ui/ProgressMonitor.h"

#include "ui/RenameProgressfm.h"

#include "platform/VectorState.h"

#include <QCoreApplication>
#include <QWidget>

TProgressMonitor::TProgressMonitor(QWidget* owner, const QString& title, const TProgressTiming& timing)
    : FOwner(owner), FTitle(title), FTiming(timing)
{
    FClock.start();
}

TProgressMonitor::~TProgressMonitor()
{
    Close();
}

TPassProgress TProgressMonitor::Progress()
{
    if (FTiming.DelayMs < 0)
        return {};
    return [this](int done, int total, const QString& name) { return Step(done, total, name); };
}

bool TProgressMonitor::Step(int done, int total, const QString& name)
{
    FDone = done;
    FTotal = total;
    const qint64 now = FClock.elapsed();
    if (!FForm) {
        if (now < FTiming.DelayMs || FCancelled)
            return !FCancelled;
        FForm = new TRenameProgressForm(FOwner, FTitle);
        if (FOwner)
            FForm->move(FOwner->frameGeometry().center() - FForm->rect().center());
        FForm->SetProgress(done, total, name);
        FForm->show();
    } else if (now - FLastUpdate < FTiming.UpdateMs) {
        return !FCancelled;
    } else {
        FForm->SetProgress(done, total, name);
    }
    FLastUpdate = now;
    // The only place the pass lets events in: between two of its steps.
    QCoreApplication::processEvents();
    // The painting may have left the vector registers in use, which slows
    // the pass's string work until they are cleared.
    plat::ClearVectorUpperState();
    FCancelled = FCancelled || (FForm && FForm->Cancelled());
    return !FCancelled;
}

void TProgressMonitor::Close()
{
    delete FForm.data();
}
