/*
 * Makes a fresh Ed25519 key pair in the constructor, keeps its public half as PEM text and signs
 * byte arrays with the private half until the destructor frees it.
 */
#include "signing.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

struct TestSigner::Key {
    EVP_PKEY* pkey = nullptr;
};

TestSigner::TestSigner() : key_(std::make_unique<Key>())
{
    key_->pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key_->pkey);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    // Copies the text, since BIO_get_mem_data only lends a buffer that BIO_free releases.
    publicPem_ = QString::fromLatin1(data, static_cast<qsizetype>(size));
    BIO_free(bio);
}

TestSigner::~TestSigner() { EVP_PKEY_free(key_->pkey); }

QByteArray TestSigner::sign(const QByteArray& bytes) const
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_->pkey);
    size_t size = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    // Without an output buffer this call just reports the size needed; the second call signs.
    EVP_DigestSign(ctx, nullptr, &size, in, static_cast<size_t>(bytes.size()));
    QByteArray sig(static_cast<qsizetype>(size), '\0');
    EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &size, in, static_cast<size_t>(bytes.size()));
    sig.resize(static_cast<qsizetype>(size));
    EVP_MD_CTX_free(ctx);
    return sig;
}
