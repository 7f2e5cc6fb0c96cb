/*
 * Checks a PKCS#12 certificate and has an outside tool sign one program file with it. SignFile
 * runs CheckCertificate first, puts the password into a PrivateFolder and lets the tool write a
 * signed copy beside the file; a rename then puts that copy in the file's place. Failures go
 * through Fail, which keeps their text in Error_ for the caller. CheckCertificate empties subject_
 * at its start and fills it once the certificate is parsed. The OpenSSL objects sit in smart
 * pointers, so the early returns free them.
 */
#include "core/disc/code_signer.h"

#include "core/util/file_util.h"
#include "core/util/process.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <system_error>

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The freeing function is part of the type, so the smart pointer carries no function pointer of
// its own; unique_ptr skips the call when it holds null.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Pkcs12Ptr = std::unique_ptr<PKCS12, Deleter<PKCS12, PKCS12_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;

void FreeChain(STACK_OF(X509) * chain) { sk_X509_pop_free(chain, X509_free); }

std::string NameText(const X509_NAME* name)
{
    std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>> bio(BIO_new(BIO_s_mem()));
    // With ASN1_STRFLGS_ESC_MSB taken out of the flags, an "é" stays its UTF-8 bytes instead of
    // being printed as "\C3\A9".
    X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The bytes belong to the BIO and have no closing NUL, so they are copied by length before the
    // BIO is freed on return.
    return std::string(data, static_cast<size_t>(size));
}

std::string TimeText(const ASN1_TIME* time)
{
    struct tm t {};
    if (ASN1_TIME_to_tm(time, &t) != 1)
        return "an unknown date";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &t);
    return text;
}

// The tool's reason among what it printed: its first line of its own words,
// not its closing "Failed" nor OpenSSL's coded error lines (those only when
// there is nothing else).
std::string ToolReason(const std::string& output)
{
    std::string coded;
    size_t start = 0;
    // For "1:error:2\nBad file\nFailed\n" the first line is kept in coded, and "Bad file" is
    // returned; without "Bad file" the loop would run out and coded be the answer.
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        std::string line = output.substr(start, end - start);
        start = end + 1;
        // Trimmed before the comparison below, so that "Failed\r" is recognised too.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line == "Failed" || line == "Succeeded")
            continue;
        if (line.find(":error:") != std::string::npos) {
            if (coded.empty())
                coded = line;
            continue;
        }
        return line;
    }
    return coded;
}

// A folder of the author's own for the password file, removed with its
// content when done.
class PrivateFolder {
public:
    PrivateFolder()
    {
        std::random_device rd;
        std::error_code ec;
        for (int attempt = 0; attempt < 8 && path_.empty(); ++attempt) {
            const fs::path p = fs::temp_directory_path(ec) / ("corvane_sign_" + std::to_string(rd()) + std::to_string(rd()));
            // create_directory gives false for a folder that already exists, so one that is
            // already there is not taken over; another random name is tried, eight at most. When
            // none works path_ stays empty, which SignFile checks.
            if (!ec && fs::create_directory(p, ec) && !ec) {
                fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace, ec);
                path_ = p;
            }
        }
    }
    ~PrivateFolder()
    {
        // With an error code a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

} // namespace

// Gives false so that a check can record its reason and leave in one statement.
bool CodeSigner::Fail(const std::string& text)
{
    Error_.SetError(text);
    return false;
}

