/*
 * Runs the player under wine on a virtual X display, drives it with pointer and keys, and follows
 * it through the log it writes. The suite's setup decides once whether tests can run and starts
 * the shared display; SetUp turns that decision into a skip or a failure for each test. Start
 * reads the log up to its "ready" line and keeps the geometry found there, which the clicking
 * methods depend on. After that, Next moves a cursor forward through the log, so events are
 * awaited in the order they are written.
 */
#include "player_fixture.h"

#include <chrono>
#include <thread>

namespace corvane::playertest {

using namespace std::chrono_literals;

// These are shared by the tests of a suite. An empty skipReason_ with a null display_ means that
// the display failed to start, and displayError_ then says why.
std::string PlayerFixture::skipReason_;
std::string PlayerFixture::displayError_;
std::unique_ptr<VirtualDisplay> PlayerFixture::display_;
PlayerBuild PlayerFixture::build_;

namespace {
// Generous: the first start in a fresh prefix and a loaded machine are slow;
// a wait ends as soon as its line is there.
constexpr auto StartLimit = 90s;
constexpr auto EventLimit = 30s;
} // namespace

void PlayerFixture::SetUpTestSuite()
{
    // The statics outlive a suite, so a reason left by an earlier one in the same process must go
    // first.
    skipReason_.clear();
    build_ = TheBuild();
    for (const char* tool : {"wine", "wineserver", "Xvfb", "xdotool", "import"})
        if (FindOnPath(tool).empty()) {
            skipReason_ = std::string(tool) + " is not installed (bash tools/install-deps.sh)";
            return;
        }
    // A machine that runs only one architecture skips the other's tests with
    // the reason; player.wine_prefix fails when it runs neither.
    skipReason_ = ArchitectureCannotRun(build_);
    if (!skipReason_.empty())
        return;
    // Xvfb is there but does not run: that is a fault, not a skip.
    display_ = std::make_unique<VirtualDisplay>();
    // Dropping the display is the signal: SetUp fails on a null display_ and prints displayError_.
    if (!display_->Start(displayError_))
        display_.reset();
}

void PlayerFixture::TearDownTestSuite()
{
    display_.reset();
}

void PlayerFixture::SetUp()
{
    // The skip has to come first, because display_ is also null when the suite was skipped and the
    // next check would report a failure.
    if (!skipReason_.empty())
        GTEST_SKIP() << skipReason_;
    ASSERT_TRUE(display_) << "no X display: " << displayError_;
    ASSERT_TRUE(fs::exists(build_.Menu())) << build_.Menu();
    ASSERT_TRUE(fs::exists(build_.Record())) << build_.Record();
    ASSERT_TRUE(fs::exists(build_.winePrefix / "system.reg")) << "the wine prefix is made by the test player.wine_prefix";
    logFile_ = scratch_.Path() / "player.log";
    recordFile_ = scratch_.Path() / "record.txt";
}

void PlayerFixture::TearDown()
{
    program_.Stop();
    // TearDown also runs after a skipped or failed SetUp, when log_ is still null.
    if (HasFailure() && log_)
        std::printf("---- player log ----\n%s---- end ----\n", log_->Text().c_str());
}

bool PlayerFixture::Start(const fs::path& disc)
{
    std::error_code ec;
    // A log left by an earlier start would offer its old "ready" line to the wait below.
    fs::remove(logFile_, ec);
    log_ = std::make_unique<LogWatcher>(logFile_);
    cursor_ = 0;
    auto env = WineEnvironment(build_.winePrefix, display_->Name());
    for (const auto& [name, value] : extraEnv_)
        env[name] = value;
    // Set after the extra variables, so these two paths win over an entry of the same name in
    // extraEnv_.
    env["CORVANE_PLAYER_LOG"] = WinePath(logFile_);
    env["CORVANE_RECORD_FILE"] = WinePath(recordFile_);
    const std::string wine = FindOnPath("wine");
    if (!program_.Start({wine, (disc / "Menu.exe").string()}, env, -1, scratch_.Path() / "wine-output.txt")) {
        ADD_FAILURE() << "wine did not start";
        return false;
    }
    const auto ready = log_->WaitForKind("ready", 0, StartLimit, [this] { return program_.Running(); });
    if (!ready) {
        ADD_FAILURE() << "no ready line; log:\n" << log_->Text() << "wine said:\n"
                      << ReadWholeFile(scratch_.Path() / "wine-output.txt");
        return false;
    }
    controls_.clear();
    bool window = false;
    const auto& events = log_->Read();
    for (size_t i = 0; i < *ready; ++i) {
        if (const auto c = ControlOf(events[i]))
            controls_.push_back(*c);
        else if (const auto a = ClientAreaOf(events[i])) {
            client_ = *a;
            window = true;
        }
    }
    cursor_ = *ready + 1;
    // Without a client area the clicks would have no origin, so the start counts as failed.
    if (!window)
        ADD_FAILURE() << "no window line before ready";
    return window;
}

// For a player that ends by itself: there is no wait for "ready", and controls_, client_ and
// cursor_ stay as they were. After a timeout the lines logged so far are still returned.
std::vector<PlayerEvent> PlayerFixture::RunUntilEnd(const fs::path& disc)
{
    std::error_code ec;
    fs::remove(logFile_, ec);
    log_ = std::make_unique<LogWatcher>(logFile_);
    auto env = WineEnvironment(build_.winePrefix, display_->Name());
    for (const auto& [name, value] : extraEnv_)
        env[name] = value;
    env["CORVANE_PLAYER_LOG"] = WinePath(logFile_);
    const std::string wine = FindOnPath("wine");
    if (!program_.Start({wine, (disc / "Menu.exe").string()}, env, -1, scratch_.Path() / "wine-output.txt")) {
        ADD_FAILURE() << "wine did not start";
        return {};
    }
    if (!program_.Wait(StartLimit))
        ADD_FAILURE() << "the player did not end; log:\n" << log_->Text();
    return log_->Read();
}

std::optional<ControlGeometry> PlayerFixture::Control(const std::string& name) const
{
    for (const ControlGeometry& c : controls_)
        if (c.name == name)
            return c;
    ADD_FAILURE() << "no control line for " << name;
    return std::nullopt;
}

void PlayerFixture::ClickClient(int x, int y)
{
    // Callers give client coordinates, while the pointer works on the screen. With the client area
    // at 100, 80 the point 20, 15 is clicked at 120, 95.
    EXPECT_TRUE(ClickAt(display_->Name(), client_.left + x, client_.top + y)) << "xdotool click";
}

void PlayerFixture::DragClient(int x, int y, int dx, int dy)
{
    EXPECT_TRUE(DragFrom(display_->Name(), client_.left + x, client_.top + y, dx, dy)) << "xdotool drag";
}

void PlayerFixture::ClickControl(const std::string& name)
{
    // The middle is clicked: left 10 and width 90 give x = 55. An unknown name has already added a
    // failure in Control, and nothing is clicked.
    if (const auto c = Control(name))
        ClickClient(c->left + c->width / 2, c->top + c->height / 2);
}

void PlayerFixture::ClickInControl(const std::string& name, int x, int y)
{
    if (const auto c = Control(name))
        ClickClient(c->left + x, c->top + y);
}

void PlayerFixture::PointAt(int x, int y)
{
    EXPECT_TRUE(MovePointer(display_->Name(), client_.left + x, client_.top + y)) << "xdotool mousemove";
}

void PlayerFixture::Keys(const std::vector<std::string>& keys)
{
    EXPECT_TRUE(PressKeys(display_->Name(), keys)) << "xdotool key";
}

std::optional<PlayerEvent> PlayerFixture::Next(const std::string& kind)
{
    const auto i = log_->WaitForKind(kind, cursor_, EventLimit, [this] { return program_.Running(); });
    if (!i) {
        ADD_FAILURE() << "no " << kind << " line after line " << cursor_;
        return std::nullopt;
    }
    // Lines of other kinds that were passed over cannot be found by a later call. From cursor 5 a
    // match at 8 moves it to 9; after a miss it stays at 5.
    cursor_ = *i + 1;
    return log_->Read()[*i];
}

void PlayerFixture::ExitWith(const std::string& exitControl)
{
    ClickControl(exitControl);
    // The log line and the end of the process are awaited separately, each with its own limit.
    Next("exit");
    EXPECT_TRUE(program_.Wait(EventLimit)) << "the player did not end after exit";
}

std::vector<PlayerEvent> PlayerFixture::EventsFrom(size_t from)
{
    const auto& events = log_->Read();
    // Gives a copy of what is logged so far without moving the cursor. A start beyond the end
    // gives an empty list rather than an invalid range.
    return from < events.size() ? std::vector<PlayerEvent>(events.begin() + long(from), events.end())
                                : std::vector<PlayerEvent>();
}

std::vector<std::string> PlayerFixture::RecordLines()
{
    std::vector<std::string> lines;
    const std::string text = ReadWholeFile(recordFile_);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without its newline may still be being written, so it is left out: "a\r\nb"
        // gives only "a".
        if (end == std::string::npos)
            break;
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> PlayerFixture::WaitForRecord()
{
    const auto end = std::chrono::steady_clock::now() + EventLimit;
    while (std::chrono::steady_clock::now() < end) {
        // Returns at the first complete line, so lines the program writes later may not be in the
        // result.
        std::vector<std::string> lines = RecordLines();
        if (!lines.empty())
            return lines;
        std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << "the recording program did not run";
    return {};
}

fs::path PlayerFixture::HostPath(const std::string& windowsPath) const
{
    // A path without a drive letter comes back unchanged, backslashes included.
    if (windowsPath.size() < 3 || windowsPath[1] != ':')
        return fs::path(windowsPath);
    // Drops the drive, colon and separator: "C:\Temp\a.txt" leaves "Temp\a.txt", which then
    // becomes "Temp/a.txt".
    std::string rest = windowsPath.substr(3);
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    // The links have lower-case names, such as "c:". Only the link is resolved, so the file itself
    // need not exist yet, but an unknown drive makes canonical throw.
    const char drive = char(std::tolower((unsigned char)windowsPath[0]));
    // The prefix's drive links lead to its drive_c and to the root.
    return fs::canonical(build_.winePrefix / "dosdevices" / (std::string(1, drive) + ":")) / rest;
}

void PlayerFixture::PutProgram(const fs::path& disc, const std::string& relative)
{
    std::string rel = relative;
    for (char& c : rel)
        if (c == '\\')
            c = '/';
    const fs::path target = disc / rel;
    // Unlike the copies that report a reason, these calls throw on failure, which ends the test.
    fs::create_directories(target.parent_path());
    fs::copy_file(TheBuild().Record(), target, fs::copy_options::overwrite_existing);
}

} // namespace corvane::playertest
