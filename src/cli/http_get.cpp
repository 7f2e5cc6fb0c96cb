/*
 * Fetches one document over a plain TCP connection and returns its body as a string. HttpGet runs
 * the steps in order: parseUrl splits the address, connectTo yields a connected socket, the
 * request goes out, and the answer is read until the server closes. Only then are status, headers
 * and body examined, with dechunk undoing the chunked coding. Once connected, HttpGet owns the
 * socket and closes it on success and failure alike.
 */
#include "http_get.h"

#include "util/text.h"

#include <netdb.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace corvane::cli {

namespace {

struct Url {
    std::string host;
    std::string port = "80";
    std::string path = "/";
};

bool parseUrl(const std::string& text, Url& url, std::string& reason)
{
    const std::string scheme = "http://";
    if (LowerCase(text.substr(0, scheme.size())) != scheme) {
        reason = text.empty() ? "No address for the version document." : "Only http:// addresses can be fetched: " + text;
        return false;
    }
    std::string rest = text.substr(scheme.size());
    size_t slash = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, slash);
    if (slash != std::string::npos)
        url.path = rest[slash] == '/' ? rest.substr(slash) : "/" + rest.substr(slash);
    size_t hash = url.path.find('#');
    if (hash != std::string::npos)
        url.path.resize(hash);
    // Tested before the port is split off: in "user:pw@host" the last colon would make "pw@host"
    // the port and give the wrong reason.
    if (authority.find('@') != std::string::npos) {
        reason = "Addresses with a user name are not supported: " + text;
        return false;
    }
    size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
        url.port = authority.substr(colon + 1);
        authority.resize(colon);
        if (url.port.empty() || url.port.find_first_not_of("0123456789") != std::string::npos) {
            reason = "Bad port in " + text;
            return false;
        }
    }
    url.host = authority;
    if (url.host.empty()) {
        reason = "No host in " + text;
        return false;
    }
    return true;
}

// Returns a connected socket that the caller must close, or -1. Addresses are tried in the order
// the resolver lists them, IPv6 and IPv4 alike.
int connectTo(const Url& url, int timeoutSeconds, std::string& reason)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(url.host.c_str(), url.port.c_str(), &hints, &found);
    if (rc != 0) {
        reason = "Cannot find " + url.host + ": " + gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd < 0)
            continue;
        // The limit applies to each blocking socket call, not to the exchange as a whole.
        timeval tv{timeoutSeconds, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            break;
        // errno is read before close, which may change it.
        reason = "Cannot connect to " + url.host + ": " + std::strerror(errno);
        close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    return fd;
}

// A chunk is a hexadecimal size line, that many bytes and a line end. In "4\r\nWiki\r\n0\r\n\r\n"
// the first size is 4 and pos moves to 3; "Wiki" is copied, pos becomes 3 + 4 + 2 = 9, and the
// size 0 found there ends the body.
bool dechunk(const std::string& in, std::string& out)
{
    out.clear();
    size_t pos = 0;
    for (;;) {
        size_t lineEnd = in.find("\r\n", pos);
        if (lineEnd == std::string::npos)
            return false;
        std::string sizeText = in.substr(pos, lineEnd - pos);
        size_t semicolon = sizeText.find(';');
        if (semicolon != std::string::npos)
            sizeText.resize(semicolon);
        sizeText = Trim(sizeText);
        // Eight hex digits reach FFFFFFFF at most, which an unsigned long holds, so stoul cannot
        // throw.
        if (sizeText.empty() || sizeText.size() > 8 || sizeText.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        size_t size = std::stoul(sizeText, nullptr, 16);
        pos = lineEnd + 2;
        if (size == 0)
            return true;
        if (in.size() - pos < size + 2)
            return false;
        out.append(in, pos, size);
        pos += size + 2;
    }
}

} // namespace

bool HttpGet(const std::string& address, std::string& body, std::string& reason, int timeoutSeconds)
{
    body.clear();
    Url url;
    if (!parseUrl(Trim(address), url, reason))
        return false;
    int fd = connectTo(url, timeoutSeconds, reason);
    if (fd < 0)
        return false;
    // HTTP/1.1 keeps connections open by default; without "Connection: close" the read loop below
    // could wait for an end that does not come.
    std::string request = "GET " + url.path + " HTTP/1.1\r\nHost: " + url.host +
                          (url.port == "80" ? "" : ":" + url.port) +
                          "\r\nAccept: */*\r\nUser-Agent: corvane-cli\r\nConnection: close\r\n\r\n";
    size_t sent = 0;
    while (sent < request.size()) {
        // send may take only part of the request, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE.
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            reason = std::string("Cannot send the request: ") + std::strerror(errno);
            close(fd);
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    char buffer[8192];
    for (;;) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            reason = std::string("Cannot read the answer: ") + std::strerror(errno);
            close(fd);
            return false;
        }
        answer.append(buffer, static_cast<size_t>(n));
    }
    close(fd);

    size_t headerEnd = answer.find("\r\n\r\n");
    if (headerEnd == std::string::npos || !StartsWith(answer, "HTTP/1.")) {
        reason = "The server's answer is not HTTP.";
        return false;
    }
    std::string status = answer.substr(0, answer.find("\r\n"));
    size_t space = status.find(' ');
    // In "HTTP/1.1 200 OK" the three characters after the first space give 200. A missing space or
    // number gives 0, which the range test refuses.
    int code = space == std::string::npos ? 0 : TryStrToInt(status.substr(space + 1, 3)).value_or(0);
    if (code < 200 || code > 299) {
        reason = "The server answered: " + (space == std::string::npos ? status : status.substr(space + 1));
        return false;
    }
    bool chunked = false;
    // Set by a Content-Length of 1 to 11 digits, which stoull can hold; empty means no usable
    // length, unlike a stated length of 0.
    std::optional<size_t> length;
    for (const auto& line : SplitLines(answer.substr(0, headerEnd))) {
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = LowerCase(Trim(line.substr(0, colon)));
        std::string value = Trim(line.substr(colon + 1));
        if (name == "transfer-encoding" && LowerCase(value).find("chunked") != std::string::npos)
            chunked = true;
        else if (name == "content-length" && !value.empty() && value.size() < 12 &&
                 value.find_first_not_of("0123456789") == std::string::npos)
            length = std::stoull(value);
    }
    std::string rest = answer.substr(headerEnd + 4);
    // Chunked coding outranks Content-Length, as HTTP requires. With neither, the body is what
    // came before the close.
    if (chunked) {
        if (!dechunk(rest, body)) {
            reason = "The server's answer was cut short.";
            return false;
        }
    } else if (length) {
        if (rest.size() < *length) {
            reason = "The server's answer was cut short.";
            return false;
        }
        body = rest.substr(0, *length);
    } else {
        body = rest;
    }
    return true;
}

} // namespace corvane::cli
