/*
 * Fills the program's identity in two steps: the compiled-in values first, then, if the running
 * executable names a product, that file's own version fields in place of them.
 */
#include "tarn/shell/program_identity.h"

#include "tarn/shell/qt_text.h"
#include "core/exe/exe_version.h"

#include <QCoreApplication>

// The build passes these from the project's version; they stand in when the
// running file carries no version information of its own.
#ifndef CORVANE_PRODUCT_NAME
#define CORVANE_PRODUCT_NAME "Corvane"
#endif
#ifndef CORVANE_PRODUCT_VERSION
#define CORVANE_PRODUCT_VERSION ""
#endif
#ifndef CORVANE_BUILD
#define CORVANE_BUILD ""
#endif
#ifndef CORVANE_MAJOR
#define CORVANE_MAJOR ""
#endif
#ifndef CORVANE_COPYRIGHT
#define CORVANE_COPYRIGHT ""
#endif

namespace corvane::tarn {

ProgramIdentity ProgramIdentity::Read()
{
    ProgramIdentity id;
    // QStringLiteral accepts only a string literal, so the build must define each macro with its
    // quotes.
    id.ProductName = QStringLiteral(CORVANE_PRODUCT_NAME);
    id.ProductVersion = QStringLiteral(CORVANE_PRODUCT_VERSION);
    id.Build = QStringLiteral(CORVANE_BUILD);
    id.MajorVersion = QStringLiteral(CORVANE_MAJOR);
    id.LegalCopyright = QStringLiteral(CORVANE_COPYRIGHT);

    corvane::TPemExeVersion own;
    // Qt knows this path only once the application object exists, so Read must not run earlier.
    own.SetExeName(HostPath::FromQString(QCoreApplication::applicationFilePath()));
    // The product name alone decides; without it all five compiled-in values stay.
    if (own.GetProductName().empty())
        return id;
    id.ProductName = DiscText::ToQString(own.GetProductName());
    id.ProductVersion = DiscText::ToQString(own.GetProductVersion());
    id.Build = DiscText::ToQString(own.GetBuild());
    id.MajorVersion = DiscText::ToQString(own.GetMajorVersion());
    id.LegalCopyright = DiscText::ToQString(own.GetLegalCopyright());
    return id;
}

} // namespace corvane::tarn
