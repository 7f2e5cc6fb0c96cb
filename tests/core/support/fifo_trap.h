#pragma once
// A FIFO where a reader expects a file. A reader that waits on it would hang
// the suite; after a grace period the trap opens the writing end and closes
// it again, which releases such a reader, and Sprung() then says so.
#ifndef _WIN32
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::test {

class FifoTrap {
public:
    explicit FifoTrap(std::filesystem::path path) : path_(std::move(path))
    {
        made_ = ::mkfifo(path_.c_str(), 0600) == 0;
        guard_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            if (done_cv_.wait_for(lock, std::chrono::seconds(3), [this] { return done_; }))
                return;
            // Succeeds only while a reader has the FIFO open, waiting.
            int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                sprung_ = true;
                ::close(fd);
            }
        });
    }
    ~FifoTrap()
    {
        Sprung();
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    FifoTrap(const FifoTrap&) = delete;
    FifoTrap& operator=(const FifoTrap&) = delete;

    bool Made() const { return made_; }
    // Ends the trap; true when a reader had waited on the FIFO.
    bool Sprung()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        if (guard_.joinable())
            guard_.join();
        return sprung_;
    }

private:
    std::filesystem::path path_;
    bool made_ = false;
    bool done_ = false;
    bool sprung_ = false;
    std::mutex mutex_;
    std::condition_variable done_cv_;
    std::thread guard_;
};

} // namespace corvane::test
#endif
