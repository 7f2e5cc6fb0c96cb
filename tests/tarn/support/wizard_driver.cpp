/*
 * Watches the whole application for wizard steps being shown and answers each showing with one
 * action. The event filter takes the action from the queue at once but runs it from a zero timer,
 * when the step is ready. Actions call Click and Type, which find the controls by object name. The
 * application object must exist before a driver is created and must outlive it.
 */
#include "wizard_driver.h"

#include "tarn/catalogue/new_project_wizard.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace corvane::tarn;

WizardDriver::WizardDriver(Mode mode) : mode_(mode) { qApp->installEventFilter(this); }

WizardDriver::~WizardDriver() { qApp->removeEventFilter(this); }

void WizardDriver::Click(WizardStep* step, const char* button)
{
    auto* b = step->findChild<QPushButton*>(button);
    if (!b || !b->isEnabled()) {
        // Recorded, and the wizard ends so the test goes on to report it.
        QTest::qFail(qPrintable(QStringLiteral("cannot click %1 on %2").arg(button, step->objectName())), __FILE__,
                     __LINE__);
        step->done(mrCancel);
        return;
    }
    b->click();
}

void WizardDriver::Type(WizardStep* step, const char* edit, const QString& text)
{
    auto* e = step->findChild<QLineEdit*>(edit);
    QVERIFY2(e, edit);
    e->setFocus();
    QTest::keyClicks(e, text);
}

bool WizardDriver::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        if (auto* step = qobject_cast<WizardStep*>(watched)) {
            shown << step->objectName();
            Action action;
            if (!actions.isEmpty()) {
                // Taken at the showing, not when the timer fires, so actions match the order in
                // which steps appear.
                action = actions.dequeue();
            } else {
                if (mode_ == Scripted)
                    qWarning("WizardDriver: unscripted step %s cancelled", qPrintable(step->objectName()));
                action = [](WizardStep* s) { Click(s, "bttnCancel"); };
            }
            // After the step's own show handling has filled it.
            QPointer<WizardStep> alive(step);
            // The step may be closed or deleted before the timer fires; the action is then
            // dropped.
            QTimer::singleShot(0, step, [alive, action] {
                if (alive && alive->isVisible())
                    action(alive);
            });
        }
    }
    // The event is passed on, so the step still handles its own showing.
    return QObject::eventFilter(watched, event);
}
