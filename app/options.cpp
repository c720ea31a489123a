/*
 * Turns argv into an Options value, starting from defaults: the two folders are worked out here,
 * the rest come from the struct. getopt_long splits the words and returns an id for each option;
 * the switch checks and stores the value, and the first bad one ends the parse with a one-line
 * message. Checks that involve two options, or a folder's final value, wait until the loop is
 * done. The parse uses getopt's global variables, so two calls must not overlap.
 */
#include "app/options.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace app {
namespace {

// An empty variable counts as unset. XDG_DATA_HOME=/d gives /d/talmorex-hall; with neither
// variable set the result is ./.local/share/talmorex-hall, relative to the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/talmorex-hall";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/talmorex-hall";
}

// The sample package, found from the executable's folder as installed (the build tree has the
// same layout).
std::string DefaultPackageDir() { return (ExecutableFolder() / HALL_PACKAGE_RELATIVE_DIR).lexically_normal().string(); }

// Numbered from 256, above any char value, so that an id cannot collide with the 'h', ':' or '?'
// that getopt_long returns through the same int.
enum OptionId {
    kPackage = 256,
    kData,
    kScripts,
    kFrames,
    kPlatform,
    kWindow,
    kAudio,
    kMicrophone,
    kSnapshot,
    kSnapshotFrame,
    kFixedStep,
    kClick,
    kFresh,
    kLogLevel,
    kQuiet,
    kKeepRunning,
    kDevConsole,
    kVersion,
    kHelp,
};

// The null flag column makes getopt_long return the id in the last one. The all-zero entry ends
// the table, both for getopt_long and for the name search in ParseOptions. A new option needs an
// id, an entry here, a case in the switch and its lines in Help.
const option kOptions[] = {
    {"package", required_argument, nullptr, kPackage},
    {"data", required_argument, nullptr, kData},
    {"scripts", required_argument, nullptr, kScripts},
    {"frames", required_argument, nullptr, kFrames},
    {"platform", required_argument, nullptr, kPlatform},
    {"window", no_argument, nullptr, kWindow},
    {"audio", no_argument, nullptr, kAudio},
    {"microphone", required_argument, nullptr, kMicrophone},
    {"snapshot", required_argument, nullptr, kSnapshot},
    {"snapshot-frame", required_argument, nullptr, kSnapshotFrame},
    {"fixed-step", required_argument, nullptr, kFixedStep},
    {"click", required_argument, nullptr, kClick},
    {"fresh", no_argument, nullptr, kFresh},
    {"log-level", required_argument, nullptr, kLogLevel},
    {"quiet", no_argument, nullptr, kQuiet},
    {"keep-running", no_argument, nullptr, kKeepRunning},
    {"dev-console", no_argument, nullptr, kDevConsole},
    {"version", no_argument, nullptr, kVersion},
    {"help", no_argument, nullptr, kHelp},
    {nullptr, 0, nullptr, 0},
};

// strtol leaves `end` at the first character it did not use, so "12x" fails; the test of *text
// refuses an empty value, where `end` would also sit on the terminator. `out` is written even when
// the answer is false.
bool WholeNumber(const char* text, long least, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return *text && *end == '\0' && out >= least;
}

}  // namespace

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    // The link names the running binary itself, so the answer does not depend on argv[0] or on
    // where the program was started. The working directory stands in when the link cannot be read.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

std::string Usage() { return "usage: talmorex-hall [OPTION]...  (--help lists them)"; }

