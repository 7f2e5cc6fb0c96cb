#pragma once
// The program's own name, version, build number and copyright, as the main
// window, the about box and the update check show them.
#include <QString>

namespace corvane::tarn {

struct ProgramIdentity {
    QString ProductName;
    QString ProductVersion;
    QString Build;
    QString LegalCopyright;
    QString MajorVersion; // the first part of the file version

    // The identity of the running program.
    static ProgramIdentity Read();
};

} // namespace corvane::tarn
