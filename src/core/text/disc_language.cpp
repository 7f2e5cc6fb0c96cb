/*
 * Maps Windows character set numbers to code pages and back by scanning one table, built on the
 * first call and constant afterwards. Both directions read the same rows, so a new row serves both
 * at once. An unknown character set falls back to 1252, while an unknown code page is reported as
 * not found.
 */
#include "core/text/disc_language.h"

#include "core/text/code_page.h"

namespace corvane {

const std::vector<DiscLanguage>& DiscLanguages()
{
    static const std::vector<DiscLanguage> languages = {
        {0, 1252, "Western European"},      // ANSI_CHARSET
        {238, 1250, "Central European"},    // EASTEUROPE_CHARSET
        {204, 1251, "Cyrillic"},            // RUSSIAN_CHARSET
        {161, 1253, "Greek"},               // GREEK_CHARSET
        {162, 1254, "Turkish"},             // TURKISH_CHARSET
        {177, 1255, "Hebrew"},              // HEBREW_CHARSET
        {178, 1256, "Arabic"},              // ARABIC_CHARSET
        {186, 1257, "Baltic"},              // BALTIC_CHARSET
        {163, 1258, "Vietnamese"},          // VIETNAMESE_CHARSET
        {222, 874, "Thai"},                 // THAI_CHARSET
        {128, 932, "Japanese"},             // SHIFTJIS_CHARSET
        {134, 936, "Chinese (Simplified)"}, // GB2312_CHARSET
        {129, 949, "Korean"},               // HANGEUL_CHARSET
        {136, 950, "Chinese (Traditional)"}, // CHINESEBIG5_CHARSET
    };
    return languages;
}

// Character set 1 (DEFAULT_CHARSET) has no row and so gives 1252; CodePageCharset then turns 1252
// into 0, not back into 1.
int CharsetCodePage(int charset)
{
    for (const auto& l : DiscLanguages()) {
        if (l.charset == charset)
            return l.codePage;
    }
    return DefaultDiscCodePage;
}

bool CodePageCharset(int codePage, int& charset)
{
    for (const auto& l : DiscLanguages()) {
        if (l.codePage == codePage) {
            charset = l.charset;
            return true;
        }
    }
    // charset keeps the caller's value here, so it may be read only after a true result.
    return false;
}

std::string DiscLanguageCaption(const DiscLanguage& language)
{
    return std::string(language.language) + " (" + std::to_string(language.codePage) + ")";
}

} // namespace corvane
