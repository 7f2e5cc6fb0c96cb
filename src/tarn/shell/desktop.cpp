/*
 * Passes addresses to a replaceable opener, kept in one function-local static that both functions
 * share, or to QDesktopServices while that opener is empty.
 */
#include "tarn/shell/desktop.h"

#include <QDesktopServices>

namespace corvane::tarn {

namespace Desktop {

namespace {

std::function<bool(const QUrl&)>& Opener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

} // namespace

bool Open(const QUrl& url) { return Opener() ? Opener()(url) : QDesktopServices::openUrl(url); }

void SetOpener(std::function<bool(const QUrl&)> opener) { Opener() = std::move(opener); }

} // namespace Desktop

} // namespace corvane::tarn
