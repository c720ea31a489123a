// hallpack: packs a hall or a game module for the host.
//   hallpack set SOURCE OUTPUT [--module NAME] [--protect] [--key-file FILE] [--group FOLDER=base|extend] [--ext EXT]
//   hallpack archive FOLDER TARGET
//   hallpack protect [--key-file FILE] ARCHIVE...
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

int Usage(std::ostream& out = std::cerr) {
    out << "usage:\n"
                 "  hallpack set SOURCE OUTPUT [--module NAME] [--protect] [--key-file FILE]\n"
                 "               [--group FOLDER=base|extend] [--ext EXT]\n"
                 "      one archive per sub-folder of SOURCE, and the manifest (Assets.ini, or\n"
                 "      NAMEAssets.ini for a game module) in OUTPUT\n"
                 "  hallpack archive FOLDER TARGET\n"
                 "  hallpack protect [--key-file FILE] ARCHIVE...\n"
                 "The header key is read from --key-file (first line) and is never printed.\n";
    return &out == &std::cout ? 0 : 2;
}

std::string ReadKey(const std::string& keyFile) {
    if (keyFile.empty()) return std::string(HallFramework::kDefaultArchiveHeaderKey);
    std::string key = HallFramework::ReadFileText(keyFile);
    if (const auto end = key.find_first_of("\r\n"); end != std::string::npos) key.resize(end);
    if (key.empty()) throw hallpack::PackError("the key file is empty: " + keyFile);
    return key;
}

int Run(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") return Usage(std::cout);
    }
    const std::string& command = args[0];
    std::vector<std::string> positional;
    hallpack::SetOptions set;
    std::string keyFile;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw hallpack::PackError(a + " needs a value");
            return args[++i];
        };
        if (a == "--module") set.module = value();
        else if (a == "--protect") set.protect = true;
        else if (a == "--key-file") keyFile = value();
        else if (a == "--ext") set.extName = value();
        else if (a == "--group") {
            const std::string& g = value();
            const auto eq = g.find('=');
            if (eq == std::string::npos) throw hallpack::PackError("--group wants FOLDER=base|extend, not " + g);
            set.groups[g.substr(0, eq)] = g.substr(eq + 1);
        } else if (a.rfind("--", 0) == 0) {
            throw hallpack::PackError("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }

    if (command == "set" && positional.size() == 2) {
        set.source = positional[0];
        set.output = positional[1];
        if (set.protect) set.headerKey = ReadKey(keyFile);
        const auto archives = hallpack::PackSet(set);
        for (const auto& archive : archives) {
            std::cout << archive.fileName << ": " << archive.entries << " entries, " << archive.bytes << " bytes\n";
        }
        if (std::none_of(archives.begin(), archives.end(), [](const auto& a) { return a.scripts; })) {
            std::cerr << "hallpack: warning: " << set.source.string()
                      << " has no script archive (a sub-folder whose name ends in lua): this set carries no scripts\n";
        }
        return 0;
    }
    if (command == "archive" && positional.size() == 2) {
        const auto archive = hallpack::PackFolder(positional[0], positional[1]);
        std::cout << archive.fileName << ": " << archive.entries << " entries, " << archive.bytes << " bytes\n";
        return 0;
    }
    if (command == "protect" && !positional.empty()) {
        const std::string key = ReadKey(keyFile);
        for (const auto& path : positional) {
            std::cout << path << (hallpack::ProtectArchive(path, key) ? ": protected\n" : ": already protected\n");
        }
        return 0;
    }
    return Usage();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "hallpack: " << e.what() << "\n";
        return 1;
    }
}
