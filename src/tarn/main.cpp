// The authoring program.
#include "tarn/auxiliary/splash_screen.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/project_page.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStyleFactory>
#include <QTimer>

#include <QSet>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <exception>

namespace corvane::tarn {
namespace {

// An exception that reaches the message loop is shown, and the program goes on.
class TarnApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Prompt::instance().message(nullptr, Prompt::Kind::Error, HostPath::ToQString(e.what()));
        } catch (...) {
            Prompt::instance().message(nullptr, Prompt::Kind::Error, QStringLiteral("An unexpected error occurred."));
        }
        return false;
    }
};

// With CORVANE_TRACE_START set, the moments at which windows first appear are
// printed (monotonic clock, milliseconds) for the start-up timing script.
class StartTrace : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            auto* window = static_cast<QWindow*>(watched);
            if (window->isExposed() && !seen_.contains(window)) {
                seen_.insert(window);
                print("exposed", window->objectName());
                // The next turn of the event loop: the window takes input.
                QTimer::singleShot(0, this, [this, name = window->objectName()] { print("idle", name); });
            }
        } else if (event->type() == QEvent::Hide && watched->isWindowType() && !gone_.contains(watched)) {
            gone_.insert(watched);
            print("hidden", watched->objectName());
        }
        return false;
    }

    static void print(const char* what, const QString& name)
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "trace %s %s %.3f\n", what, qPrintable(name),
                     std::chrono::duration<double, std::milli>(now).count());
        std::fflush(stderr);
    }

private:
    QSet<QWindow*> seen_;
    QSet<QObject*> gone_;
};

} // namespace
} // namespace corvane::tarn

int main(int argc, char* argv[])
{
    using namespace corvane::tarn;

    const bool tracing = qEnvironmentVariableIsSet("CORVANE_TRACE_START");
    if (tracing)
        StartTrace::print("mark", QStringLiteral("main"));
    TarnApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("Halvern"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    StartTrace trace;
    if (tracing) {
        StartTrace::print("mark", QStringLiteral("application"));
        app.installEventFilter(&trace);
    }

    try {
        // The splash goes up first and keeps the screen while the main
        // window is built; the window then waits for it to close.
        TfrmSplashScreen splash;
        splash.show();
        // Let it paint before the building starts.
        QElapsedTimer waited;
        waited.start();
        while (splash.windowHandle() && !splash.windowHandle()->isExposed() && waited.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::processEvents();
        TfrmMain::Options options;
        options.arguments = QApplication::arguments().mid(1);
        options.splash = &splash;
        options.registerFileType = true;
        ProjectPages::InstallProgramServices();
        TfrmMain main(options);
        if (tracing)
            StartTrace::print("mark", QStringLiteral("constructed"));
        main.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        Prompt::instance().message(nullptr, Prompt::Kind::Error, HostPath::ToQString(e.what()));
        return 1;
    }
}
