// The authoring program.
#include "shell/main_window.h"
#include "shell/prompt.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

#include <QSet>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <exception>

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
            Prompt::instance().message(nullptr, Prompt::Kind::Error, QString::fromLocal8Bit(e.what()));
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
};

} // namespace

int main(int argc, char* argv[])
{
    TarnApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setOrganizationName(QStringLiteral("Halvern"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    StartTrace trace;
    if (qEnvironmentVariableIsSet("CORVANE_TRACE_START"))
        app.installEventFilter(&trace);

    try {
        TfrmMain::Options options;
        options.arguments = QApplication::arguments().mid(1);
        TfrmMain main(options);
        main.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        Prompt::instance().message(nullptr, Prompt::Kind::Error, QString::fromLocal8Bit(e.what()));
        return 1;
    }
}
