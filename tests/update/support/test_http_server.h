#pragma once
// A small HTTP server on 127.0.0.1 for tests: each path has a canned
// answer, sent in chunks with a pause between them so that progress and
// Cancel can be observed.
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class TestHttpServer : public QObject {
    Q_OBJECT
public:
    struct Route {
        int status = 200;
        QByteArray body;
        bool announceLength = true;
        qint64 announcedLength = -1; // -1: the body's size
        int chunkSize = 1 << 20;
        int pauseMs = 0;
    };

    explicit TestHttpServer(QObject* parent = nullptr);
    bool start();
    QString url(const QString& path) const;
    void setRoute(const QString& path, const Route& route) { routes_[path] = route; }
    // Paths asked for, in order.
    QStringList requests;

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QString, Route> routes_;
};
