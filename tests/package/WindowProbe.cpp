// Loaded into the packaged program with LD_PRELOAD by check-package.sh, so
// that the program itself stays as shipped: once the event loop runs and the
// main window is on screen, prints the folder selected in the folder tree and
// the rows of the file list, then ends the program.
#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>

namespace {

void Report()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("tvDirTree"));
        auto* list = w->findChild<QTableView*>(QStringLiteral("lvFiles"));
        if (w->objectName() != QLatin1String("MainForm") || !w->isVisible() || !tree || !list)
            continue;
        std::printf("window: %s\n", qPrintable(w->windowTitle()));
        const QList<QTreeWidgetItem*> selected = tree->selectedItems();
        std::printf("selected: %s\n", selected.isEmpty() ? "" : qPrintable(selected.first()->text(0)));
        const QAbstractItemModel* rows = list->model();
        for (int r = 0; r < rows->rowCount(); ++r)
            std::printf("row: %s\n", qPrintable(rows->index(r, 0).data().toString()));
        std::fflush(stdout);
        QCoreApplication::quit();
        return;
    }
    QTimer::singleShot(100, Report);
}

// Runs while the application object is being made: wait for its event loop.
void Start()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), &Report, Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Start)
