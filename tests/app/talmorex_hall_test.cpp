// Runs the built executable headless against a temporary data folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the hall executable as a child process and judges it from outside: by exit code, printed
// output, log file and pictures. RunHall starts it through the shell and returns a RunResult. The
// TalmorexHall fixture lays out a folder with an empty package and a do-nothing start script, and
// Args turns that folder into a command line. Tests change the script, scene or options, run the
// hall, then read what it left under the data folder. Exit code 0 stands for a finished run, 1 for
// a hall that failed to boot, start or write its snapshot, and 2 for a rejected command line.
struct RunResult {
    // Stays -1 when the process could not be started or was ended by a signal, so it cannot be
    // mistaken for the codes 0, 1 and 2 that the tests expect.
    int exitCode = -1;
    std::string output;
};

// The shell parses the command, so `executable` may carry VAR=value assignments before the path;
// the tests use this to set the environment of a single run. Arguments are joined without quoting,
// so paths must hold no spaces or shell characters.
RunResult RunHall(const std::string& args, const std::string& executable = HALL_EXECUTABLE) {
    // popen's pipe carries standard output alone; the redirect adds standard error, where the
    // hall's messages would otherwise be missed.
    std::string cmd = executable + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // pclose waits for the child and gives a wait status, not an exit code, hence the macros. The
    // pipe has been read to its end by now, so the child cannot be stuck writing to a full one.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Binary mode keeps CR LF and PNG bytes as they are on disk. A file that cannot be opened reads as
// an empty string, the same as an empty file.
std::string Get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class TalmorexHall : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        // Removing the folder first clears leftovers of an earlier process that had the same id.
        dir_ = fs::temp_directory_path() / ("hall_e2e_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "package");
        // A package without a manifest boots only with unpacked scripts: these do nothing.
        fs::create_directories(dir_ / "scripts");
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the script before the executable is started.
        std::ofstream(dir_ / "scripts" / "Main.lua")
            << "local Main = {}\nfunction Main.GameInit() end\nfunction Main.GameStart() end\nreturn Main\n";
    }
    void TearDown() override { fs::remove_all(dir_); }
    // An empty `scripts` selects the fixture's own folder; the script surface test passes one from
    // the source tree instead.
    std::string Args(int frames, const std::string& scripts = "") const {
        return "--data " + (dir_ / "data").string() + " --package " + (dir_ / "package").string() + " --frames " +
               std::to_string(frames) + " --scripts " + (scripts.empty() ? (dir_ / "scripts").string() : scripts);
    }
    void WriteMain(const std::string& text) const { std::ofstream(dir_ / "scripts" / "Main.lua") << text; }
    fs::path dir_;
};

TEST_F(TalmorexHall, BootsHeadlessAndWritesTheLogFile) {
    auto started = std::chrono::steady_clock::now();
    RunResult r = RunHall(Args(6));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Six frames paced at 30 per second: five frame periods at least, and no stall.
    EXPECT_GE(seconds, 5 / 30.0);
    // The measured time covers the whole process, start-up included, so this bound is far above
    // the 0.2 s that six frames take.
    EXPECT_LT(seconds, 5.0);

    std::string log = Get(dir_ / "data" / "outLog.txt");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(log, m, std::regex(R"(^\d{1,4}\|\S+ \S+ [AP]M\r\n)"))) << log;
    // Cuts the header off by its matched length, which relies on the match starting at the first
    // byte of the log.
    std::string rest = log.substr(static_cast<std::size_t>(m.length(0)));
    EXPECT_NE(rest.find("\r\n"), std::string::npos) << log;
    // The start-up went past the bridge to the archive loader: a package without a manifest
    // still boots when the scripts come from a folder.
    EXPECT_NE(rest.find("Hall manifest missing"), std::string::npos) << log;
    // Every message ends in CR LF (a message may hold line breaks of its own, like a traceback).
    EXPECT_EQ(std::regex_replace(rest, std::regex("[^\r]*\r\n"), ""), "") << log;
}

TEST_F(TalmorexHall, ASecondStartReplacesTheLogFileAndKeepsThePreviousRun) {
    ASSERT_EQ(RunHall(Args(1)).exitCode, 0);
    // This marker identifies the first run's file: after the second start it must be gone from
    // outLog.txt and present in outLog.1.txt.
    std::ofstream(dir_ / "data" / "outLog.txt", std::ios::app) << "last line of an earlier run\r\n";
    ASSERT_EQ(RunHall(Args(1)).exitCode, 0);
    EXPECT_EQ(Get(dir_ / "data" / "outLog.txt").find("last line"), std::string::npos);
    EXPECT_NE(Get(dir_ / "data" / "outLog.1.txt").find("last line of an earlier run\r\n"), std::string::npos);
}

