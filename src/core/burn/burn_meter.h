#pragma once
// How fast a stage of a burn goes and how long it has left, from the blocks
// done over time: the command line's progress line and the Burn window show
// the same figures.
#include <chrono>
#include <cstdio>
#include <string>

namespace corvane {

class BurnMeter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int BlockSize = 2048;

    // A new stage starts at position (its blocks so far) out of maximum.
    void Start(int position, int maximum, Clock::time_point now = Clock::now())
    {
        first_ = position_ = position;
        maximum_ = maximum;
        started_ = now;
    }
    void Update(int position, Clock::time_point now = Clock::now())
    {
        position_ = position;
        now_ = now;
    }
    int Position() const { return position_; }
    int Maximum() const { return maximum_; }
    double Megabytes() const { return position_ * double(BlockSize) / 1e6; }
    double TotalMegabytes() const { return maximum_ * double(BlockSize) / 1e6; }
    // Whether enough has been done to tell the speed (half a second of work).
    bool Measured() const { return Seconds() > 0.5 && position_ > first_; }
    // Megabytes (10^6 bytes) a second since the stage began.
    double Rate() const { return Measured() ? (position_ - first_) * double(BlockSize) / 1e6 / Seconds() : 0.0; }
    long SecondsLeft() const
    {
        return Measured() ? static_cast<long>((TotalMegabytes() - Megabytes()) / Rate() + 0.5) : -1;
    }
    // "12.3 of 650.0 MB" and, once measured, ", 4.5 MB/s, 2:21 left".
    std::string Text() const
    {
        char text[120];
        if (Measured()) {
            const long left = SecondsLeft();
            std::snprintf(text, sizeof text, "%.1f of %.1f MB, %.1f MB/s, %ld:%02ld left", Megabytes(),
                          TotalMegabytes(), Rate(), left / 60, left % 60);
        } else {
            std::snprintf(text, sizeof text, "%.1f of %.1f MB", Megabytes(), TotalMegabytes());
        }
        return text;
    }

private:
    double Seconds() const { return std::chrono::duration<double>(now_ - started_).count(); }

    int first_ = 0;
    int position_ = 0;
    int maximum_ = 0;
    Clock::time_point started_{};
    Clock::time_point now_{};
};

} // namespace corvane
