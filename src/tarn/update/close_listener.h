#pragma once
// Lets the updater close the running program: listens on a local socket
// named after the program's title and, on a close request, runs the main
// window's normal close (the save question included).
#include <QLocalServer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace corvane::tarn {

class TarnCloseListener : public QObject {
    Q_OBJECT
public:
    // requestClose runs the normal close and says whether the window closed.
    TarnCloseListener(const QString& title, std::function<bool()> requestClose, QObject* parent = nullptr);
    ~TarnCloseListener() override;

    // False when the socket cannot be made.
    bool start();
    QString socketPath() const { return SocketPath_; }

private:
    void handle(class QLocalSocket* socket);

    QString SocketPath_;
    std::function<bool()> RequestClose_;
    QLocalServer Server_;
    bool Closing_ = false;
    QList<QPointer<class QLocalSocket>> Waiting_;
};

} // namespace corvane::tarn
