/*
 * Reports who signed a Windows executable and when, from the signature stored in the image.
 * SignatureBytes walks the PE headers to the certificate table, OpenSSL decodes the PKCS#7 data
 * found there, and the first signer supplies the subject and the timestamp. The result describes
 * what the signature says: neither the image's digest nor the certificate chain is checked here.
 */
#include "core/disc/authenticode_info.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>

#include <cstdint>
#include <ctime>
#include <memory>

namespace corvane {

namespace {

// Little-endian: the bytes 4D 5A give 0x5A4D. Offsets are 64-bit so that sums of 32-bit header
// fields cannot wrap around before the range check.
bool U16(std::string_view b, uint64_t at, uint32_t& v)
{
    if (at + 2 > b.size())
        return false;
    v = static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
    return true;
}

bool U32(std::string_view b, uint64_t at, uint32_t& v)
{
    uint32_t lo = 0;
    uint32_t hi = 0;
    if (!U16(b, at, lo) || !U16(b, at + 2, hi))
        return false;
    v = lo | hi << 16;
    return true;
}

// The certificate table's bytes (the WIN_CERTIFICATE's PKCS#7 content);
// empty when there is none.
std::string_view SignatureBytes(std::string_view b)
{
    uint32_t peOffset = 0;
    if (b.size() < 0x40 || b[0] != 'M' || b[1] != 'Z' || !U32(b, 0x3C, peOffset))
        return {};
    // 24 is the 4-byte PE signature plus the 20-byte COFF header.
    if (uint64_t(peOffset) + 24 > b.size() || b.substr(peOffset, 4) != std::string_view("PE\0\0", 4))
        return {};
    const uint64_t coff = uint64_t(peOffset) + 4;
    uint32_t optionalSize = 0;
    uint32_t magic = 0;
    const uint64_t optional = coff + 20;
    if (!U16(b, coff + 16, optionalSize) || !U16(b, optional, magic))
        return {};
    // The data directories follow the optional header's fixed part.
    const uint64_t directories = magic == 0x10b ? 96 : magic == 0x20b ? 112 : 0;
    // The number of directories is the 4 bytes just before them, at 92 in PE32 and 108 in PE32+.
    // Fewer than five means there is no certificate entry, which has index 4.
    uint32_t count = 0;
    if (directories == 0 || !U32(b, optional + directories - 4, count) || count < 5)
        return {};
    // Entries are 8 bytes each, so in PE32 this one starts at 96 + 32 = 128 and the optional
    // header must be at least 136 bytes long.
    const uint64_t security = optional + directories + 4 * 8;
    if (security + 8 > optional + optionalSize)
        return {};
    uint32_t offset = 0;
    uint32_t size = 0;
    // Unlike the other directories, this one holds a file offset and not a virtual address, so it
    // indexes the image directly. An all-zero entry fails the size test.
    if (!U32(b, security, offset) || !U32(b, security + 4, size) || size < 8 || uint64_t(offset) + size > b.size())
        return {};
    // WIN_CERTIFICATE: length, revision, type (2: PKCS#7 signed data).
    uint32_t length = 0;
    uint32_t type = 0;
    if (!U32(b, offset, length) || !U16(b, uint64_t(offset) + 6, type) || type != 2 || length < 8 || length > size)
        return {};
    // length includes the 8-byte header. Only the first entry of the table is read.
    return b.substr(uint64_t(offset) + 8, length - 8);
}

std::string NameText(const X509_NAME* name)
{
    std::unique_ptr<BIO, decltype(&BIO_free_all)> bio(BIO_new(BIO_s_mem()), BIO_free_all);
    // Without the ESC_MSB flag, letters outside ASCII come out as UTF-8 and not as backslash
    // escapes.
    if (!bio || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_ONELINE & ~ASN1_STRFLGS_ESC_MSB) < 0)
        return "";
    char* data = nullptr;
    // data points into the BIO's own buffer, so the text is copied before the BIO is freed on
    // return.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

std::string TimeText(const ASN1_TIME* time)
{
    struct tm t {};
    // The null test matters because ASN1_TIME_to_tm takes a null time to mean the current time.
    if (!time || ASN1_TIME_to_tm(time, &t) != 1)
        return "";
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &t);
    return text;
}

// The RFC 3161 timestamp Authenticode keeps as an unsigned attribute of the
// signer (Microsoft's OID 1.3.6.1.4.1.311.3.3.1).
std::string TimestampOf(PKCS7_SIGNER_INFO* signer)
{
    STACK_OF(X509_ATTRIBUTE)* attributes = signer->unauth_attr;
    // A signer without unsigned attributes has a null stack, whose count is -1, so the loop does
    // not run.
    for (int i = 0; i < sk_X509_ATTRIBUTE_num(attributes); ++i) {
        X509_ATTRIBUTE* attribute = sk_X509_ATTRIBUTE_value(attributes, i);
        char oid[64];
        if (OBJ_obj2txt(oid, sizeof oid, X509_ATTRIBUTE_get0_object(attribute), 1) <= 0 ||
            std::string_view(oid) != "1.3.6.1.4.1.311.3.3.1")
            continue;
        ASN1_TYPE* value = X509_ATTRIBUTE_get0_type(attribute, 0);
        if (!value || value->type != V_ASN1_SEQUENCE)
            continue;
        // The decoder advances the pointer it is given, hence the copy. The sequence's data still
        // includes its DER tag and length, as d2i_PKCS7 needs.
        const unsigned char* p = value->value.sequence->data;
        std::unique_ptr<PKCS7, decltype(&PKCS7_free)> token(
            d2i_PKCS7(nullptr, &p, value->value.sequence->length), PKCS7_free);
        if (!token)
            continue;
        std::unique_ptr<TS_TST_INFO, decltype(&TS_TST_INFO_free)> info(PKCS7_to_TS_TST_INFO(token.get()),
                                                                       TS_TST_INFO_free);
        // The first token that decodes decides the result; those that do not are passed over.
        if (info)
            return TimeText(TS_TST_INFO_get_time(info.get()));
    }
    return "";
}

} // namespace

