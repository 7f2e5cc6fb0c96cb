/*
 * Runs work on a second thread while a local event loop keeps the calling thread responsive, then
 * passes any exception on to the caller. QueuedProgress is the way back: the worker calls it, and
 * Post turns each change into an event that runs in the context object's thread.
 */
#include "tarn/shell/worker_job.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <thread>

namespace corvane::tarn {

void RunOnWorker(QWidget* window, const std::function<void()>& work)
{
    QPointer<QWidget> shown = window;
    Qt::WindowModality modality = Qt::NonModal;
    if (window) {
        modality = window->windowModality();
        // A window already on screen changes its modality only when shown
        // again.
        const bool visible = window->isVisible();
        if (visible)
            window->hide();
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
    }
    // The loop waits for the worker's end only: the modal window keeps every
    // click and key away from the commands meanwhile.
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is kept here
            // and rethrown on the calling thread after the join and the window's restore.
            failure = std::current_exception();
        }
        // Queued, so that work ending before exec starts still stops the loop; a direct quit would
        // be lost and exec would never return.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    if (shown) {
        shown->hide();
        shown->setWindowModality(modality);
    }
    if (failure)
        std::rethrow_exception(failure);
}

QueuedProgress::QueuedProgress(corvane::ProgressSink& target, QObject* context, const std::atomic<bool>* cancel)
    : target_(target), context_(context), cancel_(cancel)
{
}

void QueuedProgress::Post(std::function<void(corvane::ProgressSink&)> change)
{
    if (!context_)
        return;
    // Only the address travels with the event, so the target must outlive every change still in
    // the queue.
    corvane::ProgressSink* target = &target_;
    QMetaObject::invokeMethod(context_, [target, change = std::move(change)] { change(*target); },
                              Qt::QueuedConnection);
}

void QueuedProgress::SetCaption(const std::string& caption)
{
    Post([caption](corvane::ProgressSink& t) { t.SetCaption(caption); });
}

void QueuedProgress::SetRange(int minimum, int maximum)
{
    minimum_ = minimum;
    maximum_ = maximum;
    shown_ = minimum;
    Post([minimum, maximum](corvane::ProgressSink& t) { t.SetRange(minimum, maximum); });
}

void QueuedProgress::SetPosition(int position)
{
    // For the range 0 to 1000 the step is 5: after 0, position 3 is dropped and 5 is posted.
    // Ranges under 400 use step 1. The maximum and any move backwards are posted regardless.
    const int step = std::max(1, (maximum_ - minimum_) / 200);
    if (position != maximum_ && position - shown_ < step && position >= shown_)
        return;
    shown_ = position;
    Post([position](corvane::ProgressSink& t) { t.SetPosition(position); });
}

void QueuedProgress::Close()
{
    Post([](corvane::ProgressSink& t) { t.Close(); });
}

} // namespace corvane::tarn
