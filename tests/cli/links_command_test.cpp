// corvane-cli links and check-update, run in-process against a local server.
#include "cli/command.h"
#include "../core/support/temp_folder.h"

#include "core/update/app_config.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace corvane;

namespace {

// The exit code and captured text of one run, returned by value so that several runs can be held
// side by side in a test.
struct Result {
    int code;
    std::string out;
    std::string err;
};

// Calls the command line directly, with empty input and new output streams, so nothing carries
// over between runs.
Result run(const std::vector<std::string>& args)
{
    std::istringstream in;
    std::ostringstream out, err;
    int code = cli::runCommandLine(args, in, out, err);
    return {code, out.str(), err.str()};
}

// Answers every connection on 127.0.0.1 with the same canned HTTP answer.
class CannedServer {
public:
    // The port in the zeroed address is 0, which lets the system pick a free one; getsockname then
    // reads back the number that url() needs. Listening starts before the thread does, so a client
    // can connect as soon as the constructor returns, even if serve() has not reached accept yet.
    explicit CannedServer(std::string answer) : answer_(std::move(answer))
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 4);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters: the flag is set first, then the shutdown wakes an accept that is still
    // waiting, and the join comes last. Without the join, destroying a running std::thread would
    // end the whole test process.
    ~CannedServer()
    {
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::string lastRequest() const { return lastRequest_; }

private:
    void serve()
    {
        while (!stop_) {
            int c = accept(fd_, nullptr, nullptr);
            // A failed accept is the normal way out, since the destructor shuts the listening
            // socket down while this thread waits on it.
            if (c < 0)
                return;
            std::string request;
            char buf[1024];
            // A request may arrive in several pieces, so reading goes on until the blank line that
            // ends the headers. If the client closes early, the loop stops and the answer is still
            // attempted.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, static_cast<size_t>(n));
            }
            // Stored before the answer is sent, and replaced by the next connection, so a test
            // sees the latest request.
            lastRequest_ = request;
            // MSG_NOSIGNAL turns writing to a client that has already gone into an error return;
            // otherwise SIGPIPE could kill the test process.
            send(c, answer_.data(), answer_.size(), MSG_NOSIGNAL);
            // Closing is what ends a short answer: the CutShort case announces 500 bytes, sends
            // the 9 of <PROGRAM>, and the client then meets the end of the stream.
            close(c);
        }
    }
    std::string answer_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    // Started in the constructor body, after the members have been initialised, including
    // lastRequest_, which is declared below it.
    std::thread thread_;
    std::string lastRequest_;
};

