#pragma once
// Who signed a Windows program: the Authenticode signature in a PE file's
// certificate table, read without judging it (checking it against trusted
// roots is Windows' business on the reader's machine). For telling an author
// whether the programs on a built disc carry a signature, and whose.
#include <string>
#include <string_view>

namespace corvane {

struct AuthenticodeInfo {
    bool isSigned = false;
    // The signer certificate's subject ("O = ..., CN = ...").
    std::string subject;
    // The time a time-stamping server vouched for ("2026-12-15 14:00:00
    // UTC"); "" without a timestamp.
    std::string timestamp;
};

// Reads the signature of the PE file image. A file that is no PE file, or
// carries no signature it can read, gives isSigned false.
AuthenticodeInfo ReadAuthenticode(std::string_view image);

} // namespace corvane
