#pragma once
// A small HTTP/1.1 GET over plain sockets for the headless update check.
// Only http:// addresses; no redirects, no proxy.
#include <string>

namespace corvane::cli {

// Fetches the body of a 2xx answer. False with the reason otherwise.
bool HttpGet(const std::string& url, std::string& body, std::string& reason, int timeoutSeconds = 30);

} // namespace corvane::cli