TEST_F(TalmorexHall, BootsAsEveryPlatform) {
    for (const char* platform : {"android", "ios", "linux"}) {
        // Without this, the log left by the previous platform would satisfy the existence check
        // below.
        fs::remove_all(dir_ / "data");
        RunResult r = RunHall(Args(2) + " --platform " + platform);
        EXPECT_EQ(r.exitCode, 0) << platform << ": " << r.output;
        EXPECT_TRUE(fs::exists(dir_ / "data" / "outLog.txt")) << platform;
    }
}

TEST_F(TalmorexHall, BadCommandLineIsAClearError) {
    struct Case {
        const char* args;
        const char* says;
    };
    // Covers bad values, a missing value, a value given to a plain switch, and options that need
    // another one. Frame 0 is refused for both --snapshot-frame and --click, and "5x" shows that
    // trailing text is not ignored. After a bare "--" even "--frames" counts as a positional
    // argument.
    const Case cases[] = {
        {"--frames abc", "--frames"},
        {"--platform windows", "--platform"},
        {"--bogus", "unknown option"},
        {"--data", "needs a value"},
        {"--snapshot-frame 0 --snapshot a.png", "--snapshot-frame"},
        {"--snapshot-frame 3", "needs --snapshot"},
        {"--fixed-step fast", "--fixed-step"},
        {"--fixed-step 0", "--fixed-step"},
        {"--click 640,300", "--click needs X,Y@FRAME"},
        {"--click 640,300@0", "--click needs X,Y@FRAME"},
        {"--click 640,300@5x", "--click needs X,Y@FRAME"},
        {"--frames=abc", "--frames needs a whole number"},
        {"--window=yes", "--window takes no value"},
        {"--log-level loud", "--log-level must be error, warning or log"},
        {"lobby", "unexpected argument 'lobby'"},
        {"-- --frames 3", "unexpected argument '--frames'"},
    };
    for (const auto& c : cases) {
        // The fixture's folders are not passed: the command line has to be rejected on its own,
        // before a package is asked for.
        RunResult r = RunHall(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
    }
}

TEST_F(TalmorexHall, HelpListsEveryOptionWithItsDefaultAndVersionAnswers) {
    RunResult r = RunHall("--help");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* option :
         {"--package=DIR", "--data=DIR", "--scripts=DIR", "--frames=N", "--platform=NAME", "--window", "--audio",
          "--microphone=FILE.wav", "--snapshot=FILE.png", "--snapshot-frame=N", "--fixed-step=SECONDS", "--click=X,Y@N",
          "--fresh", "--log-level=LEVEL", "--quiet", "--keep-running", "--version", "--help"}) {
        // The two leading spaces tie the match to an indented option row, so a mention inside
        // another option's description does not count.
        EXPECT_NE(r.output.find("  " + std::string(option)), std::string::npos) << option << "\n" << r.output;
    }
    // The data folder as resolved here.
    RunResult withData = RunHall("--help", "XDG_DATA_HOME=/srv/halls " + std::string(HALL_EXECUTABLE));
    // The default is computed from the environment of that run: XDG_DATA_HOME with "talmorex-hall"
    // appended.
    EXPECT_NE(withData.output.find("(default: /srv/halls/talmorex-hall)"), std::string::npos) << withData.output;

    r = RunHall("--version");
    EXPECT_EQ(r.exitCode, 0);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(r.output.rfind("talmorex-hall ", 0), 0u) << r.output;
}

