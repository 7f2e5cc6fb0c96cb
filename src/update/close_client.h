#pragma once
// Closes the running authoring programs before the setup program starts.
#include <QString>

#include <functional>

namespace corvane::updater {

// Sends a close request to every running authoring program whose title is
// title and looks again until none is left; a program whose close was
// refused (its save question cancelled) is asked again. Waits while the
// event loop runs. False when cancelled() turned true first.
bool CloseRunningPrograms(const QString& title, const std::function<bool()>& cancelled,
                          int closeWaitMs = 30000);

} // namespace corvane::updater
