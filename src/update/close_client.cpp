#include "update/close_client.h"

#include "core/update/close_request.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace corvane::updater {

namespace {

// Runs the event loop in short slices until done() or cancelled() or the
// time is up (timeoutMs < 0: no limit). True when done().
bool waitFor(const std::function<bool()>& done, const std::function<bool()>& cancelled, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (cancelled() || (timeoutMs >= 0 && clock.elapsed() > timeoutMs))
            return false;
        QEventLoop slice;
        QTimer::singleShot(20, &slice, &QEventLoop::quit);
        slice.exec();
    }
    return true;
}

QStringList runningSockets(const QString& title)
{
    QDir folder(QString::fromStdString(corvane::CloseRequestFolder().string()));
    QString prefix = QString::fromStdString(corvane::CloseRequestPrefix(title.toLocal8Bit().toStdString()));
    QStringList paths;
    for (const QString& name : folder.entryList(QDir::System | QDir::Files | QDir::Hidden)) {
        if (name.startsWith(prefix))
            paths << folder.filePath(name);
    }
    return paths;
}

// One request to one program. False when cancelled.
bool askToClose(const QString& path, const std::function<bool()>& cancelled, int closeWaitMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    waitFor([&] { return socket.state() != QLocalSocket::ConnectingState; }, cancelled, 5000);
    if (socket.state() != QLocalSocket::ConnectedState) {
        // Nobody listens there any more: a program that ended without
        // removing its socket.
        if (socket.error() == QLocalSocket::ConnectionRefusedError ||
            socket.error() == QLocalSocket::ServerNotFoundError)
            QLocalServer::removeServer(path);
        return !cancelled();
    }
    socket.write(corvane::CloseRequestMessage.data(), static_cast<qint64>(corvane::CloseRequestMessage.size()));
    socket.flush();
    // The program answers once its close handler has run, which may wait on
    // the user (the save question): no time limit here.
    bool answered = waitFor(
        [&] { return socket.canReadLine() || socket.state() == QLocalSocket::UnconnectedState; }, cancelled, -1);
    if (!answered)
        return false;
    QByteArray reply = socket.readLine();
    if (reply == QByteArray(corvane::CloseReplyClosed.data(), static_cast<qsizetype>(corvane::CloseReplyClosed.size()))) {
        // Closing: wait for the program to end (its socket goes with it).
        if (!waitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, cancelled, closeWaitMs) &&
            cancelled())
            return false;
    }
    return !cancelled();
}

} // namespace

bool CloseRunningPrograms(const QString& title, const std::function<bool()>& cancelled, int closeWaitMs)
{
    for (;;) {
        if (cancelled())
            return false;
        QStringList sockets = runningSockets(title);
        if (sockets.isEmpty())
            return true;
        for (const QString& path : sockets) {
            if (!askToClose(path, cancelled, closeWaitMs))
                return false;
        }
        // Look again after a breath, so a refused close is not asked again at once.
        QEventLoop pause;
        QTimer::singleShot(200, &pause, &QEventLoop::quit);
        pause.exec();
    }
}

} // namespace corvane::updater