TEST_F(TalmorexHall, StderrShowsTheLinesAskedForAndTheLogFileKeepsThemAll) {
    WriteMain(
        "local Main = {}\nfunction Main.GameInit() print('a plain line') end\n"
        "function Main.GameStart() Engine.Debug.LogWarning('a warning line') end\nreturn Main\n");
    // Uses the --name=value spelling where Args separates name and value by a space, so both forms
    // get exercised.
    const std::string args = "--data=" + (dir_ / "data").string() + " --package=" + (dir_ / "package").string() +
                             " --scripts=" + (dir_ / "scripts").string() + " --frames=5";
    struct Case {
        const char* options;
        bool plain, warning;
    };
    // The flags tell whether the print and the warning should reach the terminal. By default both
    // do, the warning level drops the print, and the last two cases drop both.
    const Case cases[] = {{"", true, true},
                          {" --log-level=warning", false, true},
                          {" --log-level error", false, false},
                          {" --quiet", false, false}};
    for (const auto& c : cases) {
        RunResult r = RunHall(args + c.options);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output.find("a plain line") != std::string::npos, c.plain) << c.options << ": " << r.output;
        EXPECT_EQ(r.output.find("a warning line") != std::string::npos, c.warning) << c.options << ": " << r.output;
        // A level of error leaves room for other output; --quiet has to leave the stream
        // completely empty.
        if (std::string(c.options) == " --quiet") {
            EXPECT_EQ(r.output, "");
        }
        // A new start replaces the log, so the lines found here come from this very run: the
        // terminal filter must not touch the file.
        const std::string log = Get(dir_ / "data" / "outLog.txt");
        EXPECT_NE(log.find("a plain line"), std::string::npos) << c.options;
        EXPECT_NE(log.find("a warning line"), std::string::npos) << c.options;
    }
}

TEST_F(TalmorexHall, AHallThatCannotBootSaysWhyInOneLineAndFails) {
    const std::string data = " --data " + (dir_ / "data").string() + " --frames 5";
    const std::string package = " --package " + (dir_ / "package").string();
    struct Case {
        std::string args;
        std::string line;
    };
    // The second case passes no --scripts and therefore needs a real package; the same empty
    // folder boots in other tests because they supply scripts. In the third case the package
    // exists, so the scripts folder is what stops the start.
    const Case cases[] = {
        {" --package " + (dir_ / "nowhere").string(),
         "talmorex-hall: the package folder does not exist: " + (dir_ / "nowhere").string()},
        {package, "talmorex-hall: the package folder " + (dir_ / "package").string() + " holds no Assets.ini"},
        {package + " --scripts " + (dir_ / "noscripts").string(),
         "talmorex-hall: the scripts folder does not exist: " + (dir_ / "noscripts").string()},
    };
    for (const auto& c : cases) {
        RunResult r = RunHall(c.args + data);
        EXPECT_EQ(r.exitCode, 1) << c.args << ": " << r.output;
        EXPECT_EQ(r.output.rfind(c.line, 0), 0u) << c.args << ": " << r.output;
        // One line break means one line: no traceback or second message may follow.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_FALSE(fs::exists(dir_ / "data")) << "nothing is written before the folders are checked";
    }
}

TEST_F(TalmorexHall, AFailedStartScriptEndsTheRunAfterItsErrorIsLogged) {
    struct Case {
        const char* main;
        const char* logged;
    };
    const Case cases[] = {
        {"local Main = {\n", "Main.lua"},  // syntax error
        {"local Main = {}\nfunction Main.GameInit() error('no lobby today') end\n"
         "function Main.GameStart() end\nreturn Main\n",
         "no lobby today"},  // runtime error
    };
    for (const auto& c : cases) {
        WriteMain(c.main);
        RunResult r = RunHall(Args(5));
        EXPECT_EQ(r.exitCode, 1) << r.output;
        const auto error = r.output.find(c.logged);
        const auto last = r.output.find("talmorex-hall: the start script failed");
        // Both positions must be real before they are compared, since npos is the largest value
        // and would distort the order check.
        EXPECT_NE(error, std::string::npos) << r.output;
        EXPECT_NE(last, std::string::npos) << r.output;
        EXPECT_LT(error, last) << "the error is logged first: " << r.output;
        EXPECT_NE(Get(dir_ / "data" / "outLog.txt").find(c.logged), std::string::npos);

        // For work with the developer console the hall keeps running its frames.
        r = RunHall(Args(5) + " --keep-running");
        // With --keep-running the script error is still printed, but it no longer decides the exit
        // code and the closing failure line is absent.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find(c.logged), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("talmorex-hall: the start script failed"), std::string::npos) << r.output;
    }
}

