// Authenticode signing through osslsigncode with certificates made here with
// OpenSSL: a self-signed CA and leaves of its own, good and bad.
#include "core/disc/code_signer.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using corvane::CodeSigner;
using corvane::SigningSettings;
using corvane::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Start and end of a certificate's life as ASN.1 time text in UTC: 20210630120000Z is noon on 30
// June 2021.
struct Validity {
    const char* notBefore;
    const char* notAfter;
};
constexpr Validity Current{"20200101000000Z", "20991231000000Z"};

// A certificate for key, signed by issuer (itself when null).
X509* MakeCertificate(EVP_PKEY* key, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey, bool ca,
                      const char* extendedUsage, Validity validity, long serial)
{
    X509* cert = X509_new();
    // The version field counts from zero, so 2 means X.509 v3, which extensions need.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    ASN1_TIME_set_string(X509_getm_notBefore(cert), validity.notBefore);
    ASN1_TIME_set_string(X509_getm_notAfter(cert), validity.notAfter);
    X509_set_pubkey(cert, key);
    // This is the certificate's own name object, so the entries added below change cert directly
    // and name must not be freed.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Corvane Tests"), -1,
                               -1, 0);
    // CN is added after O, and the expected subject texts list them in this order.
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    // Without an issuer the subject doubles as the issuer. The call copies the name, so both
    // entries must be in place by now.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509V3_CTX ctx;
    // The extensions draw on this context: "hash" is computed from the subject's public key, and
    // "keyid:always" takes the issuer's key identifier. The key must therefore be set already, and
    // the CA must carry an identifier of its own.
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    // ASSERT_NE needs a function that returns void, which this lambda does; a failure leaves the
    // lambda alone, not MakeCertificate. X509_add_ext stores a copy, so ext is freed here.
    auto add = [&](int nid, const char* value) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        ASSERT_NE(ext, nullptr) << value;
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    };
    add(NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    add(NID_key_usage, ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    add(NID_subject_key_identifier, "hash");
    if (issuer)
        add(NID_authority_key_identifier, "keyid:always");
    // A null usage leaves the extension out altogether, which differs from naming another purpose
    // such as serverAuth.
    if (extendedUsage)
        add(NID_ext_key_usage, extendedUsage);
    // Signing comes last because the signature covers the fields and extensions set above. The
    // caller owns the returned certificate.
    X509_sign(cert, issuer ? issuerKey : key, EVP_sha256());
    return cert;
}

// The CA once for all tests: RSA keys are slow to make under the sanitizers.
class CodeSignerTest : public ::testing::Test {
protected:
    // Makes the self-signed CA and the one key pair that the leaves share. They are static, so
    // they outlive each test's fixture object and are freed in TearDownTestSuite.
    static void SetUpTestSuite()
    {
        caKey_ = EVP_RSA_gen(2048);
        ca_ = MakeCertificate(caKey_, "Corvane Test CA", nullptr, nullptr, true, nullptr, Current, 1);
        leafKey_ = EVP_RSA_gen(2048);
    }
    static void TearDownTestSuite()
    {
        X509_free(ca_);
        EVP_PKEY_free(caKey_);
        EVP_PKEY_free(leafKey_);
    }

    // A PKCS#12 file with a leaf of the CA, its key and the CA.
    std::string MakeP12(const std::string& name, const char* password, const char* extendedUsage = "codeSigning",
                        Validity validity = Current)
    {
        X509* leaf = MakeCertificate(leafKey_, "Corvane Test Signer", ca_, caKey_, false, extendedUsage, validity, 2);
        STACK_OF(X509)* chain = sk_X509_new_null();
        // The stack only borrows ca_. sk_X509_free below releases the stack alone; freeing its
        // elements too would take the CA away from later tests.
        sk_X509_push(chain, ca_);
        // The zeros leave ciphers, iteration counts and key type to OpenSSL's defaults. The result
        // holds the encoded certificates, so leaf can be freed before the file is written.
        PKCS12* p12 = PKCS12_create(password, "signer", leafKey_, leaf, chain, 0, 0, 0, 0, 0);
        sk_X509_free(chain);
        X509_free(leaf);
        const fs::path file = dir_ / name;
        FILE* out = std::fopen(file.c_str(), "wb");
        i2d_PKCS12_fp(out, p12);
        std::fclose(out);
        PKCS12_free(p12);
        return file.string();
    }
    std::string CaFile()
    {
        const fs::path file = dir_ / "ca.pem";
        FILE* out = std::fopen(file.c_str(), "w");
        PEM_write_X509(out, ca_);
        std::fclose(out);
        return file.string();
    }
    // A program to sign: a copy of one of the test programs.
    std::string Program(const std::string& from, const std::string& as)
    {
        // copy_file without options throws when the target exists, so each call within a test
        // needs a new name for the copy.
        fs::copy_file(fs::path(CORVANE_TEST_DATA) / "exe" / from, dir_ / as);
        return (dir_ / as).string();
    }
    // The verdict is the tool's exit status, where 0 means that the signature verified against the
    // CA. Both output streams go to verify.txt, which each call replaces, so a failure message has
    // to read it before the next call.
    bool Verifies(const std::string& file)
    {
        const std::string command =
            "osslsigncode verify -CAfile '" + CaFile() + "' -in '" + file + "' > '" + (dir_ / "verify.txt").string() + "' 2>&1";
        return std::system(command.c_str()) == 0;
    }

    // Unlike the static keys, this directory is new for each test, because gtest builds a fresh
    // fixture object every time.
    TempDir dir_;
    static inline EVP_PKEY* caKey_ = nullptr;
    static inline X509* ca_ = nullptr;
    static inline EVP_PKEY* leafKey_ = nullptr;
};

} // namespace

