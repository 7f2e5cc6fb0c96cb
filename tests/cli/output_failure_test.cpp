// A command whose standard output cannot take its text fails, as a full disk
// or /dev/full refuses it, instead of reporting success with cut output.
#include "cli/command.h"

#include "../core/test_support.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <streambuf>

using corvane::test::TempDir;
using corvane::test::writeFile;

namespace {

// Takes the first `room` bytes and refuses the rest, as a full disk does.
class FullBuffer : public std::streambuf {
public:
    explicit FullBuffer(size_t room) : room_(room) {}
    std::string taken;

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (taken.size() >= room_)
            return traits_type::eof();
        taken += traits_type::to_char_type(c);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        const auto fit = static_cast<std::streamsize>(std::min<size_t>(room_ - taken.size(), static_cast<size_t>(n)));
        taken.append(s, static_cast<size_t>(fit));
        return fit;
    }

private:
    size_t room_;
};

} // namespace

TEST(CliOutput, FailedStandardOutputFailsTheCommand)
{
    TempDir dir;
    const std::string catalogue = (dir / "c.cdc").string();
    writeFile(catalogue, "VS\r\n5.04/VS\r\nAC\r\n1/AC\r\nVS\r\n5.03/VS\r\nAT\r\nTitle/AT\r\nAC\r\n/AC\r\nACT\r\n/ACT\r\n"
                         "AP\r\n/AP\r\nACP\r\n/ACP\r\nIM\r\n1/IM\r\nAPP\r\n/APP\r\nAIP\r\n/AIP\r\nAIVA\r\n0/AIVA\r\n"
                         "AIVAN\r\n/AIVAN\r\nAIVAP\r\n/AIVAP\r\n");
    const std::string data = CORVANE_TEST_DATA;
    const std::vector<std::vector<std::string>> lines = {
        {"catalogue", "show", catalogue},
        {"form", "check", data + "/menu_form/unknown_parts.cfg"},
        {"version", data + "/exe/german64.exe"},
        {"--help"},
    };
    // No room at all (/dev/full), and room for part of the text (a disk
    // that fills up on the way).
    for (size_t room : {size_t(0), size_t(10)}) {
        for (const auto& line : lines) {
            SCOPED_TRACE(line[0] + " with room for " + std::to_string(room) + " bytes");
            // With room to spare the command succeeds: the case is sound.
            std::istringstream noInput;
            std::ostringstream whole, quiet;
            ASSERT_EQ(corvane::cli::runCommandLine(line, noInput, whole, quiet), 0) << quiet.str();
            ASSERT_GT(whole.str().size(), room);

            FullBuffer full(room);
            std::ostream out(&full);
            std::ostringstream err;
            EXPECT_EQ(corvane::cli::runCommandLine(line, noInput, out, err), 1);
            EXPECT_NE(err.str().find("corvane-cli: the output could not be written"), std::string::npos) << err.str();
        }
    }
}