TEST_F(TalmorexHall, AMalformedFirstSceneNamesTheFileAndField) {
    // A copy of the executable whose install folder holds a broken first scene.
    fs::create_directories(dir_ / "bin");
    // The scene file is looked up beside the executable, so a copy gives the test an install
    // folder it can break without touching the real one.
    fs::copy_file(HALL_EXECUTABLE, dir_ / "bin" / "talmorex-hall");
    // The scene's one root is called "Launch", so the reference to "Nowhere" cannot be resolved.
    // The message must name both the file and the field Main.
    std::ofstream(dir_ / "bin" / "first.scene.json")
        << R"({"roots": [{"name": "Launch", "components": [{"type": "Launch", "Main": {"ref": "Nowhere"}}]}]})";
    RunResult r = RunHall(Args(1), (dir_ / "bin" / "talmorex-hall").string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("first.scene.json"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Main"), std::string::npos) << r.output;
    // The scene is checked before the log is opened, so a broken one leaves no log file behind.
    EXPECT_FALSE(fs::exists(dir_ / "data" / "outLog.txt"));

    fs::remove(dir_ / "bin" / "first.scene.json");
    // A missing scene file is an error too, with no silent fallback.
    r = RunHall(Args(1), (dir_ / "bin" / "talmorex-hall").string());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("first.scene.json"), std::string::npos) << r.output;
}

}  // namespace

// A script checks every class and member the registry promises (tests/app/script_surface).
TEST_F(TalmorexHall, ScriptsFindEveryPromisedClassAndMember) {
    const std::string scripts = std::string(HALL_SOURCE_DIR) + "/tests/app/script_surface";
    RunResult r = RunHall(Args(60, scripts));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string log = Get(dir_ / "data" / "outLog.txt");
    std::smatch summary;
    ASSERT_TRUE(std::regex_search(log, summary, std::regex("script surface: (\\d+) checked, (\\d+) missing"))) << log;
    // A script that stopped early or checked nothing would also report zero missing, so the number
    // checked needs a floor.
    EXPECT_GT(std::stoi(summary[1]), 250);
    EXPECT_EQ(summary[2], "0") << log;
    EXPECT_EQ(log.find("script surface missing"), std::string::npos) << log;
}

// Pictures come from the software rasteriser, as in every drawing test.
const std::string kSoftwareGl = "LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe EGL_PLATFORM=surfaceless ";

TEST_F(TalmorexHall, SnapshotsAreRepeatablePicturesOfTheAskedFrame) {
    // The shader cache is kept in the test's folder, so it goes away with it and starts out empty.
    const std::string env = kSoftwareGl + "MESA_SHADER_CACHE_DIR=" + (dir_ / "mesa").string() + " ";
    // The fixed step gives frame N the same time in each run, whatever the machine's speed; the
    // picture comparisons depend on it.
    const std::string base = "--data " + (dir_ / "data").string() + " --package " + (dir_ / "package").string() +
                             " --scripts " + (dir_ / "scripts").string() + " --fixed-step 0.0333333";
    // Frame 3 of an open-ended run, twice and with different rasteriser thread counts.
    for (const char* threads : {"1", "8"}) {
        const fs::path shot = dir_ / (std::string("frame3-") + threads + ".png");
        auto started = std::chrono::steady_clock::now();
        // No --frames is given, so the run has to end by itself once the asked frame is written.
        RunResult r = RunHall(base + " --snapshot " + shot.string() + " --snapshot-frame 3",
                              env + "LP_NUM_THREADS=" + threads + " " + HALL_EXECUTABLE);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("Snapshot written: " + shot.string()), std::string::npos) << r.output;
        // A fixed step is not paced: three frames take far less than their 0.1 s.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 10.0);
        ASSERT_TRUE(fs::exists(shot));
        // A PNG file starts with one non-text byte followed by these three letters.
        EXPECT_EQ(Get(shot).substr(1, 3), "PNG");
    }
    // Compares whole files, so the encoded bytes have to agree as well as the pixels.
    EXPECT_EQ(Get(dir_ / "frame3-1.png"), Get(dir_ / "frame3-8.png"));
    // Without a frame number the last frame is written.
    RunResult r = RunHall(base + " --frames 2 --snapshot " + (dir_ / "last.png").string(), env + HALL_EXECUTABLE);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Get(dir_ / "last.png"), Get(dir_ / "frame3-1.png"));  // this package draws the same black frames
}

TEST_F(TalmorexHall, ASnapshotThatCannotBeWrittenFailsTheRun) {
    // Files cannot be created under /proc even by root, so the write fails on any account. The
    // software renderer settings let the drawing itself succeed first.
    RunResult r = RunHall(Args(1) + " --snapshot /proc/no-such-place/shot.png", kSoftwareGl + HALL_EXECUTABLE);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("cannot write the snapshot /proc/no-such-place/shot.png"), std::string::npos) << r.output;
}
