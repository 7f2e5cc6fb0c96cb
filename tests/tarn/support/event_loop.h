#pragma once
// Proof that the event loop has run: what was posted before (layout requests,
// queued calls) has been handled when this returns. Tests check that
// "nothing happened" only after it, never after a fixed sleep.
#include <QTest>
#include <QTimer>

inline void LetEventsRun()
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    QTRY_VERIFY(ran);
}
