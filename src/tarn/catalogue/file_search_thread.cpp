/*
 * Runs one file search at a time on a worker thread and shows its course in two windows. Execute,
 * on the worker, gives the engine a Reporter that turns each report into an Update; Post queues it
 * under mutex_ and schedules Drain, which hands the batch to Apply on the interface thread, where
 * the windows may be changed. Done is the last update: it joins the worker, releases the main
 * window's commands, runs the completion and requests the object's deletion. FinishRunning forces
 * the same path to its end without waiting for the event loop.
 */
#include "tarn/catalogue/file_search_thread.h"

#include "core/catalogue/file_search.h"
#include "tarn/catalogue/file_search_window.h"
#include "tarn/shell/storage_window.h"
#include "core/project/data_store.h"
#include "tarn/shell/main_window.h"
#include "tarn/shell/prompt.h"
#include "tarn/shell/qt_text.h"
#include "core/util/progress.h"

#include <QStringList>
#include <QThread>

namespace corvane::tarn {

namespace {
// The search in progress, set by the constructor and cleared at Done or by the destructor. It owns
// nothing: the object is a child of the main window.
FileSearchThread* g_running = nullptr;
} // namespace

// The engine's reports, turned into queued window updates.
class FileSearchThread::Reporter : public corvane::FileSearchReport, public corvane::ProgressSink {
public:
    explicit Reporter(FileSearchThread& owner) : owner_(owner) {}

    void ShowProgress(const std::string& folder, int count) override
    {
        owner_.Post({Update::Progress, HostPath::ToQString(folder), count});
    }
    void WalkEnded(bool cancelled) override { owner_.Post({Update::WalkEnded, {}, cancelled ? 1 : 0}); }
    void ProcessingEnded() override { owner_.Post({Update::ProcessingEnded}); }

    void SetCaption(const std::string& caption) override { owner_.Post({Update::Caption, HostPath::ToQString(caption)}); }
    void SetRange(int minimum, int maximum) override { owner_.Post({Update::Range, {}, minimum, maximum}); }
    void SetPosition(int position) override { owner_.Post({Update::Position, {}, position}); }
    void Close() override { owner_.Post({Update::CloseProcessing}); }

private:
    FileSearchThread& owner_;
};

FileSearchMonitor& FileSearchThread::Monitor()
{
    static FileSearchMonitor monitor;
    return monitor;
}

FileSearchThread* FileSearchThread::Running() { return g_running; }

FileSearchThread* FileSearchThread::Start(TfrmMain& main, std::function<void()> completion)
{
    if (g_running)
        return nullptr;
    return new FileSearchThread(main, main.Project(), main.Store(), std::move(completion));
}

FileSearchThread::FileSearchThread(TfrmMain& main, corvane::ProjectConfig& project, corvane::DataStore& catalogue,
                                   std::function<void()> completion)
    : QObject(&main), main_(main), project_(project), catalogue_(catalogue), completion_(std::move(completion)),
      countAtStart_(catalogue.Count())
{
    frmFileSearch_ = new TfrmFileSearch(&main);
    frmStorage_ = new TfrmStorage(&main, false);

    // Set before RunningChanged goes out, so a listener that asks IsRunning already gets true.
    g_running = this;
    busy_ = std::make_unique<TfrmMain::LongWork>(main_, [](bool runCompletion) { FinishRunning(runCompletion); });
    emit Monitor().RunningChanged(true);

    worker_ = QThread::create([this, hook = main.SearchWorkerStart()] {
        if (hook)
            hook();
        Execute();
    });
    worker_->start(QThread::NormalPriority);
}

FileSearchThread::~FileSearchThread()
{
    // Done leaves worker_ null, so there is nothing to join after it. Otherwise the worker has to
    // end before the windows go, because it reads Cancelled in the search window and posts to this
    // object.
    if (worker_) {
        frmFileSearch_->Cancelled.store(true);
        worker_->wait();
        delete worker_;
    }
    delete frmFileSearch_;
    delete frmStorage_;
    // Another search may have started between Done and this deferred deletion; its pointer must
    // survive.
    if (g_running == this)
        g_running = nullptr;
}

void FileSearchThread::Execute()
{
    Reporter reporter(*this);
    corvane::FileSearch search(project_, catalogue_);
    search.SetReport(&reporter);
    search.SetProcessing(&reporter);
    search.SetCancelFlag(&frmFileSearch_->Cancelled);
    search.Execute();
    // The files the disc's code page cannot name, one per line.
    QString leftOut;
    for (const auto& file : search.LeftOut())
        leftOut += HostPath::ToQString(file.path) + QLatin1Char('\n');
    // Read on the interface thread after Done, which the queue's lock orders
    // after these writes.
    added_ = search.Added();
    alreadyListed_ = search.AlreadyListed();
    Post({Update::Done, leftOut, int(search.LeftOut().size()), search.CodePage()});
}

void FileSearchThread::Post(Update update)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!queue_.empty()) {
        Update& last = queue_.back();
        // Merging a report into the one still waiting leaves the window as
        // showing both in turn would.
        if (update.kind == Update::Progress && last.kind == Update::Progress) {
            // An empty folder or a zero count means unchanged, so the older value stays: a waiting
            // folder X with count 4, followed by an empty folder with count 5, becomes folder X
            // with count 5.
            if (!update.text.isEmpty())
                last.text = update.text;
            if (update.a > 0)
                last.a = update.a;
            return;
        }
        if (update.kind == Update::Position && last.kind == Update::Position) {
            last.a = update.a;
            return;
        }
    }
    queue_.push_back(std::move(update));
    // One Drain call serves all the updates that gather before it runs, so a fast walk does not
    // flood the event queue.
    if (!drainPosted_) {
        drainPosted_ = true;
        QMetaObject::invokeMethod(this, &FileSearchThread::Drain, Qt::QueuedConnection);
    }
}

