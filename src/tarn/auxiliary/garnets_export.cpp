/*
 * Runs the archive export from a small modal dialog: the user names the data file, and Export
 * hands it with the project and the store to ExportToArchive. The work goes on in a worker while a
 * progress window is open, and its outcome comes back through one optional result that picks the
 * messages. The dialog stays open after an export, so another can follow until Close.
 * RunGarnetsExport must do its saving before the dialog is made.
 */
#include "tarn/auxiliary/garnets_export.h"
#include "tarn/shell/documents_folder.h"

#include "core/auxiliary/archive_export.h"
#include "core/project/data_store.h"
#include "core/project/project_config.h"
#include "tarn/shell/progress_window.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/worker_job.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <optional>

namespace corvane::tarn {

// With CustomizeWindowHint and the title hint alone the window has a caption but no close box; the
// Close button and Escape end it.
TfrmGarnetsExport::TfrmGarnetsExport(QWidget* owner, ProjectConfig& project, DataStore& store)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Project_(project), Store_(store)
{
    setObjectName(QStringLiteral("frmGarnetsExport"));
    setWindowTitle(QStringLiteral("Export To GARNETS Archive"));

    auto* Label2 = new QLabel(QStringLiteral("Select the Garnet for Windows Data file to import the data into:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtGarnetFile = new QLineEdit(this);
    txtGarnetFile->setObjectName(QStringLiteral("txtGarnetFile"));
    bttnGarnetBrowse = new QPushButton(QStringLiteral("B&rowse..."), this);
    bttnGarnetBrowse->setObjectName(QStringLiteral("bttnGarnetBrowse"));
    bttnExport = new QPushButton(QStringLiteral("&Export"), this);
    bttnExport->setObjectName(QStringLiteral("bttnExport"));
    bttnCancel = new QPushButton(QStringLiteral("&Close"), this);
    bttnCancel->setObjectName(QStringLiteral("bttnCancel"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtGarnetFile, 1);
    fileRow->addWidget(bttnGarnetBrowse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bttnExport);
    buttons->addWidget(bttnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addLayout(fileRow);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(420, 140);

    connect(bttnGarnetBrowse, &QPushButton::clicked, this, &TfrmGarnetsExport::bttnGarnetBrowseClick);
    connect(bttnExport, &QPushButton::clicked, this, &TfrmGarnetsExport::bttnExportClick);
    connect(bttnCancel, &QPushButton::clicked, this, &TfrmGarnetsExport::bttnCancelClick);
}

void TfrmGarnetsExport::bttnGarnetBrowseClick()
{
    // No file yet: the documents folder, never wherever the program runs.
    const QString start = txtGarnetFile->text().isEmpty() ? DocumentsFolder() : txtGarnetFile->text();
    // A file already named is the starting point, so a second Browse opens where the first one
    // ended. An empty name means the user cancelled, and the path stays as it was.
    const QString name = Prompt::instance().openFileName(this, QString(), start,
                                                         QStringLiteral("Garnet For Windows Data files (*.dat)"));
    if (!name.isEmpty())
        txtGarnetFile->setText(name);
}

void TfrmGarnetsExport::bttnExportClick()
{
    Prompt& prompt = Prompt::instance();
    if (txtGarnetFile->text().isEmpty()) {
        prompt.message(this, Prompt::Kind::Notice, QString::fromLatin1(ArchiveMessages::NoFile));
        return;
    }
    // The lines are made on a worker while the progress window, with its
    // Cancel, stays modal; a cancelled export has written nothing.
    const std::filesystem::path file(QFile::encodeName(txtGarnetFile->text()).toStdString());
    TfrmProgress window(this, QStringLiteral("Export To GARNETS Archive"), txtGarnetFile->text());
    // The progress object is given the window and its cancel flag; both are locals here and must
    // outlive the job.
    QueuedProgress progress(window, &window, &window.CancelFlag());
    std::optional<ArchiveExportResult> result;
    // The job captures locals by reference and result is read straight after, so this relies on
    // RunOnWorker returning after the job has ended.
    RunOnWorker(&window, [&] {
        try {
            result = ExportToArchive(Project_, Store_, file, &progress);
        } catch (const std::exception&) {
            // A failure ends here rather than leaving the worker as an exception; the emptied
            // result then counts as Failed below.
            result.reset();
        }
    });
    switch (result.value_or(ArchiveExportResult::Failed)) {
    case ArchiveExportResult::CannotOpenDataFile:
        prompt.message(this, Prompt::Kind::Error, QString::fromLatin1(ArchiveMessages::CannotOpen));
        [[fallthrough]];
    case ArchiveExportResult::Finished:
        prompt.message(this, Prompt::Kind::Notice, QString::fromLatin1(ArchiveMessages::Finished));
        break;
    case ArchiveExportResult::Failed:
        prompt.message(this, Prompt::Kind::Error, QString::fromLatin1(ArchiveMessages::Failed));
        break;
    // The user asked for this, so no message follows.
    case ArchiveExportResult::Cancelled:
        break;
    }
}

void TfrmGarnetsExport::bttnCancelClick() { done(QDialog::Rejected); }

void RunGarnetsExport(QWidget* mainWindow, ProjectConfig& project, DataStore& store,
                      const std::function<void()>& saveProject)
{
    // An empty saveProject is allowed: the dialog then opens without a save.
    if ((project.IsModified() || store.IsModified()) && saveProject)
        saveProject();
    TfrmGarnetsExport dialog(mainWindow, project, store);
    dialog.exec();
}

} // namespace corvane::tarn
