#pragma once
#include <string>

namespace corvane {

// How long work in the core reports its progress. The authoring program runs
// the work on a worker thread and hands every change to its progress window
// on the user-interface thread (no window messages are run from inside the
// work); the command-line tool and tests may pass nothing.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetRange(int minimum, int maximum) = 0;
    virtual void SetPosition(int position) = 0;
    // Called between steps. A host that runs the work on its own thread
    // needs nothing here; one that does not may repaint.
    virtual void ProcessMessages() {}
    // The work is over: the host closes its window.
    virtual void Close() {}
    // Asked between steps by work that can stop early (the host's Cancel
    // button); work that cannot stop never asks. May be called from the
    // thread that does the work, so an implementation reads an atomic flag.
    virtual bool Cancelled() const { return false; }
};

} // namespace corvane
