#pragma once
// The persistent key-value store: ints, floats and strings by key, kept in one SQLite file in the
// persistent data folder. Every write is its own committed transaction, so a crash loses at most
// the write in flight and never corrupts earlier ones.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

class PrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PlayerPrefs {
public:
    // File used when the store is first touched without an explicit Open: <folder>/prefs.sqlite.
    static void SetDefaultFolder(const std::filesystem::path& folder);
    static std::filesystem::path DefaultFile();

    // Opens (creating when missing) the store file; closes any store opened before.
    static void Open(const std::filesystem::path& file);
    static void Close();

    static void SetInt(const std::string& key, std::int32_t value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    // A missing key, or one holding another kind of value, reads as the default.
    static std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes are committed as they happen; Save only folds the write-ahead log into the file.
    static void Save();
};

}  // namespace engine
