#include "shell/program_identity.h"

// The build passes these from the project's version.
#ifndef CORVANE_PRODUCT_NAME
#define CORVANE_PRODUCT_NAME "Corvane"
#endif
#ifndef CORVANE_PRODUCT_VERSION
#define CORVANE_PRODUCT_VERSION ""
#endif
#ifndef CORVANE_BUILD
#define CORVANE_BUILD ""
#endif
#ifndef CORVANE_COPYRIGHT
#define CORVANE_COPYRIGHT ""
#endif

ProgramIdentity ProgramIdentity::Read()
{
    ProgramIdentity id;
    id.ProductName = QStringLiteral(CORVANE_PRODUCT_NAME);
    id.ProductVersion = QStringLiteral(CORVANE_PRODUCT_VERSION);
    id.Build = QStringLiteral(CORVANE_BUILD);
    id.LegalCopyright = QStringLiteral(CORVANE_COPYRIGHT);
    return id;
}