std::string Help() {
    const std::string data = DefaultDataDir();
    const std::string package = DefaultPackageDir();
    return "usage: talmorex-hall [OPTION]...\n"
           "Boots a hall package and runs its scripts, headless unless --window is given.\n"
           "Options take their value as --opt=VALUE or --opt VALUE; -- ends the options.\n"
           "\n"
           "  --package=DIR         the read-only package folder (default: " +
           package +
           ")\n"
           "  --data=DIR            the writable data folder: outLog.txt, the released package,\n"
           "                        the key-value store (default: " +
           data +
           ")\n"
           "  --scripts=DIR         run the scripts unpacked from DIR; the package then needs no\n"
           "                        Assets.ini (default: the scripts of the package's archives)\n"
           "  --frames=N            stop after N frames (default: run until quit)\n"
           "  --platform=NAME       android, ios or linux: the platform the host behaves as\n"
           "                        (default: android)\n"
           "  --window              draw into a 1280x720 desktop window (default: headless)\n"
           "  --audio               play sound on the system's audio device and record from its\n"
           "                        microphones (default: sound is mixed and dropped, and the\n"
           "                        microphone is a generated tone)\n"
           "  --microphone=FILE.wav the microphone records FILE.wav in real time (default: the\n"
           "                        system's microphones with --audio, else a generated tone)\n"
           "  --snapshot=FILE.png   write the last frame as a PNG (default: none)\n"
           "  --snapshot-frame=N    write frame N instead and stop there unless --frames says more\n"
           "                        (default: the last frame)\n"
           "  --fixed-step=SECONDS  advance every clock by SECONDS per frame, above 0 and at most 1\n"
           "                        (default: the real clock, paced at the target frame rate)\n"
           "  --click=X,Y@N         press the left button at X,Y (pixels from the bottom-left) in\n"
           "                        frame N and release it in the next; repeatable (default: none)\n"
           "  --fresh               release the package into the data folder again, as the\n"
           "                        settings' debug mode does (default: only for a new package)\n"
           "  --log-level=LEVEL     error, warning or log: the least severe lines shown on stderr\n"
           "                        (default: log, every line); outLog.txt keeps every line\n"
           "  --quiet               no log lines on stderr (outLog.txt keeps every line)\n"
           "  --keep-running        a failed start script leaves the hall running, for work with\n"
           "                        the developer console (default: the run ends with exit code 1)\n"
           "  --dev-console         turn the developer console on in a build that does not carry\n"
           "                        it on (default: off; it can change servers and run any script)\n"
           "  --version             print the version and exit\n"
           "  --help                print this help and exit\n"
           "\n"
           "Exit codes: 0 done, 1 the hall could not boot or run, 2 a bad command line.\n";
}

