#pragma once
// Runs the file search on a worker thread with its two windows: the search
// window while the folder is walked, the processing window while the found
// files become catalogue entries.
//
// Every window change is queued to the user-interface thread in the order it
// arises; a run of progress reports that the interface has not yet shown is
// merged into one (the walk reports every folder and file, far more often
// than a window can repaint). While a search runs no command may change or
// replace the catalogue or the project: the main window and the catalogue page
// ask IsRunning and listen to Monitor().
#include "tarn/shell/main_window.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace corvane {
class DataStore;
class ProjectConfig;
} // namespace corvane

namespace corvane::tarn {

class TfrmFileSearch;
class TfrmStorage;

// Tells the windows when a search starts and ends.
class FileSearchMonitor : public QObject {
    Q_OBJECT
signals:
    void RunningChanged(bool running);
};

class FileSearchThread : public QObject {
    Q_OBJECT
public:
    // Starts a search of the main window's project into its catalogue. The
    // completion runs on the user-interface thread once the worker has ended;
    // the object then deletes itself. The worker first runs the window's
    // SearchWorkerStart, when it has one. Returns null when a search is already
    // running (one at a time).
    static FileSearchThread* Start(TfrmMain& main, std::function<void()> completion);

    static FileSearchThread* Running();
    static bool IsRunning() { return Running() != nullptr; }
    static FileSearchMonitor& Monitor();
    // For closing the program: cancels the walk (a search past its walk
    // finishes its entries), waits for the worker, applies the updates still
    // queued and, when runCompletion, the completion. Nothing when no search
    // runs.
    static void FinishRunning(bool runCompletion);

    TfrmFileSearch* SearchWindow() const { return frmFileSearch_; }
    TfrmStorage* ProcessingWindow() const { return frmStorage_; }

    ~FileSearchThread() override;

private:
    FileSearchThread(TfrmMain& main, corvane::ProjectConfig& project, corvane::DataStore& catalogue,
                     std::function<void()> completion);

    // One window change, queued by the worker.
    struct Update {
        enum Kind { Progress, Position, WalkEnded, Caption, Range, CloseProcessing, ProcessingEnded, Done };
        Update(Kind k, QString t = {}, int first = 0, int second = 0) : kind(k), text(std::move(t)), a(first), b(second) {}
        Kind kind;
        QString text;
        int a;
        int b;
    };
    class Reporter;
    void Post(Update update);
    void Drain();
    void Apply(const Update& update);
    void Execute();

    TfrmMain& main_;
    corvane::ProjectConfig& project_;
    corvane::DataStore& catalogue_;
    std::function<void()> completion_;
    TfrmFileSearch* frmFileSearch_;
    TfrmStorage* frmStorage_;
    QThread* worker_ = nullptr;
    // Holds the main window's commands back while the search runs; closing
    // the window finishes the search through it.
    std::unique_ptr<TfrmMain::LongWork> busy_;
    bool runCompletion_ = true;
    bool done_ = false;
    bool processed_ = false;
    int countAtStart_ = 0;
    int added_ = 0;
    int alreadyListed_ = 0;

    std::mutex mutex_;
    std::deque<Update> queue_;
    bool drainPosted_ = false;
};

} // namespace corvane::tarn
