#pragma once
#include <string>

namespace corvane {

// How long work in the core reports its progress. The authoring program shows
// it in a small progress window and lets pending window messages run; the
// command-line tool and tests may pass nothing.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    // Called between steps: lets the host repaint.
    virtual void ProcessMessages() {}
    // The work is over: the host closes its window.
    virtual void Close() {}
    // Asked between steps by work that can stop early (the host's Cancel
    // button); work that cannot stop never asks. May be called from the
    // thread that does the work, so an implementation reads an atomic flag.
    virtual bool Cancelled() const { return false; }
};

} // namespace corvane
