/*
 * Answers close requests on a local socket whose path is built from the title and the process id.
 * Each connection's data goes to handle, which queues the asking socket, runs the close callback
 * once and sends its result to all sockets waiting by then. Everything runs through the event loop
 * of the listener's thread, which is why requests can arrive while the callback is still busy.
 */
#include "tarn/update/close_listener.h"
#include "tarn/shell/qt_text.h"

#include "core/update/close_request.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>

#include <utility>

namespace corvane::tarn {

TarnCloseListener::TarnCloseListener(const QString& title, std::function<bool()> requestClose, QObject* parent)
    : QObject(parent),
      SocketPath_(QString::fromStdString(
          corvane::CloseRequestSocket(HostPath::FromQString(title), QCoreApplication::applicationPid()).string())),
      RequestClose_(std::move(requestClose))
{
    connect(&Server_, &QLocalServer::newConnection, this, [this] {
        // One signal may stand for several pending connections, so the queue is emptied each time.
        while (QLocalSocket* socket = Server_.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { handle(socket); });
        }
    });
}

TarnCloseListener::~TarnCloseListener() { Server_.close(); }

bool TarnCloseListener::start()
{
    QString folder = QString::fromStdString(corvane::CloseRequestFolder().string());
    if (!QDir().mkpath(folder))
        return false;
    // Only this user may ask this user's programs to close.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Server_.setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(SocketPath_); // left by an earlier run with the same process id
    return Server_.listen(SocketPath_);
}

void TarnCloseListener::handle(QLocalSocket* socket)
{
    bool asked = false;
    // An incomplete line stays in the socket's buffer until a later readyRead completes it. The
    // line is compared with its newline included, as readLine keeps it.
    while (socket->canReadLine()) {
        if (socket->readLine() == QByteArray(corvane::CloseRequestMessage.data(),
                                             static_cast<qsizetype>(corvane::CloseRequestMessage.size())))
            asked = true;
    }
    if (!asked)
        return;
    // Queued before the Closing_ test, so that a request made during a running close is found by
    // the reply loop below.
    Waiting_ << QPointer<QLocalSocket>(socket);
    // A request arriving while the close handler runs (its save question
    // open) gets the answer of that close.
    if (Closing_)
        return;
    Closing_ = true;
    // The callback may destroy this listener along with its owner; after that no member can be
    // touched, so the guard is tested first.
    QPointer<TarnCloseListener> self(this);
    bool closed = RequestClose_();
    if (!self)
        return;
    Closing_ = false;
    std::string_view reply = closed ? corvane::CloseReplyClosed : corvane::CloseReplyKept;
    // The list is emptied before replying, so the next close starts with no old sockets. Entries
    // whose socket was deleted meanwhile are null and skipped.
    for (const QPointer<QLocalSocket>& waiting : std::exchange(Waiting_, {})) {
        if (waiting) {
            waiting->write(reply.data(), static_cast<qint64>(reply.size()));
            waiting->flush();
        }
    }
}

} // namespace corvane::tarn