TEST_F(CodeSignerTest, SignsBothProgramsSoThatTheyVerifyAgainstTheCa)
{
    SigningSettings s;
    s.certificateFile = MakeP12("signer.p12", "secret 1");
    s.password = "secret 1";
    s.description = "Demo Disc";
    s.webAddress = "https://example.invalid/demo";
    for (const auto& [from, as] : {std::pair{"english32.exe", "Menu.exe"}, std::pair{"german64.exe", "UnzDll.dll"}}) {
        SCOPED_TRACE(as);
        const std::string file = Program(from, as);
        const std::string before = corvane::test::readFile(file);
        // The copy must fail before signing, or the later success would say nothing about
        // SignFile.
        EXPECT_FALSE(Verifies(file));
        CodeSigner signer;
        ASSERT_TRUE(signer.SignFile(file, s)) << signer.Error()->Text();
        EXPECT_EQ(signer.Subject(), "O = Corvane Tests, CN = Corvane Test Signer");
        EXPECT_TRUE(Verifies(file)) << corvane::test::readFile(dir_ / "verify.txt");
        EXPECT_GT(fs::file_size(file), before.size());
        EXPECT_FALSE(fs::exists(file + ".signing"));

        // A changed byte in the signed code breaks the signature.
        std::string bytes = corvane::test::readFile(file);
        // Flipping one bit keeps the length the same, so only the hash can give the change away.
        // The offset has to lie in hashed bytes, outside the checksum and the certificate table
        // that Authenticode leaves out.
        bytes[0x400] ^= 0x01;
        corvane::test::writeFile(file, bytes);
        EXPECT_FALSE(Verifies(file));
    }
}

