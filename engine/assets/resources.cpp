/*
 * Finds asset files below one folder by their path without extension, builds objects from them and
 * keeps those objects alive until a sweep. Load resolves the file, answers from a cache of weak
 * references where it can, and otherwise reads the bytes, passes them to MakeAsset and hands the
 * object to Keep. UnloadUnusedAssets lets go of what only the kept list still holds. The shared
 * state has no lock, so calls must not overlap between threads.
 */
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "engine/assets/asset_bundle.h"
#include "engine/core/debug.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

struct ResourceState {
    fs::path folder;
    std::vector<std::shared_ptr<Object>> kept;
    // Weak, so the cache alone keeps nothing alive. The type is part of the key: one file loaded
    // as two types gives two objects.
    std::map<std::pair<std::string, AssetType>, std::weak_ptr<Object>> loaded;
};

ResourceState& State() {
    static ResourceState* state = new ResourceState();
    return *state;
}

// The file below the folder whose path without extensions is `path`, of a kind that fits.
std::optional<fs::path> FindResource(const fs::path& folder, std::string_view path, AssetType type) {
    if (folder.empty() || path.empty() || path.front() == '/') return std::nullopt;
    const fs::path wanted(path);
    for (const auto& step : wanted) {
        if (step == "..") return std::nullopt;  // the resource folder is the whole reach
    }
    const fs::path dir = (folder / wanted).parent_path();
    const std::string stem = wanted.filename().string();
    const auto kinds = KindsFor(type);
    std::error_code ec;
    std::optional<fs::path> best;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string file = it->path().filename().string();
        // Names are compared up to the first dot: "ui/button" finds both button.png and
        // button.extra.png in ui, while a requested name that itself holds a dot matches nothing.
        if (file.substr(0, file.find('.')) != stem) continue;
        const AssetKind kind = AssetKindOfPath(file);
        if (kind == AssetKind::Unknown) continue;
        if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) continue;
        if (!best || it->path() < *best) best = it->path();  // a stable pick among several
    }
    return best;
}

}  // namespace

void Resources::SetFolder(fs::path folder) { State().folder = std::move(folder); }
const fs::path& Resources::Folder() { return State().folder; }

std::shared_ptr<Object> Resources::Load(std::string_view path, AssetType type) {
    auto& state = State();
    const auto file = FindResource(state.folder, path, type);
    if (!file) return nullptr;
    const std::string relative = fs::relative(*file, state.folder).generic_string();
    const auto key = std::make_pair(relative, type);
    if (auto it = state.loaded.find(key); it != state.loaded.end()) {
        // An object that was destroyed but is still pointed to is not handed out again; the file
        // is loaded anew and replaces this entry.
        if (auto object = it->second.lock(); object && object->alive()) return object;
    }
    std::ifstream in(*file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened ends here; an empty one goes on to MakeAsset with no bytes.
    if (!in.good() && !in.eof()) {
        Debug::LogError("Resources: cannot read " + file->string());
        return nullptr;
    }
    try {
        auto object = MakeAsset(relative, std::move(bytes), type);
        if (!object) return nullptr;
        state.loaded[key] = object;
        Keep(object);
        return object;
    } catch (const std::exception& e) {
        Debug::LogError("Resources: " + relative + " failed to load: " + e.what());
        return nullptr;
    }
}

// Add an object once only: a second entry would raise its use_count to 2, and the sweep would take
// it for used.
void Resources::Keep(std::shared_ptr<Object> object) { State().kept.push_back(std::move(object)); }
std::size_t Resources::KeptCount() { return State().kept.size(); }

void Resources::UnloadUnusedAssets() {
    // Repeat while something went: a swept sprite may have been the last user of its texture.
    auto& kept = State().kept;
    for (bool swept = true; swept;) {
        swept = false;
        std::vector<std::shared_ptr<Object>> stay;
        for (auto& object : kept) {
            if (object.use_count() > 1 && object->alive()) {
                stay.push_back(std::move(object));
            } else {
                Object::DestroyImmediate(object.get());
                swept = true;
            }
        }
        // The swept objects are released here, with the references they held. A texture listed
        // before its sprite thus survives the first pass with count 2 and goes in the second.
        kept = std::move(stay);
    }
}

void Resources::ResetForTests() {
    auto& state = State();
    state.kept.clear();
    state.loaded.clear();
    state.folder.clear();
}

}  // namespace engine
