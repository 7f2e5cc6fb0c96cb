#pragma once
// Authenticode signatures on the disc's programs ("Menu.exe", "UnzDll.dll"),
// made by osslsigncode with SHA-256 from a PKCS#12 certificate file.
//
// The certificate is checked first, so that the common mistakes get a
// sentence of their own rather than the tool's words: a wrong password, a
// certificate that has expired or is not valid yet, one that is not made for
// signing code. The password reaches the tool through a file readable by the
// author alone that lives only while the tool runs, never on its command
// line (which every user of the machine can read).
#include "core/project/custom_error.h"

#include <string>

namespace corvane {

struct SigningSettings {
    std::string certificateFile; // PKCS#12 (.p12, .pfx)
    std::string password;
    std::string timestampUrl;    // optional: an RFC 3161 time-stamping server
    std::string description;     // optional: shown by Windows as the program's name
    std::string webAddress;      // optional: the "more information" address
};

class CodeSigner {
public:
    // The tool: "osslsigncode" on the search path unless set.
    explicit CodeSigner(std::string tool = "osslsigncode") : tool_(std::move(tool)) {}

    // Opens the certificate file and checks the certificate in it; Subject()
    // then names its owner.
    bool CheckCertificate(const SigningSettings& settings);
    // Signs the file in place (replacing an earlier signature). The file is
    // unchanged on failure.
    bool SignFile(const std::string& file, const SigningSettings& settings);

    const std::string& Subject() const { return subject_; }
    const CustomError* Error() const { return &Error_; }

private:
    bool Fail(const std::string& text);

    std::string tool_;
    std::string subject_;
    CustomError Error_;
};

} // namespace corvane
