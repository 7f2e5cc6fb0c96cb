/*
 * Answers each connection with one canned response, driven by the event loop of its thread. Bytes
 * are gathered per socket until the blank line that ends the header; the path from the request
 * line then selects the route, or a 404 if there is none. The body follows in chunks from a timer
 * that belongs to the socket, and the connection is closed after the last one.
 */
#include "test_http_server.h"

#include <memory>
#include <QTcpSocket>
#include <QTimer>

TestHttpServer::TestHttpServer(QObject* parent) : QObject(parent)
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            // Lives as long as the socket, because a header may arrive over several readyRead
            // signals.
            auto* request = new QByteArray;
            connect(socket, &QObject::destroyed, this, [request] { delete request; });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
                if (request->contains("\r\n\r\n"))
                    return;
                *request += socket->readAll();
                if (!request->contains("\r\n\r\n"))
                    return;
                // "GET /a HTTP/1.1" splits into three parts, and index 1 is "/a".
                QList<QByteArray> first = request->left(request->indexOf("\r\n")).split(' ');
                socket->setProperty("path", first.size() > 1 ? QString::fromLatin1(first[1]) : QString());
                serve(socket);
            });
        }
    });
}

bool TestHttpServer::start() { return server_.listen(QHostAddress::LocalHost, 0); }

QString TestHttpServer::url(const QString& path) const
{
    return QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void TestHttpServer::serve(QTcpSocket* socket)
{
    QString path = socket->property("path").toString();
    requests << path;
    Route route;
    if (routes_.contains(path)) {
        route = routes_[path];
    } else {
        route.status = 404;
        route.body = "not here";
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + (route.status == 200 ? " OK" : " Error") + "\r\n";
    if (route.announceLength)
        head += "Content-Length: " +
                QByteArray::number(route.announcedLength >= 0 ? route.announcedLength : route.body.size()) + "\r\n";
    head += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    socket->write(head);
    auto* timer = new QTimer(socket);
    timer->setInterval(route.pauseMs);
    auto offset = std::make_shared<qsizetype>(0);
    // Holds its own copy of the route, so a later setRoute() does not change a response under way.
    // A body of 25 bytes in chunks of 10 moves the offset to 10, 20 and 30, and the last step
    // closes the connection.
    auto sendNext = [socket, timer, route, offset] {
        if (*offset < route.body.size()) {
            socket->write(route.body.mid(*offset, route.chunkSize));
            *offset += route.chunkSize;
        }
        if (*offset >= route.body.size()) {
            timer->stop();
            socket->disconnectFromHost();
        }
    };
    connect(timer, &QTimer::timeout, socket, sendNext);
    sendNext();
    if (*offset < route.body.size())
        timer->start();
}
