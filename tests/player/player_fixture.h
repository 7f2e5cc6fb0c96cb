#pragma once
// A test fixture that runs a disc's "Menu.exe" under wine on a display of its
// own, reads what it did from its event log and drives it with the mouse and
// the keyboard from outside.
#include "disc_folder.h"
#include "player_log.h"
#include "wine_display.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::playertest {

class PlayerFixture : public ::testing::Test {
protected:
    // One X server for the test program; the reason when a tool is missing.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts disc/Menu.exe and waits for "ready" (the window and the control
    // lines are read then). False with a failure when it does not get there.
    bool Start(const fs::path& disc);
    // Starts it and waits until it ends (a disc it refuses); its log then.
    std::vector<PlayerEvent> RunUntilEnd(const fs::path& disc);

    // The control of that name from the log (a failure when there is none).
    std::optional<ControlGeometry> Control(const std::string& name) const;
    // A click at a point of the client area; at a control's centre; at a
    // point of a control (relative to its corner).
    void ClickClient(int x, int y);
    void ClickControl(const std::string& name);
    void ClickInControl(const std::string& name, int x, int y);
    // The pointer over a point of the client area (so that keys go to the window).
    void PointAt(int x, int y);
    // A drag with the left button from a point of the client area by (dx, dy).
    void DragClient(int x, int y, int dx, int dy);
    void Keys(const std::vector<std::string>& keys);

    // Waits for the next event of the kind after the last one waited for;
    // nullopt (and a failure) when none comes.
    std::optional<PlayerEvent> Next(const std::string& kind);
    // Clicks the control and waits for the "exit" line and the program's end.
    void ExitWith(const std::string& exitControl);
    // The events after `from` up to the end of the log.
    std::vector<PlayerEvent> EventsFrom(size_t from);

    // The lines the recording program wrote (first: its own path).
    std::vector<std::string> RecordLines();
    // Waits until the recording program has written a first line.
    std::vector<std::string> WaitForRecord();

    // A Windows path of the program's (C:\..., Z:\...) as a path here.
    fs::path HostPath(const std::string& windowsPath) const;

    // The copy of the recording program at disc/relative ("Programs\a.exe").
    static void PutProgram(const fs::path& disc, const std::string& relative);

    ScratchFolder scratch_{"corvane-player"};
    // More environment for the player and the programs it starts.
    std::map<std::string, std::string> extraEnv_;
    fs::path logFile_, recordFile_;
    std::unique_ptr<LogWatcher> log_;
    ChildProcess program_;
    ClientArea client_;
    std::vector<ControlGeometry> controls_;
    size_t cursor_ = 0; // events before this were consumed by Next

    static std::string skipReason_;
    static std::string displayError_;
    static std::unique_ptr<VirtualDisplay> display_;
    static PlayerBuild build_;
};

} // namespace corvane::playertest
