#include "Host.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gorble/JavaStandin.h>

#include <malloc.h>
#include <sqlite3.h>

#include "Base/AppDelegate.h"
#include "DataModel/DAO/DatabaseFile.h"
#include "ScriptTarget.h"
#include "StandinServer.h"
#include "Scene/DebugMenuScene.h"
#include "Utils/AppSettings.h"
#include "Utils/QVUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Types.h"
#include "engine/device/Device.h"
#include "engine/files/FileUtils.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/JvmHost.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/EditBox.h"

#if defined(__SANITIZE_ADDRESS__)
// the sanitizer runtime's count of the bytes the program holds (GCC ships no header for it)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fs = std::filesystem;

namespace host {

namespace {

// requestStop only sets this flag. run reads it before each tick, so the frame under way is
// completed and finish still runs.
std::atomic<bool> gStop{false};
constexpr double kMaxLag = 0.25;  // seconds behind real time before the loop stops catching up

// mkdtemp fills in the X's in place, which is why the name is copied into a writable buffer with
// its own terminator. A failure gives an empty string, which start catches for the writable
// folder.
std::string freshFolder(const char* what) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/gorble-host-" + what + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    return made ? std::string(made) : std::string();
}

// Works on the text of the path only, so the file need not exist and symbolic links stay as they
// are. On an error the path comes back unchanged.
std::string absolute(const std::string& path) {
    std::error_code ec;
    auto p = fs::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

}  // namespace

// Flushed line by line, so a reader at the other end of a pipe sees each line at once, and nothing
// is lost if the game crashes afterwards.
void say(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

void Host::requestStop() {
    gStop = true;
}

Host::Host(HostOptions options) : options_(std::move(options)) {}

// The server is stopped before the folders go, because its store may be one of them. Only folders
// made by start are in temporary_; those named in the options are kept.
Host::~Host() {
    if (server_) server_->stop();
    for (const auto& dir : temporary_) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
}

// Returns false as soon as a step fails, after a line that says why. run is meant to follow only a
// true result, since it relies on a launched game.
bool Host::start(const std::vector<ScriptCommand>& script) {
    script_ = script;
    if (!options_.language.empty())
        engine::Device::setCurrentLanguage(engine::Device::languageFromLocale(options_.language));
    // Noted before the option is filled in, because afterwards a made folder looks the same as a
    // given one and the message below tells them apart.
    const bool temporaryWritable = options_.writableDir.empty();
    if (temporaryWritable) {
        options_.writableDir = freshFolder("writable");
        temporary_.push_back(options_.writableDir);
    }
    if (options_.storeDir.empty() && options_.standIn) {
        options_.storeDir = freshFolder("store");
        temporary_.push_back(options_.storeDir);
    }
    if (options_.assetsDir.empty()) options_.assetsDir = GORBLE_HOST_ASSETS_DIR;
    std::error_code ec;
    fs::create_directories(options_.writableDir, ec);
    if (ec || options_.writableDir.empty()) {
        say("host: cannot make the writable folder " + options_.writableDir);
        return false;
    }
    options_.writableDir = absolute(options_.writableDir);
    if (!options_.logFile.empty()) {
        // The observer holds a share of the stream, so the file stays open after start returns,
        // for as long as the observer itself is kept.
        auto file = std::make_shared<std::ofstream>(options_.logFile, std::ios::app);
        if (!*file) {
            say("host: cannot write the log file " + options_.logFile);
            return false;
        }
        engine::Log::instance().setEchoToStderr(false);
        engine::Log::instance().setObserver([file](const engine::LogLine& line) {
            *file << line.tag << ": " << line.text << '\n';
            file->flush();
        });
    }
    say("host: writable " + options_.writableDir + (temporaryWritable ? " (temporary)" : ""));

    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(absolute(options_.assetsDir));
    files->setWritablePath(options_.writableDir + "/");

    if (options_.standIn) {
        options_.storeDir = absolute(options_.storeDir);
        standin::Options so;
        so.port = options_.port;
        so.storeDir = options_.storeDir;
        so.dataDir = options_.dataDir;
        server_ = std::make_unique<standin::Server>(so);
        if (server_->start() < 0) {
            say("host: the stand-in cannot start: " + server_->error());
            return false;
        }
        // Set before the game launches, so even its first requests can meet the failures asked
        // for.
        for (const auto& [route, mode] : options_.failures) server_->setFailure(route, mode);
        say("host: stand-in " + server_->baseUrl() + " (store " + options_.storeDir + ")");
        pointHostsAtStandin();
    }
    if (!startJava()) return false;
    return launchGame();
}

// Needs server_, because the address comes from it, and must run before launchGame, or the game
// could make its first requests to its usual hosts. One server answers for all the services, so
// object storage is told apart by its /s3/ path.
void Host::pointHostsAtStandin() {
    auto* s = AppSettings::getInstance();
    const std::string base = server_->baseUrl();
    s->setStorageHost(base);
    s->setStorageHostCn(base);
    s->setTimeHost(base);
    s->setDataMigrationHost(base);
    s->setS3Endpoint(base + "/s3/");
    s->setSpanletHost(base);
    s->setInfeedAdHost(base);
    s->setHouseAdHost(base);
}

bool Host::startJava() {
    engine::jni::JvmOptions o;
    o.appClassPath = {GORBLE_JAVA_STANDIN_JAR};
    // the activity's natives bind to this very library, the one the host runs on
    o.properties = {{GORBLE_JAVA_PROP_NATIVE_LIB, GORBLE_NATIVE_LIB_PATH}};
    std::string objects =
        options_.standIn ? options_.storeDir + "/objects" : options_.writableDir + "/objects";
    std::error_code ec;
    fs::create_directories(objects, ec);
    o.properties.emplace_back(GORBLE_JAVA_PROP_STORE_DIR, objects);
    // the sample leaderboard: other players on the events' boards
    const std::string board =
        (options_.dataDir.empty() ? std::string(GORBLE_SAMPLE_DATA_DIR) : options_.dataDir) +
        "/leaderboard.txt";
    // The board is optional: without the file the property is simply not passed and the VM starts
    // all the same.
    if (fs::is_regular_file(board, ec))
        o.properties.emplace_back(GORBLE_JAVA_PROP_LEADERBOARD, absolute(board));
    // The activity's Java side answers calls and posts callbacks: the client compiler is
    // enough for it, and nothing reads the VM's performance counters. Both cut the VM's start.
    o.options = {"-Xmx256m", "-XX:TieredStopAtLevel=1", "-XX:-UsePerfData"};
    if (!engine::jni::JvmHost::start(o)) {
        say("host: the Java VM cannot start: " + engine::jni::JvmHost::lastError());
        return false;
    }
    // A running VM does not yet mean that the activity could load the native library. Its Java
    // side keeps the error as text, and an empty text means it loaded.
    std::string loadError = engine::jni::JniHelper::callStaticStringMethod(
        GORBLE_JAVA_ACTIVITY_CLASS, "nativeLibraryError", "()Ljava/lang/String;");
    if (!loadError.empty()) {
        say("host: the activity cannot load " + std::string(GORBLE_NATIVE_LIB_PATH) + ": " + loadError);
        return false;
    }
    return true;
}

bool Host::launchGame() {
    // the engine's start hook, then the launch, as on a device
    engine::Application* app = gorble_app_init();
    if (!app || !app->launch()) {
        say("host: the game's launch failed");
        return false;
    }
    // Set only after a successful launch, so that finish does not send a game to the background
    // that never started.
    gameLaunched_ = true;
    return true;
}

// Called once before the loop and after every step, so the script's next look at the current
// screen includes what the last frame brought.
void Host::pollScreens() {
    for (const std::string& name : screens_.poll()) say("scene: " + name);
}

// Phase 0 is down, 1 is a move and any other value is up. Without a view nothing is sent and the
// remembered finger stays as it was.
void Host::touch(int phase, double x, double y) {
    auto* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    // The view's handlers take screen points. The members keep the point as it was given, so
    // Release can pass it through here again without converting it twice.
    engine::Vec2 p = view->convertToScreen(engine::Vec2(static_cast<float>(x), static_cast<float>(y)));
    fingerDown_ = phase != 2;
    fingerX_ = x;
    fingerY_ = y;
    switch (phase) {
        case 0:
            view->handleTouchBegan(0, p);
            break;
        case 1:
            view->handleTouchMoved(0, p);
            break;
        default:
            view->handleTouchEnded(0, p);
            break;
    }
}

void Host::tilt(double x) {
    // the game reads one axis: the sideways pull
    engine::jni::JniHelper::callStaticVoidMethod(GORBLE_JAVA_ACTIVITY_CLASS, "setAccelerometerValue", "(D)V",
                                                 x);
}

bool Host::screenshot(const std::string& file) {
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    engine::Image* image = engine::Image::create();
    // Holds the image through drawing and saving. The result is kept in ok first, so the matching
    // release is reached whether or not they succeed.
    image->retain();
    bool ok = engine::SoftwareRenderer::renderRunningScene(*image) && image->saveToFile(file);
    image->release();
    return ok;
}

void Host::background() {
    // The flag keeps the app from being sent to the background twice in a row, and foreground
    // checks the same flag the other way round. finish reads it too, so a game already in the
    // background is not sent there again.
    if (auto* app = engine::Application::getInstance(); app && !backgrounded_) app->enterBackground();
    backgrounded_ = true;
    say("host: background");
}

void Host::foreground() {
    if (auto* app = engine::Application::getInstance(); app && backgrounded_) app->enterForeground();
    backgrounded_ = false;
    say("host: foreground");
}

namespace {

// Counts the node itself and everything below it, so a node without children gives 1. It goes one
// call deeper for each level of the tree.
std::size_t countNodes(const engine::Node* node) {
    std::size_t n = 1;
    for (const engine::Node* child : node->getChildren()) n += countNodes(child);
    return n;
}

// Nodes of the running scene, the scene itself included; 0 without one.
std::size_t runningNodeCount() {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? countNodes(scene) : 0;
}

// The process's resident memory in kB, from /proc/self/statm; 0 when it cannot be read.
long residentKb() {
    // The first two fields are the total and the resident size in pages. With pages of 4096 bytes,
    // 25000 resident pages give 100000 kB.
    long pages = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    if (!(statm >> pages >> resident)) return 0;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The native heap in use in kB: what the program holds, without what the allocator keeps
// (AddressSanitizer's quarantine, freed pages not given back) and without the Java VM.
long heapKb() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    // Large blocks are mapped on their own outside the arenas, so hblkhd is added to the arena's
    // uordblks to get the whole.
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#endif
}

}  // namespace

// Plays a planned run of random input, a little on each tick. The first call makes the plan for
// c.a seconds from the seed in c.b, and later calls send what has fallen due. True means the run
// goes on and false that it is over, which is not a failure.
bool Host::monkey(const ScriptCommand& c, double gameTime) {
    using Kind = MonkeyEvent::Kind;
    const auto seed = static_cast<std::uint32_t>(c.b);
    char buf[160];
    if (monkeyStart_ < 0) {
        monkey_ = planMonkey(c.a, seed);
        monkeyNext_ = 0;
        monkeyStart_ = gameTime;
        monkeyReport_ = 0;
        monkeyNodesMax_ = 0;
        monkeyRssMax_ = 0;
        monkeyScreens_ = MonkeyScreens();
        // the screen the run begins on counts as entered then
        monkeyEntries_ = screens_.entries();
        if (!screens_.current().empty()) monkeyScreens_.enter(screens_.current(), residentKb(), heapKb());
        monkeyCounted_ = false;
        std::snprintf(buf, sizeof buf, "monkey: %.1f s, seed %u, %zu inputs", c.a, seed, monkey_.size());
        say(buf);
    }
    // Compares the number of entries and not the name, so coming back to a screen of the same name
    // is still a new visit.
    if (screens_.entries() != monkeyEntries_) {
        monkeyEntries_ = screens_.entries();
        monkeyScreens_.enter(screens_.current(), residentKb(), heapKb());
        monkeyCounted_ = false;
    }
    // a transition holds two screens: it counts for neither
    const bool alone =
        !dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene());
    if (!monkeyCounted_ && alone) {
        // at once, so a visit shorter than a second still has its count
        monkeyScreens_.sample(runningNodeCount());
        monkeyCounted_ = true;
    }
    const double elapsed = gameTime - monkeyStart_;
    // Sends everything due since the last tick, in order, so a long frame drops no input. The
    // small margin absorbs rounding: game time is a sum of frame intervals, and thirty times 1/30
    // need not come to exactly 1.
    for (; monkeyNext_ < monkey_.size() && monkey_[monkeyNext_].at <= elapsed + 1e-6; ++monkeyNext_) {
        const MonkeyEvent& e = monkey_[monkeyNext_];
        switch (e.kind) {
            case Kind::Down:
                monkeyTapX_ = e.x;
                monkeyTapY_ = e.y;
                if (e.pick >= 0) {
                    // a button of the scene as it is now; a random point when it has none
                    const std::vector<engine::Node*> targets = touchTargets();
                    if (!targets.empty()) {
                        const engine::Vec2 p = centreOf(targets[monkeyPick(e.pick, targets.size())]);
                        monkeyTapX_ = p.x;
                        monkeyTapY_ = p.y;
                    }
                }
                touch(0, monkeyTapX_, monkeyTapY_);
                break;
            case Kind::Move:
                touch(1, e.x, e.y);
                break;
            case Kind::Up:
                // A tap on a button lifts where it went down. Looking the button up again could
                // give another one, as the scene may have changed in between.
                if (e.pick >= 0)
                    touch(2, monkeyTapX_, monkeyTapY_);
                else
                    touch(2, e.x, e.y);
                break;
            case Kind::Tilt:
                tilt(e.x);
                break;
            case Kind::Background:
                background();
                break;
            case Kind::Foreground:
                foreground();
                break;
        }
    }
    const bool done = elapsed + 1e-6 >= c.a;
    // monkeyReport_ is the next game second to measure and starts at 0, so a run of 25 s prints at
    // 0, 10 and 20 and once more at its end.
    if (elapsed + 1e-6 >= monkeyReport_ || done) {
        // measured once a game second; reported every ten
        const std::size_t nodes = runningNodeCount();
        const long rss = residentKb();
        monkeyNodesMax_ = std::max(monkeyNodesMax_, nodes);
        monkeyRssMax_ = std::max(monkeyRssMax_, rss);
        if (alone) monkeyScreens_.sample(nodes);
        if (static_cast<long>(monkeyReport_) % 10 == 0 || done) {
            std::snprintf(buf, sizeof buf, "monkey: %.0f s, nodes %zu, rss %ld kB, heap %ld kB, screen %s",
                          elapsed, nodes, rss, heapKb(),
                          screens_.current().empty() ? "none" : screens_.current().c_str());
            say(buf);
        }
        monkeyReport_ += 1.0;
    }
    if (!done) return true;
    for (const std::string& line : monkeyScreens_.summary()) say(line);
    std::snprintf(buf, sizeof buf, "monkey: end, %zu inputs, nodes max %zu, rss max %ld kB", monkey_.size(),
                  monkeyNodesMax_, monkeyRssMax_);
    say(buf);
    // A negative start marks that no run is under way, so a second monkey line in the script plans
    // afresh.
    monkeyStart_ = -1;
    monkey_.clear();
    return false;
}

namespace {

// Serves only touchNode and expectNode, whose kinds are the ones named here plus expect-text. Any
// other kind would come out as expect-text, so a new caller needs its own case.
std::string verbOf(ScriptCommand::Kind kind) {
    switch (kind) {
        case ScriptCommand::Kind::Tap:
            return "tap";
        case ScriptCommand::Kind::Press:
            return "press";
        case ScriptCommand::Kind::Drag:
            return "drag";
        case ScriptCommand::Kind::ExpectNode:
            return "expect-node";
        default:
            return "expect-text";
    }
}

// Tells run which commands left over at an early end turn the exit code into a failure. Taps,
// waits and the like do not count.
bool isExpectation(ScriptCommand::Kind kind) {
    using Kind = ScriptCommand::Kind;
    return kind == Kind::ExpectScene || kind == Kind::ExpectLog || kind == Kind::ExpectNode ||
           kind == Kind::ExpectText;
}

// "@FILE": the first line of FILE (false when it cannot be read); any other text as it is.
bool resolveText(const std::string& text, std::string& out) {
    // A lone "@" names no file and is taken as plain text.
    if (text.size() < 2 || text[0] != '@') {
        out = text;
        return true;
    }
    std::ifstream in(text.substr(1));
    if (!in) return false;
    std::getline(in, out);
    return true;
}

std::string pointText(double x, double y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", x, y);
    return buf;
}

}  // namespace

// Returns false only when the script has failed. With true, waiting decides: set, runScript comes
// back to this same line on the next tick; clear, it moves on. saveText and expectNode keep the
// same contract.
bool Host::touchNode(const ScriptCommand& c, double gameTime, double wallTime, bool& waiting) {
    using Kind = ScriptCommand::Kind;
    const std::string what = verbOf(c.kind) + " " + c.node;
    waiting = false;
    // c.a and c.b are the offset from the node's centre and c.c the length in game seconds. With
    // an offset of 100 over 0.5 s, the finger is 50 along after 0.25 s. A length of 0 ends the
    // drag on the first tick after the touch.
    if (dragStart_ >= 0) {
        // a drag under way: one move a tick, then up at the end point
        double f = c.c > 0 ? (gameTime - dragStart_) / c.c : 1.0;
        if (f + 1e-6 < 1.0) {
            touch(1, dragFromX_ + c.a * f, dragFromY_ + c.b * f);
            waiting = true;
            return true;
        }
        // The last tick rarely falls exactly on the end, so a move to the end point comes before
        // the up. Listeners thus see the full distance.
        touch(1, dragFromX_ + c.a, dragFromY_ + c.b);
        touch(2, dragFromX_ + c.a, dragFromY_ + c.b);
        dragStart_ = -1;
        return true;
    }
    engine::Node* node = findTarget(c.node);
    // The node is looked up afresh on each try, so one that appears late is found, and the reason
    // given is the one that held when the time ran out.
    if (!node || !isShown(node) || !touchesArrive()) {
        const char* why = !node ? "no such node" : !isShown(node) ? "not shown" : "touches are off";
        return waitOrFail(c, what, why, wallTime, kDefaultExpectTimeout, waiting);
    }
    // The deadline is shared by all waiting commands. It must be cleared on success, or the next
    // one would inherit what is left of this one's time.
    expectUntil_ = -1;
    engine::Vec2 p = centreOf(node);
    say(what + " " + pointText(p.x, p.y));
    touch(0, p.x, p.y);
    // Press sends no up, so the finger stays down until a release or touch-up line lifts it.
    if (c.kind == Kind::Tap) touch(2, p.x, p.y);
    if (c.kind == Kind::Drag) {
        // the moves start at the next tick, so listeners see the finger down first
        dragStart_ = gameTime;
        dragFromX_ = p.x;
        dragFromY_ = p.y;
        waiting = true;
    }
    return true;
}

// The first call sets the deadline and later ones leave it alone: first called at 12.0 with a
// timeout of 5, it fails from 17.0 on. Real time is used because a fast run lets game time race
// ahead, while the server's replies still take real time.
bool Host::waitOrFail(const ScriptCommand& c, const std::string& what, const std::string& why,
                      double wallTime, double timeout, bool& waiting) {
    if (expectUntil_ < 0) expectUntil_ = wallTime + timeout;
    if (wallTime < expectUntil_) {
        waiting = true;
        return true;
    }
    return failLine(c, what, why);
}

// The result is always false, so a caller can return it directly and end the script. The line
// number printed is that of the command in the script.
bool Host::failLine(const ScriptCommand& c, const std::string& what, const std::string& why) {
    expectUntil_ = -1;
    say("script:" + std::to_string(c.line) + ": " + what + ": FAILED (" + why + ")");
    exitCode_ = kExitExpectationFailed;
    return false;
}

bool Host::saveText(const ScriptCommand& c, double wallTime, bool& waiting) {
    const std::string what = "save-text " + c.node + " " + c.text;
    waiting = false;
    engine::Node* node = findTarget(c.node);
    std::string shown;
    // An empty text counts as none here, so the command waits for the text to arrive instead of
    // saving a blank line.
    const bool hasText = node && textOf(node, shown) && !shown.empty();
    if (!node || !isShown(node) || !hasText)
        return waitOrFail(c, what,
                          !node            ? "no such node"
                          : !isShown(node) ? "not shown"
                                           : "the node shows no text",
                          wallTime, c.a, waiting);
    expectUntil_ = -1;
    std::error_code ec;
    const fs::path parent = fs::path(c.text).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::ofstream out(c.text, std::ios::trunc);
    out << shown << "\n";
    if (!out) return failLine(c, what, "cannot write the file");
    say(what);
    return true;
}

bool Host::expectNode(const ScriptCommand& c, double wallTime, bool& waiting) {
    const std::string what = verbOf(c.kind) + " " + c.node + (c.text.empty() ? "" : " " + c.text);
    waiting = false;
    std::string expected;
    // Not being able to read the file fails at once and is not waited for. Only a text beginning
    // with '@' can get here, so dropping the first character leaves the file name.
    if (!resolveText(c.text, expected)) return failLine(c, what, "cannot read " + c.text.substr(1));
    engine::Node* node = findTarget(c.node);
    std::string shown;
    bool hasText = node && textOf(node, shown);
    // expect-node is content with a node that is shown. expect-text also needs the whole text to
    // be equal, not just a part of it.
    bool ok = node && isShown(node) &&
              (c.kind == ScriptCommand::Kind::ExpectNode || (hasText && shown == expected));
    if (ok) {
        say(what + ": ok");
        expectUntil_ = -1;
        return true;
    }
    const std::string why = !node            ? "no such node"
                            : !isShown(node) ? "not shown"
                            : !hasText       ? "the node shows no text"
                                             : "the node shows \"" + shown + "\"";
    return waitOrFail(c, what, why, wallTime, c.a, waiting);
}

// Runs commands until one has to wait, so several may be done in a single tick. pc_ moves on only
// when a case breaks out of the switch; a return leaves it in place, and the same command is tried
// again. The result tells run whether to go on.
bool Host::runScript(double gameTime, double wallTime) {
    using Kind = ScriptCommand::Kind;
    while (pc_ < script_.size()) {
        const ScriptCommand& c = script_[pc_];
        const std::string where = "script:" + std::to_string(c.line) + ": ";
        switch (c.kind) {
            case Kind::Wait:
                // The end is fixed on the first visit, so a wait of 2 reached at game time 3 ends
                // at 5 however many ticks pass in between.
                if (waitUntil_ < 0) waitUntil_ = gameTime + c.a;
                if (gameTime + 1e-6 < waitUntil_) return true;
                waitUntil_ = -1;
                break;
            case Kind::ExpectScene:
                // The script goes on in the same tick in which the screen is right, so a generous
                // timeout costs nothing when the check succeeds.
                if (screens_.current() == c.text) {
                    say("expect-scene " + c.text + ": ok");
                    expectUntil_ = -1;
                    break;
                }
                if (expectUntil_ < 0) expectUntil_ = wallTime + c.a;
                if (wallTime < expectUntil_) return true;
                say(where + "expect-scene " + c.text + ": FAILED (the screen is " +
                    (screens_.current().empty() ? std::string("none") : screens_.current()) + ")");
                exitCode_ = kExitExpectationFailed;
                return false;
            case Kind::ExpectLog:
                if (engine::Log::instance().contains(c.text)) {
                    say("expect-log " + c.text + ": ok");
                    expectUntil_ = -1;
                    break;
                }
                if (expectUntil_ < 0) expectUntil_ = wallTime + c.a;
                if (wallTime < expectUntil_) return true;
                say(where + "expect-log " + c.text + ": FAILED");
                exitCode_ = kExitExpectationFailed;
                return false;
            case Kind::Tap:
            case Kind::Press:
            case Kind::Drag: {
                bool waiting = false;
                if (!touchNode(c, gameTime, wallTime, waiting)) return false;
                if (waiting) return true;
                break;
            }
            case Kind::ExpectNode:
            case Kind::ExpectText: {
                bool waiting = false;
                if (!expectNode(c, wallTime, waiting)) return false;
                if (waiting) return true;
                break;
            }
            case Kind::Type:
            case Kind::Return: {
                // waits, as the node lines do, for a box whose keyboard is open
                const std::string what = c.kind == Kind::Type ? "type" : "return";
                engine::ui::EditBox* box = editingBox();
                // waitOrFail either waits or fails here, so its true always means that the line is
                // tried again.
                if (!box) {
                    bool waiting = false;
                    if (!waitOrFail(c, what, "no edit box is being edited", wallTime, kDefaultExpectTimeout,
                                    waiting))
                        return false;
                    return true;
                }
                expectUntil_ = -1;
                if (c.kind == Kind::Return) {
                    box->pressReturn();
                    say(what);
                    break;
                }
                std::string text;
                if (!resolveText(c.text, text)) return failLine(c, what, "cannot read " + c.text.substr(1));
                box->typeText(text);
                // a text read from a file (a transfer code) is not printed
                say("type " + c.text);
                break;
            }
            case Kind::SaveText: {
                bool waiting = false;
                if (!saveText(c, wallTime, waiting)) return false;
                if (waiting) return true;
                break;
            }
            case Kind::Release:
                // Lifts the finger where it was last seen; with no finger down the line does
                // nothing.
                if (fingerDown_) touch(2, fingerX_, fingerY_);
                break;
            case Kind::TouchDown:
                touch(0, c.a, c.b);
                break;
            case Kind::TouchMove:
                touch(1, c.a, c.b);
                break;
            case Kind::TouchUp:
                touch(2, c.a, c.b);
                break;
            case Kind::Tilt:
                tilt(c.a);
                break;
            case Kind::Background:
                background();
                break;
            case Kind::Foreground:
                foreground();
                break;
            case Kind::Monkey:
                if (monkey(c, gameTime)) return true;
                break;
            case Kind::DebugMenu: {
                // nothing in the game opens it: the host stands in for a developer's entry
                engine::Scene* menu = DebugMenuScene::createScene();
                if (!menu) return failLine(c, "debug-menu", "the debug menu cannot be built");
                engine::log("[host] next screen: DebugMenuScene");
                engine::Director::getInstance()->replaceScene(menu);
                say("debug-menu");
                break;
            }
            case Kind::Chain:
            case Kind::Play: {
                bool waiting = false;
                if (!(c.kind == Kind::Chain ? chain(c, gameTime, wallTime, waiting)
                                            : play(c, gameTime, wallTime, waiting)))
                    return false;
                if (waiting) return true;
                break;
            }
            case Kind::Lobi: {
                // The Java side answers with an error text, and an empty one means success. There
                // is no waiting: an error ends the script at once.
                const std::string error = engine::jni::JniHelper::callStaticStringMethod(
                    GORBLE_JAVA_ACTIVITY_CLASS, "scriptBoard", "(Ljava/lang/String;)Ljava/lang/String;",
                    c.text);
                if (!error.empty()) {
                    say(where + "lobi " + c.text + ": FAILED (" + error + ")");
                    exitCode_ = kExitExpectationFailed;
                    return false;
                }
                say("lobi: " + c.text);
                break;
            }
            case Kind::Clock: {
                clockShift_ += static_cast<long>(c.a);
                // The clock function takes a copy of the number and not the Host, so it stays
                // valid after the Host is gone.
                const long shift = clockShift_;
                QVUtils::TimeUtil::setDeviceClock(
                    [shift] { return static_cast<long>(std::time(nullptr)) + shift; });
                if (server_) server_->setClockShift(shift);
                say("host: clock " + std::string(shift < 0 ? "" : "+") + std::to_string(shift) + " s");
                break;
            }
            case Kind::Screenshot:
                if (!screenshot(c.text)) {
                    say(where + "screenshot " + c.text + ": FAILED");
                    exitCode_ = kExitExpectationFailed;
                    return false;
                }
                say("screenshot: " + c.text);
                break;
        }
        ++pc_;
    }
    // With the script done, the run goes on only if a time limit is set to end it or if there was
    // no script at all. Without either it lasts until requestStop.
    return options_.seconds >= 0 || script_.empty();
}

// Each frame advances game time by the director's interval, however long it really took, so script
// times mean the same in a slow, a normal and a fast run.
int Host::run() {
    using Clock = std::chrono::steady_clock;
    auto* director = engine::Director::getInstance();
    const auto wallStart = Clock::now();
    auto next = wallStart;
    double gameTime = 0;
    // The launch may have entered a screen already, and the first script line must be able to see
    // it.
    pollScreens();
    while (!gStop) {
        double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
        if (!runScript(gameTime, wall)) break;
        // The limit is in game seconds and a negative value means none. It is tested after the
        // script's turn, so commands due at the very end still run.
        if (options_.seconds >= 0 && gameTime + 1e-6 >= options_.seconds) {
            if (pc_ < script_.size())
                say("host: the run ended before the script (line " + std::to_string(script_[pc_].line) + ")");
            break;
        }
        double interval = director->getAnimationInterval();
        if (interval <= 0) interval = 1.0 / 30.0;
        director->step(static_cast<float>(interval));
        gameTime += interval;
        pollScreens();
        if (options_.fast) continue;
        // The next wake-up is counted from the last planned one and not from now, so small delays
        // do not add up. When 0.1 s late, the loop skips sleeping until it has caught up; when 0.3
        // s late, it starts a new schedule.
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
        auto nowTime = Clock::now();
        if (nowTime - next > std::chrono::duration<double>(kMaxLag)) next = nowTime;  // fell behind: no burst
        std::this_thread::sleep_until(next);
    }
    // Skipped when a failure has been reported already or when a stop was requested. Only the
    // first open expectation is named, as one is enough to settle the exit code.
    if (pc_ < script_.size() && exitCode_ == kExitOk && !gStop) {
        // the script did not finish: an expectation it still held counts as failed
        for (std::size_t i = pc_; i < script_.size(); ++i)
            if (isExpectation(script_[i].kind)) {
                const ScriptCommand& open = script_[i];
                say("script:" + std::to_string(open.line) + ": expectation \"" +
                    (open.node.empty() ? open.text : open.node + (open.text.empty() ? "" : " " + open.text)) +
                    "\" not reached");
                exitCode_ = kExitExpectationFailed;
                break;
            }
    }
    finish();
    return exitCode_;
}

// The order matters: the game saves its state while Java and the server still run, Java is shut
// down next, then the server, and the database is read last, after that save.
void Host::finish() {
    // leave as a device does: the app goes to the background (which saves the player state)
    if (gameLaunched_ && !backgrounded_) {
        if (auto* app = engine::Application::getInstance()) app->enterBackground();
        backgrounded_ = true;
    }
    if (engine::jni::JvmHost::isRunning())
        engine::jni::JniHelper::callStaticBooleanMethod(GORBLE_JAVA_ACTIVITY_CLASS, "shutdown", "(J)Z",
                                                        2000L);
    if (server_) server_->stop();
    // The check runs and prints its verdict even after a failed script, but it does not replace an
    // exit code that already tells of a failure.
    if (options_.checkDatabase && !checkDatabase() && exitCode_ == kExitOk)
        exitCode_ = kExitExpectationFailed;
    say("host: end, exit code " + std::to_string(exitCode_));
}

bool Host::checkDatabase() {
    const std::string path = options_.writableDir + "/" + DatabaseFile::kFileName;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        say("host: database FAILED (no " + path + ")");
        return false;
    }
    sqlite3* db = nullptr;
    std::string verdict, tables;
    int rc = DatabaseFile::openKeyed(path, &db);
    // Gives the first column of the first row as text, with NULL as an empty string. A query
    // without rows ends in SQLITE_DONE and not SQLITE_OK, so the caller takes it as an error.
    // Finalizing is harmless when the prepare failed and left no statement.
    auto first = [&](const char* sql, std::string& out) {
        sqlite3_stmt* st = nullptr;
        int r = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        if (r == SQLITE_OK && (r = sqlite3_step(st)) == SQLITE_ROW) {
            // The pointer belongs to the statement, so the text is copied into out before the
            // statement is finalized.
            const unsigned char* t = sqlite3_column_text(st, 0);
            out = t ? reinterpret_cast<const char*>(t) : "";
            r = SQLITE_OK;
        }
        sqlite3_finalize(st);
        return r;
    };
    // the key is right when the schema reads; then every page and index is checked
    if (rc == SQLITE_OK) rc = first("SELECT count(*) FROM sqlite_master WHERE type = 'table'", tables);
    if (rc == SQLITE_OK) rc = first("PRAGMA integrity_check", verdict);
    // The message is made from the code alone, so it does not depend on the connection, which is
    // closed next whether or not opening it succeeded.
    const std::string error = rc == SQLITE_OK ? "" : sqlite3_errstr(rc);
    sqlite3_close(db);
    // Damage is reported as ordinary rows with a good result code, so the text must be compared
    // too. Only the first problem found is shown.
    if (rc != SQLITE_OK || verdict != "ok") {
        say("host: database FAILED (" + (rc != SQLITE_OK ? error : "integrity_check: " + verdict) + ")");
        return false;
    }
    say("host: database ok (opened with the key, " + tables + " tables, integrity_check ok)");
    return true;
}

}  // namespace host