// Builds a complete 200 answer whose Content-Length is counted from the body, so a failure seen
// with it comes from the content and not from the framing.
std::string ok(const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

// A scratch folder for one test, emptied when created and deleted when it goes out of scope,
// including when an ASSERT leaves the test early.
class Folder {
public:
    Folder()
    {
        path_ = std::filesystem::temp_directory_path() / corvane::test::TestFolderName("corvane_cli_links_", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    // Returns the full path so that the call can stand directly in an argument list.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        return (path_ / name).string();
    }
    // Writes an enciphered links file that holds just the update address. The check-update runs
    // pass no --key, so the file must be readable with what the command uses by default.
    std::string linksFor(const std::string& updateUrl) const
    {
        AppConfig c("kwr3tmubz", "pqm839w");
        std::string text;
        c.Encipher("[UPDATE FILE]\r\n" + updateUrl + "\r\n\r\n", text);
        return write("App.dll", text);
    }
    std::filesystem::path path_;
};

// The first block has the higher version, 9.0, but another product name. A lookup that went by
// version alone would pick it and miss the expected 5.0.4.
const char* const Document = "<PROGRAM><NAME>Other 5</NAME><VERSION>9.0</VERSION><LOCATION>http://x/o.exe</LOCATION>"
                             "<BETA>0</BETA></PROGRAM>\r\n"
                             "<PROGRAM><NAME>Corvane 5</NAME><VERSION>5.0.4</VERSION>"
                             "<LOCATION>http://x/files/setup.exe</LOCATION><BETA>0</BETA></PROGRAM>\r\n";

} // namespace

TEST(LinksCommand, PrintsEveryAddressAndReadsWhatEncodeWrote)
{
    Folder f;
    // The first address ends in a space that the expected output lacks, so the blank is trimmed
    // somewhere between encoding and printing.
    std::string plain = f.write("links.txt", "[HELP NEWS]\r\nhttp://n/ \r\n\r\n[HELP Homepage]\r\nhttp://h/\r\n\r\n");
    std::string dll = (f.path_ / "App.dll").string();
    auto enc = run({"links", "encode", plain, dll});
    ASSERT_EQ(enc.code, 0) << enc.err;
    auto r = run({"links", dll});
    ASSERT_EQ(r.code, 0) << r.err;
    // Addresses that the file does not contain are still printed, as empty strings, so the set of
    // names stays the same.
    EXPECT_EQ(r.out, "{\n  \"News\": \"http://n/\",\n  \"Software\": \"\",\n  \"Forums\": \"\",\n"
                     "  \"SupportOnLine\": \"\",\n  \"BetaSupportOnLine\": \"\",\n  \"Homepage\": \"http://h/\",\n"
                     "  \"UpdateFile\": \"\"\n}\n");
    // Another key cannot read it.
    auto other = run({"links", dll, "--key", "other1key"});
    // Just the absence of the address is checked; whether a wrong key makes the command fail is
    // left open.
    EXPECT_EQ(other.out.find("http://n/"), std::string::npos);
    // The unenciphered text file is accepted as well.
    EXPECT_EQ(run({"links", plain}).code, 0);
}

TEST(LinksCommand, LoadFailureExitsOneWithTheReason)
{
    Folder f;
    auto missing = run({"links", (f.path_ / "missing.dll").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, "Unable to open the Application Configuration file.\n");
    auto bad = run({"links", f.write("bad.dll", "not base 64!")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_FALSE(bad.err.empty());
    EXPECT_EQ(run({"links"}).code, 2);
    // Encoding needs both a source and a target, so one path is bad usage.
    EXPECT_EQ(run({"links", "encode", "x"}).code, 2);
}

TEST(CheckUpdate, ReportsTheMatchingBlock)
{
    CannedServer server(ok(Document));
    Folder f;
    auto r = run({"check-update", "--links", f.linksFor(server.url("/versions.txt")), "--product-name", "Corvane",
                  "--product-version", "5.0.3", "--build", "9", "--major", "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "{\n  \"Installed\": \"5.0.3\",\n  \"Available\": \"5.0.4\",\n"
                     "  \"Location\": \"http://x/files/setup.exe\",\n  \"AvailableBeta\": false,\n"
                     "  \"UpdateEnabled\": true\n}\n");
    // Searching backwards from position 0 can match just at the start, so this is a prefix test on
    // the request line.
    EXPECT_EQ(server.lastRequest().rfind("GET /versions.txt HTTP/1.1\r\n", 0), 0u);
}

TEST(CheckUpdate, BetaRunningGetsItsBuildAndChunkedAnswersAreRead)
{
    std::string body = Document;
    std::ostringstream chunked;
    // Chunk sizes are hexadecimal, and std::hex stays in force for the second size too; the first
    // is written as a. Ten bytes end just after <PROGRAM><, so the NAME tag is split and the block
    // can be read only if the chunks are joined first.
    chunked << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" << std::hex << 10 << "\r\n"
            << body.substr(0, 10) << "\r\n" << (body.size() - 10) << "\r\n" << body.substr(10) << "\r\n0\r\n\r\n";
    CannedServer server(chunked.str());
    Folder f;
    auto r = run({"check-update", "--links", f.linksFor(server.url("/v")), "--product-version", "5.1 Beta",
                  "--build", "7", "--major", "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    // A beta version is shown with its build number, while the plain 5.0.3 in the test above is
    // printed without its build 9.
    EXPECT_NE(r.out.find("\"Installed\": \"5.1 Beta Build 7\""), std::string::npos);
    // The update is offered although 5.0.4 is numerically lower than 5.1.
    EXPECT_NE(r.out.find("\"UpdateEnabled\": true"), std::string::npos);
}

TEST(CheckUpdate, NoMatchingBlockLeavesAvailableEmpty)
{
    CannedServer server(ok(Document));
    Folder f;
    // Both blocks are named with a 5, so major 6 finds nothing. That is an ordinary result with
    // exit code 0, not an error.
    auto r = run({"check-update", "--links", f.linksFor(server.url("/v")), "--major", "6"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"Available\": \"\""), std::string::npos);
    EXPECT_NE(r.out.find("\"UpdateEnabled\": false"), std::string::npos);
}

// The name becomes part of the test name, so GoogleTest needs it to be unique and made of letters,
// digits or underscores.
struct FailureCase {
    const char* name;
    std::string answer;
};

class CheckUpdateFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CheckUpdateFailure, ShowsTheCommunicationMessage)
{
    CannedServer server(GetParam().answer);
    Folder f;
    auto r = run({"check-update", "--links", f.linksFor(server.url("/v")), "--major", "5"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("There was an error with communicating with the Halvern Website.\r\n"
                         "If you are currently connected to the internet, you may want to try again later."),
              std::string::npos)
        << r.err;
    // Nothing may reach standard output on failure, not even the opening of the JSON text.
    EXPECT_EQ(r.out, "");
}

// The cases fail at different stages: the status code, a redirect that is not followed, the body
// length, the HTTP framing, and last a sound answer whose BETA value is not accepted. The user
// sees the same message for each.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckUpdateFailure,
    ::testing::Values(FailureCase{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"},
                      FailureCase{"Redirect", "HTTP/1.1 302 Found\r\nLocation: http://x/\r\nContent-Length: 0\r\n\r\n"},
                      FailureCase{"CutShort", "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n<PROGRAM>"},
                      FailureCase{"NotHttp", "hello"},
                      FailureCase{"BadBeta", ok("<PROGRAM><NAME>Corvane 5</NAME><BETA>yes</BETA></PROGRAM>")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckUpdate, UnreachableServerAndOtherSchemesAndLinksErrors)
{
    Folder f;
    // A port nobody listens on: bind and close to find one.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // From here on nothing listens on the port, while addr still holds its number for the address
    // built below.
    close(fd);
    auto refused = run({"check-update", "--links",
                        f.linksFor("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/v")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("There was an error with communicating"), std::string::npos);

    auto ftp = run({"check-update", "--links", f.linksFor("ftp://example.com/v")});
    EXPECT_EQ(ftp.code, 1);
    // An unsupported scheme gets its own message instead of the general one about communication.
    EXPECT_NE(ftp.err.find("Not an http:// or https:// address"), std::string::npos);

    auto links = run({"check-update", "--links", (f.path_ / "none.dll").string()});
    EXPECT_EQ(links.code, 1);
    EXPECT_EQ(links.err, "Unable to open the Application Configuration file.\n");
    EXPECT_EQ(run({"check-update", "--bogus", "1"}).code, 2);
}
