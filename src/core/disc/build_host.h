#pragma once
// What the build needs from whoever runs it: message boxes, the status
// window, the build dialog and the silent project save. The authoring program
// implements these with its windows, the command-line tool with its streams.
#include <filesystem>
#include <optional>
#include <string>

namespace corvane {

// The three kinds of box a build message is shown in.
enum class MessageKind { Notice, Error, Warning };

class BuildMessages {
public:
    virtual ~BuildMessages() = default;
    virtual void ShowMessage(MessageKind kind, const std::string& text) = 0;
};

// Told between the steps of long work. The authoring program runs the work
// on a worker thread, so nothing has to run its window messages here; a
// status window with Cancel answers Cancelled.
class MessagePump {
public:
    virtual ~MessagePump() = default;
    virtual void ProcessMessages() {}
    // Whether the work is to stop early (the status window's Cancel). May be
    // asked from the worker thread, so an implementation reads an atomic.
    virtual bool Cancelled() const { return false; }
};

// The status window: one line naming the current step.
class BuildStatus : public MessagePump {
public:
    virtual void SetStatus(const std::string& text) = 0;
};

// The removals of the cleaning steps. Only tests replace it, with a double
// that refuses to remove some entries (as a read-only or locked file does).
class BuildFileSystem {
public:
    virtual ~BuildFileSystem() = default;
    // Removes a file or a link itself (never what a link points to).
    virtual bool RemoveEntry(const std::filesystem::path& path);
    // Removes an empty folder.
    virtual bool RemoveFolder(const std::filesystem::path& path);
    static BuildFileSystem& Host();
};

// What the build dialog returns when closed with OK.
struct BuildOptions {
    bool CopyFileList = false;
};

class BuildHost : public BuildMessages, public MessagePump {
public:
    // The project save without its "saved to" announcement; false when the
    // project file or the catalogue could not be written.
    virtual bool SaveProject() = 0;
    // The build dialog; nullopt when it was cancelled.
    virtual std::optional<BuildOptions> AskBuildOptions() = 0;
    // Creates and shows the status window; it lives until CloseStatus.
    virtual BuildStatus& OpenStatus() = 0;
    virtual void CloseStatus() = 0;
    // The final report, a confirmation-kind box with a single OK button.
    virtual void ShowSummary(const std::string& text) = 0;
    // Called once the Build folder is complete, before the summary: signs
    // its programs when the build is to sign them. False, after the reason
    // was shown, fails the build.
    virtual bool SignPrograms(const std::string& buildFolder, BuildStatus& status)
    {
        (void)buildFolder;
        (void)status;
        return true;
    }
};

} // namespace corvane
