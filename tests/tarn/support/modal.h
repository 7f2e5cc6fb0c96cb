#pragma once
// Acting on the next modal window, as a person would once it is up: the test
// queues the act before the command that shows the window, which then runs
// its own event loop until the act closes it.
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace fixture {

// Calls act with the next application-modal window of type D once it is the
// active one; looked for every 10 ms, for some five seconds at most.
template <class D = QWidget>
void WhenModal(std::function<void(std::type_identity_t<D>*)> act, int triesLeft = 500)
{
    QTimer::singleShot(10, [act, triesLeft] {
        if (auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget())) {
            act(dialog);
            return;
        }
        if (triesLeft > 0)
            WhenModal<D>(act, triesLeft - 1);
    });
}

// Clicks the named button of the next modal window.
inline void ClickModalButton(const QString& name)
{
    WhenModal([name](QWidget* dialog) { dialog->findChild<QPushButton*>(name)->click(); });
}

} // namespace fixture