ParseResult ParseOptions(int argc, char** argv) {
    ParseResult r;
    Options& o = r.options;
    o.packageDir = DefaultPackageDir();
    o.dataDir = DefaultDataDir();
    // Marks the shared result and returns a copy, so that a check can end the parse in one
    // statement. Options stored before the error stay in the copy; the outcome is what tells the
    // caller not to run with them.
    auto fail = [&r](std::string error) {
        r.outcome = ParseOutcome::Error;
        r.error = std::move(error);
        return r;
    };
    opterr = 0;  // the messages are ours
    optind = 0;  // a full rescan, also when called again
    for (;;) {
        // The index of the word getopt_long reads next, kept because the error messages quote that
        // word as typed. optind is still 0 before the first call, which stands for index 1.
        const int previous = optind ? optind : 1;
        // The + stops at the first word that is not an option instead of reordering argv, so
        // `previous` keeps its meaning. The : after it makes a missing value come back as ':' and
        // not as '?'.
        const int id = getopt_long(argc, argv, "+:h", kOptions, nullptr);
        if (id == -1) break;
        const std::string arg = previous < argc ? argv[previous] : "";
        const std::string v = optarg ? optarg : "";
        long n = 0;
        switch (id) {
            case kPackage: o.packageDir = v; break;
            case kData: o.dataDir = v; break;
            case kScripts: o.scriptsDir = v; break;
            case kFrames:
                // Zero is accepted: the host boots and loads the first scene, then steps no frame.
                if (!WholeNumber(v.c_str(), 0, n))
                    return fail("--frames needs a whole number of frames, got '" + v + "'");
                o.frames = n;
                break;
            case kPlatform:
                if (v != "android" && v != "ios" && v != "linux")
                    return fail("--platform must be android, ios or linux, got '" + v + "'");
                o.platform = v;
                break;
            case kWindow: o.window = true; break;
            case kAudio: o.audio = true; break;
            case kMicrophone: o.microphoneFile = v; break;
            case kSnapshot: o.snapshotPath = v; break;
            case kSnapshotFrame:
                if (!WholeNumber(v.c_str(), 1, n))
                    return fail("--snapshot-frame needs a frame number from 1, got '" + v + "'");
                o.snapshotFrame = n;
                break;
            case kFixedStep: {
                char* end = nullptr;
                const float step = std::strtof(v.c_str(), &end);
                // An empty value needs its own test, since strtof leaves `end` on the terminator
                // there too. The range is written as a negated condition so that NaN, which fails
                // both comparisons, is refused: "0.02" passes; "0", "1.5", "nan" and "0.02s" do
                // not.
                if (v.empty() || *end != '\0' || !(step > 0.0f && step <= 1.0f))
                    return fail("--fixed-step needs seconds per frame (above 0, at most 1), got '" + v + "'");
                o.fixedStep = step;
                break;
            }
            case kClick: {
                ScriptedClick c;
                int used = 0;
                // %n stores the number of characters read and does not count towards the 3. For
                // "10,20@5" `used` is 7, the full length; for "10,20@5z" it is also 7, but the
                // length is 8, so the value is refused.
                if (std::sscanf(v.c_str(), "%f,%f@%ld%n", &c.x, &c.y, &c.frame, &used) != 3 ||
                    used != static_cast<int>(v.size()) || c.frame < 1 || !(c.x >= 0) || !(c.y >= 0))
                    return fail("--click needs X,Y@FRAME (pixels from the bottom-left, frame from 1), got '" + v + "'");
                // Clicks add up, while for the other options with a value a later one replaces the
                // earlier.
                o.clicks.push_back(c);
                break;
            }
            case kFresh: o.fresh = true; break;
            case kLogLevel:
                if (v != "error" && v != "warning" && v != "log")
                    return fail("--log-level must be error, warning or log, got '" + v + "'");
                o.logLevel = v;
                break;
            case kQuiet: o.quiet = true; break;
            case kKeepRunning: o.keepRunning = true; break;
            case kDevConsole: o.devConsole = true; break;
            // Version and help return at once, so later words are not looked at; a bad value
            // before them still wins.
            case kVersion: r.outcome = ParseOutcome::Version; return r;
            case 'h':
            case kHelp: r.outcome = ParseOutcome::Help; return r;
            case ':': return fail(arg.substr(0, arg.find('=')) + " needs a value");
            default:
                // '?' stands both for an unknown name and for a value given to an option without
                // one. With --quiet=1 the part before '=' is found in the table and gets its own
                // message; --nope=1 is not found and is reported whole below.
                if (arg.find('=') != std::string::npos && arg.rfind("--", 0) == 0) {
                    const std::string name = arg.substr(0, arg.find('='));
                    for (const option* opt = kOptions; opt->name; ++opt) {
                        if (name == std::string("--") + opt->name) return fail(name + " takes no value");
                    }
                }
                return fail("unknown option '" + arg + "'");
        }
    }
    // The loop ends at the first plain word or after --, and whatever is left is refused.
    if (optind < argc) return fail("unexpected argument '" + std::string(argv[optind]) + "'");
    // Tested after the loop because the two options may come in either order.
    if (o.snapshotFrame && o.snapshotPath.empty()) return fail("--snapshot-frame needs --snapshot FILE.png");
    if (o.dataDir.empty()) return fail("--data needs a folder");
    if (o.packageDir.empty()) return fail("--package needs a folder");
    return r;
}

}  // namespace app
