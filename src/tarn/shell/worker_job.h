#pragma once
// Long core work (a build, a save, an archive export) runs on a worker thread
// while a progress window stays modal over the program: the windows repaint,
// timers run, and no click or key reaches a command until the work is over.
// Whatever the core asks or reports on the way (a question, a message, a
// step's text) is handed to the user-interface thread and waited for there,
// so the one prompt serves it, scripted in tests as ever.
#include "core/util/progress.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <optional>
#include <type_traits>

class QWidget;

namespace corvane::tarn {

// Calls f on the user-interface thread and returns its result: directly when
// already there, else through a blocking queued call.
template <class F>
auto OnUserInterfaceThread(F&& f) -> std::invoke_result_t<F>
{
    using Result = std::invoke_result_t<F>;
    QObject* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return f();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(app, [&f] { f(); }, Qt::BlockingQueuedConnection);
    } else {
        std::optional<Result> result;
        QMetaObject::invokeMethod(app, [&f, &result] { result.emplace(f()); }, Qt::BlockingQueuedConnection);
        return std::move(*result);
    }
}

// Runs work on a worker thread and returns when it has ended. The window,
// when given, is shown application-modal for that time (and hidden after,
// unless the work hid it already); it must not be deleted while the work
// runs.
void RunOnWorker(QWidget* window, const std::function<void()>& work);

// A progress sink for work on the worker: every change goes to the target
// on the user-interface thread (a step of the bar at most every half per
// cent, so the queue stays short); Cancelled reads the flag it is given.
class QueuedProgress : public corvane::ProgressSink {
public:
    QueuedProgress(corvane::ProgressSink& target, QObject* context, const std::atomic<bool>* cancel = nullptr);

    void SetCaption(const std::string& caption) override;
    void SetRange(int minimum, int maximum) override;
    void SetPosition(int position) override;
    void Close() override;
    bool Cancelled() const override { return cancel_ && cancel_->load(); }

private:
    void Post(std::function<void(corvane::ProgressSink&)> change);

    corvane::ProgressSink& target_;
    QObject* context_;
    const std::atomic<bool>* cancel_;
    int minimum_ = 0;
    int maximum_ = 0;
    int shown_ = 0;
};

} // namespace corvane::tarn
