// Downloaded code is checked against the publisher's key before it runs.
#include "core/update/signature_check.h"

#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace corvane;

namespace {

// The private key signs and the PEM text is what the check receives. Copies share the key, and the
// last one frees it.
struct KeyPair {
    std::shared_ptr<EVP_PKEY> key;
    std::string publicPem;
};

KeyPair makeKey(const char* type)
{
    // The RSA size travels as a variadic argument that OpenSSL reads as size_t, so a plain int
    // literal would have the wrong type. Ed25519 takes no size.
    EVP_PKEY* raw = std::string(type) == "RSA" ? EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{2048})
                                               : EVP_PKEY_Q_keygen(nullptr, nullptr, type);
    KeyPair k{std::shared_ptr<EVP_PKEY>(raw, &EVP_PKEY_free), {}};
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, raw);
    char* data = nullptr;
    // The pointer refers to the BIO's own buffer, so the text must be copied out before BIO_free.
    long size = BIO_get_mem_data(bio, &data);
    k.publicPem.assign(data, static_cast<size_t>(size));
    BIO_free(bio);
    return k;
}

std::string sign(const KeyPair& k, const std::string& bytes)
{
    // Ed25519 hashes internally and must be given no digest; RSA signs a SHA-256 digest.
    bool edwards = EVP_PKEY_is_a(k.key.get(), "ED25519");
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, edwards ? nullptr : EVP_sha256(), nullptr, k.key.get());
    size_t size = 0;
    // With no output buffer this call only reports the size needed. The second call stores the
    // length really written, to which the string is then cut.
    EVP_DigestSign(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::string sig(size, '\0');
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &size,
                   reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    sig.resize(size);
    EVP_MD_CTX_free(ctx);
    return sig;
}

} // namespace

class SignatureCheck : public ::testing::TestWithParam<const char*> {};

TEST_P(SignatureCheck, GoodBadAndUncheckable)
{
    // The key type is part of the file name, so the two parameter runs do not share a file.
    auto path = std::filesystem::temp_directory_path() / (std::string("corvane_sig_") + GetParam() + ".exe");
    const std::string content = "MZ setup program bytes";
    // The unnamed stream closes at the end of this statement, so the bytes are on file before they
    // are checked.
    std::ofstream(path, std::ios::binary) << content;
    KeyPair k = makeKey(GetParam());
    KeyPair other = makeKey(GetParam());
    std::string sig = sign(k, content);
    std::string reason;
    EXPECT_EQ(VerifyDetachedSignature(path, sig, k.publicPem, reason), SignatureResult::Good) << reason;
    EXPECT_EQ(VerifyDetachedSignature(path, sig, other.publicPem, reason), SignatureResult::Bad);
    std::string tampered = sig;
    // One flipped bit keeps the length, so the signature is still well-sized but wrong.
    tampered[tampered.size() / 2] ^= 1;
    EXPECT_EQ(VerifyDetachedSignature(path, tampered, k.publicPem, reason), SignatureResult::Bad);
    EXPECT_EQ(VerifyDetachedSignature(path, sign(k, content + "x"), k.publicPem, reason), SignatureResult::Bad);
    // From here on an input is empty, malformed or absent, so no verdict is possible. That must be
    // told apart from Bad, which means the check ran and failed.
    EXPECT_EQ(VerifyDetachedSignature(path, sig, "", reason), SignatureResult::Uncheckable);
    EXPECT_EQ(VerifyDetachedSignature(path, sig, "not a key", reason), SignatureResult::Uncheckable);
    EXPECT_EQ(VerifyDetachedSignature(path, "", k.publicPem, reason), SignatureResult::Uncheckable);
    EXPECT_EQ(VerifyDetachedSignature(path.string() + ".missing", sig, k.publicPem, reason),
              SignatureResult::Uncheckable);
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Keys, SignatureCheck, ::testing::Values("ED25519", "RSA"));
