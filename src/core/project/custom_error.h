#pragma once
#include <string>

namespace corvane {

// The error collector of every loader and writer: one message text.
class CustomError {
public:
    // Sets the message to the text followed by CR LF, replacing the previous one.
    void SetError(const std::string& text) { message_ = text + "\r\n"; }
    const std::string& Text() const { return message_; }

private:
    std::string message_;
};

} // namespace corvane
