/*
 * Checks a file against a raw signature and a PEM public key by way of OpenSSL. Control runs
 * straight down, and a stage that fails sets reason and returns at once, so the later stages can
 * rely on what the earlier ones produced. Whatever keeps the check from being made gives
 * Uncheckable; the final verify call alone separates Good from Bad. On Good, reason is left as the
 * caller passed it.
 */
#include "core/update/signature_check.h"

#include "core/util/file_util.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace corvane {

SignatureResult VerifyDetachedSignature(const std::filesystem::path& file, const std::string& signature,
                                        const std::string& publicKeyPem, std::string& reason)
{
    if (publicKeyPem.empty()) {
        reason = "No publisher key is set.";
        return SignatureResult::Uncheckable;
    }
    if (signature.empty()) {
        reason = "The signature is missing.";
        return SignatureResult::Uncheckable;
    }
    // The BIO reads straight from publicKeyPem's buffer without copying it, so that string must
    // stay unchanged until the key is parsed.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())), &BIO_free);
    if (!bio) {
        reason = "The publisher key cannot be read.";
        return SignatureResult::Uncheckable;
    }
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                                                            &EVP_PKEY_free);
    if (!key) {
        reason = "The publisher key cannot be read.";
        return SignatureResult::Uncheckable;
    }
    std::string bytes;
    if (!ReadFileBytes(file, bytes)) {
        reason = "The downloaded file cannot be read.";
        return SignatureResult::Uncheckable;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 and Ed448 sign the message itself, the others a SHA-256 digest.
    bool edwards = EVP_PKEY_is_a(key.get(), "ED25519") || EVP_PKEY_is_a(key.get(), "ED448");
    // The digest has to be null for the Edwards keys, as OpenSSL refuses an init that names one
    // for them.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, edwards ? nullptr : EVP_sha256(), nullptr, key.get()) != 1) {
        reason = "The publisher key cannot check signatures.";
        return SignatureResult::Uncheckable;
    }
    // The one-shot call takes the whole message, which the Edwards keys require. Comparing with 1
    // counts errors, such as a malformed signature, as Bad too.
    int verdict = EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                                   signature.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                   bytes.size());
    if (verdict != 1) {
        reason = "The signature does not match the downloaded file.";
        return SignatureResult::Bad;
    }
    return SignatureResult::Good;
}

} // namespace corvane
