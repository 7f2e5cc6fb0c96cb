#pragma once
// Opening a file, folder or web address with the system's own program. The
// system may have none to start (no browser, no file manager); the caller
// then says so in a message that tells the user what to do instead.
#include <QUrl>

#include <functional>

namespace corvane::tarn {

namespace Desktop {

// False when no program could be started for the address.
bool Open(const QUrl& url);

// Tests replace what opens addresses; an empty function restores the system's.
void SetOpener(std::function<bool(const QUrl&)> opener);

} // namespace Desktop

} // namespace corvane::tarn