AuthenticodeInfo ReadAuthenticode(std::string_view image)
{
    AuthenticodeInfo result;
    const std::string_view bytes = SignatureBytes(image);
    if (bytes.empty())
        return result;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::unique_ptr<PKCS7, decltype(&PKCS7_free)> p7(d2i_PKCS7(nullptr, &p, static_cast<long>(bytes.size())),
                                                     PKCS7_free);
    // The type is tested before d.sign because d is a union whose valid member depends on it.
    if (!p7 || !PKCS7_type_is_signed(p7.get()) || !p7->d.sign) {
        ERR_clear_error();
        return result;
    }
    STACK_OF(PKCS7_SIGNER_INFO)* signers = PKCS7_get_signer_info(p7.get());
    if (sk_PKCS7_SIGNER_INFO_num(signers) < 1) {
        ERR_clear_error();
        return result;
    }
    PKCS7_SIGNER_INFO* signer = sk_PKCS7_SIGNER_INFO_value(signers, 0);
    X509* certificate = nullptr;
    // The signer names its certificate by issuer and serial number. If the signature does not
    // carry that certificate, the image still counts as signed and the subject stays empty.
    if (signer->issuer_and_serial && p7->d.sign->cert)
        certificate = X509_find_by_issuer_and_serial(p7->d.sign->cert, signer->issuer_and_serial->issuer,
                                                     signer->issuer_and_serial->serial);
    result.isSigned = true;
    if (certificate)
        result.subject = NameText(X509_get_subject_name(certificate));
    result.timestamp = TimestampOf(signer);
    // Failed decoding attempts leave entries in OpenSSL's per-thread error queue, which later
    // OpenSSL callers could take for their own.
    ERR_clear_error();
    return result;
}

} // namespace corvane
