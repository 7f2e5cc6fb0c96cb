#pragma once
// Downloaded code is run only after its detached signature has been checked
// against the publisher's public key.
#include <filesystem>
#include <string>

namespace corvane {

enum class SignatureResult {
    Good,        // the signature matches the file and the key
    Bad,         // it does not
    Uncheckable, // no key, an unreadable key, file or signature
};

// Checks signature (the raw bytes of "openssl dgst -sha256 -sign" for RSA
// and EC keys, or of "openssl pkeyutl -sign -rawin" for Ed25519 keys) over
// the file's bytes with the PEM public key. reason says why when not Good.
SignatureResult VerifyDetachedSignature(const std::filesystem::path& file, const std::string& signature,
                                        const std::string& publicKeyPem, std::string& reason);

} // namespace corvane
