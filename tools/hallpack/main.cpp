// hallpack: packs a hall or a game module for the host.
#include <getopt.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "framework/formats/file_io.h"
#include "framework/formats/protected_header.h"
#include "tools/hallpack/pack.h"

namespace {

// Goes to standard output for --help and -h. Option names, defaults and exit codes are plain text
// here, so a change to kOptions, SetOptions or main has to be repeated by hand.
constexpr const char* kHelp =
    "usage:\n"
    "  hallpack set SOURCE OUTPUT [--module=NAME] [--ext=EXT] [--group=FOLDER=base|extend]...\n"
    "                             [--protect [--key-file=FILE]]\n"
    "      one archive per sub-folder of SOURCE, named FOLDER.EXT, and the manifest (Assets.ini,\n"
    "      or NAMEAssets.ini for a game module) in OUTPUT; sub-folders whose names end in lua are\n"
    "      script archives\n"
    "  hallpack archive FOLDER TARGET\n"
    "      one archive of every file below FOLDER\n"
    "  hallpack protect [--key-file=FILE] ARCHIVE...\n"
    "      puts the name-keyed header in front of each archive (once)\n"
    "\n"
    "Options take their value as --opt=VALUE or --opt VALUE; -- ends the options.\n"
    "  --module=NAME            pack a game module: the manifest is NAMEAssets.ini\n"
    "                           (default: the hall's set, Assets.ini)\n"
    "  --ext=EXT                the archives' file extension (default: .u3d)\n"
    "  --group=FOLDER=base|extend\n"
    "                           the manifest's group flag of one archive; repeatable\n"
    "                           (default: no flag, the archive loads at start)\n"
    "  --protect                header on every archive and [Encryption] in the manifest\n"
    "                           (default: off)\n"
    "  --key-file=FILE          the header key, the file's first line; never printed\n"
    "                           (default: the host's built-in key)\n"
    "  --version                print the version and exit\n"
    "  --help                   print this help and exit\n"
    "\n"
    "Exit codes: 0 done, 1 the packing failed, 2 a bad command line.\n";

// Separates a wrong command line (exit 2) from a failed packing (exit 1). It derives from
// std::runtime_error, so main has to catch it ahead of std::exception.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An empty path selects the built-in key. Otherwise the key is everything before the first CR or
// LF, spaces included: a file holding "abc\r\nxyz" gives "abc". A file whose first line is empty
// throws PackError, thus exit 1 and not 2.
std::string ReadKey(const std::string& keyFile) {
    if (keyFile.empty()) return std::string(HallFramework::kDefaultArchiveHeaderKey);
    std::string key = HallFramework::ReadFileText(keyFile);
    if (const auto end = key.find_first_of("\r\n"); end != std::string::npos) key.resize(end);
    if (key.empty()) throw hallpack::PackError("the key file is empty: " + keyFile);
    return key;
}

void PrintArchive(const hallpack::PackedArchive& archive) {
    std::cout << archive.fileName << ": " << archive.entries << " entries, " << archive.bytes << " bytes\n";
}

// The ids start at 256, above every character code, so a long option's id cannot be confused with
// 'h', ':' or '?'.
enum OptionId { kModule = 256, kProtect, kKeyFile, kExt, kGroup, kVersion, kHelpOption };

const option kOptions[] = {
    {"module", required_argument, nullptr, kModule},    {"protect", no_argument, nullptr, kProtect},
    {"key-file", required_argument, nullptr, kKeyFile}, {"ext", required_argument, nullptr, kExt},
    {"group", required_argument, nullptr, kGroup},      {"version", no_argument, nullptr, kVersion},
    {"help", no_argument, nullptr, kHelpOption},        {nullptr, 0, nullptr, 0},
};

// Reads the options first, then checks which of them fit the command, and only then calls the
// packer, so a UsageError is thrown before any file is written. Failures of the packing itself
// pass through to main as exceptions.
int Run(int argc, char** argv) {
    hallpack::SetOptions set;
    std::string keyFile;
    bool keyFileGiven = false, setOnly = false;
    opterr = 0;  // the messages are ours
    for (;;) {
        // The leading ':' in the option string makes a missing value come back as ':' and not as
        // '?', which is how the two error cases below are told apart.
        const int id = getopt_long(argc, argv, ":h", kOptions, nullptr);
        if (id == -1) break;
        const std::string v = optarg ? optarg : "";
        switch (id) {
            case kModule:
                set.module = v;
                setOnly = true;
                break;
            case kProtect:
                set.protect = true;
                setOnly = true;
                break;
            case kKeyFile:
                keyFile = v;
                keyFileGiven = true;
                break;
            case kExt:
                // Appended to the folder name as it stands, so the dot belongs to the value:
                // ".zip" turns ui into ui.zip, "zip" into uizip.
                set.extName = v;
                setOnly = true;
                break;
            case kGroup: {
                // The split is at the first '=': ui=extend stores groups["ui"] = "extend". A
                // repeated folder keeps the last flag. PackSet checks the flag and the folder, so
                // a wrong one ends with exit 1.
                const auto eq = v.find('=');
                if (eq == std::string::npos) throw UsageError("--group wants FOLDER=base|extend, not " + v);
                set.groups[v.substr(0, eq)] = v.substr(eq + 1);
                setOnly = true;
                break;
            }
            case kVersion: std::cout << "hallpack " << HALL_VERSION << "\n"; return 0;
            case 'h':
            case kHelpOption: std::cout << kHelp; return 0;
            // Operands are moved behind the options, so the option just read sits before optind.
            case ':': throw UsageError(std::string(argv[optind - 1]) + " needs a value");
            default: throw UsageError("unknown option " + std::string(argv[optind - 1]));
        }
    }
    const std::vector<std::string> operands(argv + optind, argv + argc);
    if (operands.empty()) throw UsageError("a command is needed: set, archive or protect");
    const std::string& command = operands[0];
    const std::vector<std::string> positional(operands.begin() + 1, operands.end());
    // --key-file is left out of setOnly because protect takes it too; set and archive check it
    // themselves.
    if (command != "set" && setOnly) throw UsageError("--module, --ext, --group and --protect belong to hallpack set");

    if (command == "set") {
        if (positional.size() != 2) throw UsageError("hallpack set needs SOURCE and OUTPUT");
        if (keyFileGiven && !set.protect) throw UsageError("--key-file needs --protect");
        set.source = positional[0];
        set.output = positional[1];
        // Read before packing starts, so an unusable key file stops the run with the output
        // untouched.
        if (set.protect) set.headerKey = ReadKey(keyFile);
        const auto archives = hallpack::PackSet(set);
        for (const auto& archive : archives) PrintArchive(archive);
        if (std::none_of(archives.begin(), archives.end(), [](const auto& a) { return a.scripts; })) {
            std::cerr << "hallpack: warning: " << set.source.string()
                      << " has no script archive (a sub-folder whose name ends in lua): this set carries no scripts\n";
        }
        return 0;
    }
    if (command == "archive") {
        if (positional.size() != 2) throw UsageError("hallpack archive needs FOLDER and TARGET");
        if (keyFileGiven) throw UsageError("--key-file belongs to set --protect and protect");
        // No naming is passed, so even a folder ending in lua keeps its plain relative paths here;
        // the script layout is applied by PackSet.
        PrintArchive(hallpack::PackFolder(positional[0], positional[1]));
        return 0;
    }
    if (command == "protect") {
        if (positional.empty()) throw UsageError("hallpack protect needs at least one ARCHIVE");
        const std::string key = ReadKey(keyFile);
        // Archives are handled one at a time. If one fails, those before it stay protected, and a
        // second run with the same key reports them as already protected.
        for (const auto& path : positional) {
            std::cout << path << (hallpack::ProtectArchive(path, key) ? ": protected\n" : ": already protected\n");
        }
        return 0;
    }
    throw UsageError("unknown command " + command + " (set, archive or protect)");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const UsageError& e) {
        std::cerr << "hallpack: " << e.what() << "\n(hallpack --help lists the commands and options)\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "hallpack: " << e.what() << "\n";
        return 1;
    }
}
