#pragma once
// The "Check for updates" dialog: asks the update server's version document
// whether a newer version exists and hands over to the updater.
#include "tarn/shell/program_identity.h"
#include "tarn/update/links_settings.h"
#include "tarn/shell/qt_text.h"

#include "core/update/version_document.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace corvane::net {
class HttpClient;
}

namespace corvane::tarn {

// Writes "update.cfg" into folder and starts the updater from there without
// parameters. Nothing is reported; false when either step failed.
bool StartUpdater(const QString& folder, const QString& name, const QString& url, bool silent);

class TfrmUpdates : public QDialog {
    Q_OBJECT
public:
    TfrmUpdates(QWidget* owner, const ProgramIdentity& identity, const QString& programFolder,
                const LinksCipher& cipher);

    // Asks the server; false (the message shown where the check's rules say
    // so) when it could not.
    bool CheckForUpdate();

    QLabel* Label2;
    QGroupBox* dxfGroupBox1;
    QLabel* Label3;
    QLineEdit* txtCurrentVersion;
    QGroupBox* dxfGroupBox2;
    QLabel* Label6;
    QLineEdit* txtAvailVersion;
    QPushButton* bttnUpdate;
    QPushButton* bttnClose;

    bool RunningBeta() const { return Running_.Beta; }
    bool AvailableBeta() const { return Available_.Beta; }
    QString DownloadLocation() const { return HostPath::ToQString(Available_.Location); }

public slots:
    void bttnUpdateClick();
    void bttnCloseClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ProgramIdentity Identity_;
    QString ProgramFolder_;
    LinksCipher Cipher_;
    corvane::RunningVersion Running_;
    corvane::AvailableRelease Available_;
    corvane::net::HttpClient* Client_;
    bool Checking_ = false;
    bool Closed_ = false;
};

} // namespace corvane::tarn
