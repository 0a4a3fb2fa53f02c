#include "support/QelDelayShowForm.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <thread>

namespace qel {

namespace {

quint32 SteadyTicks()
{
    using namespace std::chrono;
    return quint32(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::atomic<TDelayShowForm::TTickSource> TickSource {&SteadyTicks};

quint32 Ticks()
{
    return TickSource.load()();
}

// How long Show waits for the window system to put the window on screen.
constexpr int kExposeWaitMs = 2000;

// The window system maps a new window asynchronously and paints nothing that
// is not on screen yet: wait until it is, then paint and hand the pixels
// over. User input waits; only what shows the window runs.
void PaintNow(QWidget* form)
{
    const QPointer<QWidget> guard(form);
    const auto exposed = [&guard] {
        return !guard || !guard->isVisible() || (guard->windowHandle() && guard->windowHandle()->isExposed());
    };
    const QDeadlineTimer deadline(kExposeWaitMs);
    while (!exposed() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!exposed())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!guard)
        return;
    guard->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TDelayShowForm::TTickSource TDelayShowForm::SetTickSource(TTickSource source)
{
    return TickSource.exchange(source ? source : &SteadyTicks);
}

TDelayShowForm::TDelayShowForm(QWidget* form) : FShownAt(Ticks()), FForm(form) {}

TDelayShowForm::~TDelayShowForm()
{
    delete FForm;
}

void TDelayShowForm::Show()
{
    if (FForm) {
        FForm->show();
        PaintNow(FForm);
    }
    FShownAt = Ticks();
}

void TDelayShowForm::Free(quint32 delay)
{
    // Unsigned difference: correct across the counter's wrap-around.
    while (quint32(Ticks() - FShownAt) < delay)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    delete FForm;
    FForm = nullptr;
}

} // namespace qel