TEST_F(CodeSignerTest, RefusesACertificateWithASentenceSayingWhy)
{
    struct Case {
        const char* name;
        const char* password;     // the file's own
        const char* given;        // the password the author gives
        const char* extendedUsage;
        Validity validity;
        std::string sentence; // after the file name
    };
    const Case cases[] = {
        {"wrong password", "right", "wrong", "codeSigning", Current, "The password of the certificate file @ is wrong."},
        {"expired", "pw", "pw", "codeSigning", {"20200101000000Z", "20210630120000Z"},
         "The certificate of O = Corvane Tests, CN = Corvane Test Signer in @ expired on 2021-06-30."},
        {"not valid yet", "pw", "pw", "codeSigning", {"20980101000000Z", "20991231000000Z"},
         "The certificate of O = Corvane Tests, CN = Corvane Test Signer in @ is not valid before 2098-01-01."},
        {"for web servers", "pw", "pw", "serverAuth", Current,
         "The certificate of O = Corvane Tests, CN = Corvane Test Signer in @ is not made for signing code (its "
         "extended key usage lacks code signing)."},
        {"without extended usage", "pw", "pw", nullptr, Current,
         "The certificate of O = Corvane Tests, CN = Corvane Test Signer in @ is not made for signing code (its "
         "extended key usage lacks code signing)."},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SigningSettings s;
        // n goes up here and is used again for the program's name, so the first case pairs c0.p12
        // with Menu1.exe.
        s.certificateFile = MakeP12("c" + std::to_string(n++) + ".p12", c.password, c.extendedUsage, c.validity);
        s.password = c.given;
        const std::string file = Program("english32.exe", "Menu" + std::to_string(n) + ".exe");
        const std::string before = corvane::test::readFile(file);
        CodeSigner signer;
        EXPECT_FALSE(signer.SignFile(file, s));
        std::string sentence = c.sentence;
        // The @ stands for the certificate's path, which is known only once MakeP12 has written
        // the file. Each sentence needs one, since replace throws when find comes back
        // empty-handed.
        sentence.replace(sentence.find('@'), 1, s.certificateFile);
        EXPECT_EQ(signer.Error()->Text(), sentence + "\r\n");
        // A refusal must leave the program byte for byte as it was. Comparing inside EXPECT_TRUE
        // keeps a failure from printing two whole binaries.
        EXPECT_TRUE(corvane::test::readFile(file) == before);
    }
}

TEST_F(CodeSignerTest, ReportsFilesAndToolsItCannotUse)
{
    SigningSettings s;
    s.certificateFile = MakeP12("signer.p12", "pw");
    s.password = "pw";
    {
        // Not a program: the tool's own reason.
        corvane::test::writeFile(dir_ / "notes.exe", "just text, no program");
        CodeSigner signer;
        EXPECT_FALSE(signer.SignFile((dir_ / "notes.exe").string(), s));
        const std::string text = signer.Error()->Text();
        EXPECT_EQ(text, "Signing " + (dir_ / "notes.exe").string() +
                            " failed: Initialization error or unsupported input file type.\r\n");
        EXPECT_EQ(corvane::test::readFile(dir_ / "notes.exe"), "just text, no program");
        EXPECT_FALSE(fs::exists(dir_ / "notes.exe.signing"));
    }
    {
        // The constructor's argument names the tool to run. The certificate in s is a good one, so
        // the tool is the only thing that can fail here.
        CodeSigner signer("corvane-no-such-signing-tool");
        const std::string file = Program("english32.exe", "Menu.exe");
        EXPECT_FALSE(signer.SignFile(file, s));
        EXPECT_EQ(signer.Error()->Text(), "Corvane cannot run corvane-no-such-signing-tool to sign " + file +
                                              "; is osslsigncode installed?\r\n");
    }
    {
        corvane::test::writeFile(dir_ / "plain.p12", "not a certificate");
        SigningSettings bad = s;
        bad.certificateFile = (dir_ / "plain.p12").string();
        CodeSigner signer;
        EXPECT_FALSE(signer.CheckCertificate(bad));
        EXPECT_EQ(signer.Error()->Text(),
                  "The file " + bad.certificateFile + " is not a PKCS#12 certificate file (.p12 or .pfx).\r\n");
        bad.certificateFile = (dir_ / "missing.p12").string();
        // The same signer is asked again, so its second text must replace the first and not follow
        // it.
        EXPECT_FALSE(signer.CheckCertificate(bad));
        EXPECT_EQ(signer.Error()->Text(), "The certificate file " + bad.certificateFile + " cannot be read.\r\n");
    }
}