bool CodeSigner::CheckCertificate(const SigningSettings& settings)
{
    subject_.clear();
    const std::string& file = settings.certificateFile;
    std::ifstream in(ToPath(file), std::ios::binary);
    if (!in)
        return Fail("The certificate file " + file + " cannot be read.");
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // d2i_PKCS12 moves the pointer it is given, hence the separate p.
    Pkcs12Ptr p12(d2i_PKCS12(nullptr, &p, static_cast<long>(bytes.size())));
    if (!p12) {
        ERR_clear_error();
        return Fail("The file " + file + " is not a PKCS#12 certificate file (.p12 or .pfx).");
    }
    // Tested apart from the parse below, so that a wrong password and a file without a key get
    // different messages.
    if (PKCS12_verify_mac(p12.get(), settings.password.c_str(), static_cast<int>(settings.password.size())) != 1) {
        ERR_clear_error();
        return Fail("The password of the certificate file " + file + " is wrong.");
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    const int parsed = PKCS12_parse(p12.get(), settings.password.c_str(), &key, &cert, &chain);
    KeyPtr keyOwner(key);
    X509Ptr certOwner(cert);
    // The checks need only the certificate itself, so the rest of the chain is freed at once. Key
    // and certificate already have their owners here, before the result is tested, so whatever the
    // parse gave is freed on each return.
    FreeChain(chain);
    if (parsed != 1 || !key || !cert) {
        ERR_clear_error();
        return Fail("The certificate file " + file + " holds no certificate with its private key.");
    }
    // Set before the remaining checks, so Subject() also names the owner of an expired
    // certificate.
    subject_ = NameText(X509_get_subject_name(cert));
    // A positive result means the start still lies ahead; in the next test a negative one means
    // the end has passed.
    if (X509_cmp_current_time(X509_get0_notBefore(cert)) > 0)
        return Fail("The certificate of " + subject_ + " in " + file + " is not valid before " +
                    TimeText(X509_get0_notBefore(cert)) + ".");
    if (X509_cmp_current_time(X509_get0_notAfter(cert)) < 0)
        return Fail("The certificate of " + subject_ + " in " + file + " expired on " +
                    TimeText(X509_get0_notAfter(cert)) + ".");
    // Windows accepts an Authenticode signature only from a certificate
    // whose extended key usage names code signing.
    const uint32_t flags = X509_get_extension_flags(cert);
    // The flag must be tested first: X509_get_extended_key_usage gives all bits set when the
    // extension is absent, which would look like code signing.
    if (!(flags & EXFLAG_XKUSAGE) || !(X509_get_extended_key_usage(cert) & XKU_CODE_SIGN))
        return Fail("The certificate of " + subject_ + " in " + file +
                    " is not made for signing code (its extended key usage lacks code signing).");
    return true;
}

bool CodeSigner::SignFile(const std::string& file, const SigningSettings& settings)
{
    if (!CheckCertificate(settings))
        return false;
    // Lives until SignFile returns, by whichever path, so the password file is there while the
    // tool runs and goes afterwards.
    PrivateFolder folder;
    if (folder.path().empty())
        return Fail("Corvane cannot make a temporary folder for signing " + file + ".");
    const fs::path passwordFile = folder.path() / "password";
    {
        std::ofstream out(passwordFile, std::ios::binary);
        out << settings.password;
        // A write error may show only when the buffered bytes go out. The end of the block closes
        // the file before the tool opens it.
        if (!out.flush())
            return Fail("Corvane cannot write a temporary file for signing " + file + ".");
    }
    std::error_code ec;
    fs::permissions(passwordFile, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    // The signed copy is made beside the file, so that it replaces it by a
    // rename on the same disk.
    const fs::path target = ToPath(file);
    const fs::path signedCopy = target.parent_path() / ToPath(FromPath(target.filename()) + ".signing");
    // A copy left by an earlier run goes first, so that the one renamed below comes from this run.
    fs::remove(signedCopy, ec);
    std::vector<std::string> args{"sign", "-pkcs12", settings.certificateFile, "-readpass", FromPath(passwordFile),
                                  "-h", "sha256"};
    // An empty optional setting adds neither its switch nor a value.
    if (!settings.description.empty())
        args.insert(args.end(), {"-n", settings.description});
    if (!settings.webAddress.empty())
        args.insert(args.end(), {"-i", settings.webAddress});
    if (!settings.timestampUrl.empty())
        args.insert(args.end(), {"-ts", settings.timestampUrl});
    args.insert(args.end(), {"-in", file, "-out", FromPath(signedCopy)});
    const ProcessResult run = RunProcess(tool_, args);
    if (!run.started)
        return Fail("Corvane cannot run " + tool_ + " to sign " + file + "; is osslsigncode installed?");
    if (run.exitCode != 0) {
        // The file itself has not been touched yet; only what the tool may have written is
        // removed.
        fs::remove(signedCopy, ec);
        const std::string reason = ToolReason(run.output);
        return Fail("Signing " + file + " failed" + (reason.empty() ? "." : ": " + reason));
    }
    // The one step that changes the file: the rename replaces it by name, and a failed rename
    // leaves it as it was.
    fs::rename(signedCopy, target, ec);
    if (ec) {
        fs::remove(signedCopy, ec);
        return Fail("Corvane cannot replace " + file + " with its signed copy.");
    }
    return true;
}

} // namespace corvane