void FileSearchThread::Drain()
{
    std::deque<Update> updates;
    {
        // Taking the queue and clearing drainPosted_ under one lock means that an update posted
        // afterwards schedules its own Drain. Apply then runs unlocked, so the worker is not held
        // up by window changes.
        std::lock_guard<std::mutex> lock(mutex_);
        updates.swap(queue_);
        drainPosted_ = false;
    }
    for (const Update& u : updates)
        Apply(u);
}

void FileSearchThread::Apply(const Update& u)
{
    switch (u.kind) {
    case Update::Progress:
        frmFileSearch_->ShowProgress(u.text, u.a);
        break;
    case Update::WalkEnded:
        frmFileSearch_->hide();
        break;
    case Update::Caption:
        frmStorage_->SetCaption(HostPath::FromQString(u.text));
        break;
    case Update::Range:
        frmStorage_->SetRange(u.a, u.b);
        if (!frmStorage_->isVisible()) {
            const QRect frame = main_.frameGeometry();
            frmStorage_->move(frame.center() - frmStorage_->rect().center());
            frmStorage_->show();
        }
        break;
    case Update::Position:
        frmStorage_->SetPosition(u.a);
        break;
    case Update::CloseProcessing:
        frmStorage_->hide();
        break;
    case Update::ProcessingEnded:
        // The project name and command states are refreshed at Done, once
        // the search no longer counts as running.
        processed_ = true;
        break;
    case Update::Done:
        if (done_)
            break;
        done_ = true;
        // Done is posted from inside the worker's function, so the thread may still be finishing,
        // and a QThread must not be deleted while it runs.
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
        // The search counts as over before the commands are released, so code called from here on,
        // the completion included, finds IsRunning false.
        g_running = nullptr;
        busy_.reset();
        // What the search added is in the catalogue only: closing must
        // offer to save it.
        if (catalogue_.Count() != countAtStart_)
            catalogue_.SetModified();
        frmFileSearch_->hide();
        frmStorage_->hide();
        emit Monitor().RunningChanged(false);
        if (runCompletion_) {
            if (processed_)
                main_.ShowProjectName();
            main_.UpdateCommandStates();
            // An append says how much of what it found was new.
            QStringList said;
            if (countAtStart_ > 0)
                said << QStringLiteral("%1 new file(s)").arg(added_)
                     << QStringLiteral("%1 already listed").arg(alreadyListed_);
            if (u.a > 0)
                said << QStringLiteral("%1 file(s) left out").arg(u.a);
            // With 12 entries at the start, 3 added, 5 already known and none left out, this gives
            // "Search: 3 new file(s), 5 already listed". A search into an empty list that leaves
            // nothing out does not touch the status.
            if (!said.isEmpty())
                main_.SetStatusText(QStringLiteral("Search: ") + said.join(QStringLiteral(", ")));
            if (u.a > 0) {
                Prompt::instance().message(&main_, Prompt::Kind::Notice,
                                           QStringLiteral("These files were left out: their names hold characters "
                                                          "the disc's code page (Windows-%1) cannot hold.\n\n")
                                                   .arg(u.b) +
                                               u.text.trimmed());
            }
            if (completion_)
                completion_();
        }
        // Deferred because Drain, and perhaps FinishRunning, are still using this object further
        // up the stack.
        deleteLater();
        break;
    }
}

void FileSearchThread::FinishRunning(bool runCompletion)
{
    FileSearchThread* search = g_running;
    if (!search)
        return;
    search->runCompletion_ = runCompletion;
    search->frmFileSearch_->Cancelled.store(true);
    search->worker_->wait();
    // Once the worker has ended, Done is in the queue, and draining by hand handles it without an
    // event loop. A Drain call already posted finds the queue empty.
    search->Drain();
    // Without a completion the object goes at once; the deletion Done requested would need an
    // event loop to happen.
    if (!runCompletion) {
        g_running = nullptr;
        delete search;
    }
}

} // namespace corvane::tarn
