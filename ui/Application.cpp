/*
 * Sends every event Qt delivers through RunGuarded, so an exception from any handler ends as an
 * error box titled with the application name. It also installs Qt's own translation catalogues.
 */
#include "ui/Application.h"

#include "support/QelDialogs.h"

#include <QLibraryInfo>
#include <QTranslator>

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

// Rethrowing is how an exception_ptr's type is told apart. Exception is tried first, so it keeps
// its own message.
Exception TApplication::ToException(std::exception_ptr thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const Exception& e) {
        return e;
    } catch (const std::exception& e) {
        return Exception(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return Exception();
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    // When the handler throws, result keeps false and the event counts as not handled.
    RunGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

void TApplication::SetTitle(const QString& title)
{
    // Not the display name: Qt would append that to every window's caption.
    QCoreApplication::setApplicationName(title);
}

QString TApplication::Title()
{
    return QCoreApplication::applicationName();
}

void TApplication::ShowException(const Exception& e)
{
    qel::ErrorBox(e.Message(), Title());
}

QTranslator* TApplication::InstallQtTranslations(QCoreApplication* app)
{
    return InstallQtCatalogue(app, QStringLiteral("qtbase_zh_CN"));
}

QTranslator* TApplication::InstallQtCatalogue(QCoreApplication* app, const QString& name)
{
    auto* translator = new QTranslator(app);
    // Qt's configured folder is tried first, then Debian's fixed one. A translator that loads from
    // neither is deleted, so no unused child is left on the application.
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && !translator->load(name, QStringLiteral("/usr/share/qt6/translations"))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}
