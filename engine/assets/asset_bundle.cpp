/*
 * Opens a zip archive as a bundle and makes engine objects from its entries on demand. The
 * blocking and async loaders all end in Make, which hands the open reader to a bundle that indexes
 * its entry names. LoadAsset resolves a name through that index, reads the entry and keeps the
 * result in loaded_, keyed by entry path and type. A non-null reader_ marks the bundle as open:
 * Unload and DestroyNow empty loaded_ and then drop the reader, after which lookups find nothing.
 */
#include "engine/assets/asset_bundle.h"

#include <system_error>

#include "engine/assets/audio_clip_header.h"
#include "engine/assets/image_decode.h"
#include "engine/assets/zip_open_job.h"
#include "engine/assets/zip_reader.h"
#include "engine/core/debug.h"
#include "engine/core/main_thread.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// The entry's own type when a caller takes any: a texture entry answers its texture.
AssetType NaturalTypeOf(const std::string& entry) {
    switch (AssetKindOfPath(entry)) {
        case AssetKind::Texture: return AssetType::Texture;
        case AssetKind::Audio: return AssetType::Audio;
        case AssetKind::ObjectTemplate: return AssetType::Template;
        case AssetKind::Font: return AssetType::Font;
        case AssetKind::AnimatorController: return AssetType::AnimatorController;
        case AssetKind::AnimationClip: return AssetType::AnimationClip;
        default: return AssetType::Text;
    }
}

// The worker opens the zip; the bundle object is made and the request completed on the main
// thread, where every engine object is created.
template <class StartJob>
std::shared_ptr<AssetBundleCreateRequest> StartCreate(
    StartJob start, std::shared_ptr<AssetBundle> (*make)(std::unique_ptr<ZipReader>)) {
    auto request = std::make_shared<AssetBundleCreateRequest>();
    // A shared slot, because the callback has to exist before start returns the job. The slot is
    // read only in the posted task, not in the callback itself, which could run before the slot is
    // filled.
    auto job = std::make_shared<std::shared_ptr<ZipOpenJob>>();
    *job = start([request, job, make] {
        MainThread::Post([request, job, make] {
            // Moved out so the job is released when this task ends, not when the last holder of
            // the slot goes.
            const auto opened = std::move(*job);
            try {
                request->assetBundle = make(opened->Take());
            } catch (const ArchiveError& e) {
                Debug::LogError(std::string("AssetBundle load failed: ") + e.what());
            }
            // Reached after an archive error too, so a waiter is not left hanging.
            request->Complete();
        });
    });
    return request;
}

}  // namespace

AssetBundle::AssetBundle(std::unique_ptr<ZipReader> reader) : reader_(std::move(reader)) {
    index_.emplace(reader_->EntryNames());
    set_name(fs::path(reader_->Label()).filename().string());
}

AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::Make(std::unique_ptr<ZipReader> reader) {
    return std::shared_ptr<AssetBundle>(new AssetBundle(std::move(reader)));
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const fs::path& path) {
    try {
        return Make(ZipReader::OpenFile(path));
    } catch (const ArchiveError& e) {
        Debug::LogError(std::string("AssetBundle load failed: ") + e.what());
        return nullptr;
    }
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<std::uint8_t> bytes, std::string label) {
    try {
        return Make(ZipReader::OpenMemory(std::move(bytes), std::move(label)));
    } catch (const ArchiveError& e) {
        Debug::LogError(std::string("AssetBundle load failed: ") + e.what());
        return nullptr;
    }
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const fs::path& path) {
    return StartCreate([path](std::function<void()> done) { return ZipOpenJob::OpenFile(path, std::move(done)); },
                       &AssetBundle::Make);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<std::uint8_t> bytes,
                                                                           std::string label) {
    // Held by pointer because the lambda's call operator is const: a vector captured by value
    // could only be copied there, while this one can be moved out. The lambda can thus hand over
    // the bytes just once.
    auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    return StartCreate(
        [shared, label](std::function<void()> done) {
            return ZipOpenJob::OpenMemory(std::move(*shared), label, std::move(done));
        },
        &AssetBundle::Make);
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    return reader_ ? reader_->EntryNames() : std::vector<std::string>{};
}

bool AssetBundle::Contains(std::string_view name) const { return reader_ && index_->Find(name).has_value(); }

std::shared_ptr<Object> AssetBundle::LoadAsset(std::string_view name, AssetType type) {
    if (!reader_ || !alive()) return nullptr;
    const auto entry = index_->Find(name, KindsFor(type));
    if (!entry) return nullptr;
    // Resolved before the key is built, so a request for any type and one for the natural type
    // share a cached object.
    if (type == AssetType::Any) type = NaturalTypeOf(*entry);
    const auto key = std::make_pair(*entry, type);
    // A cached asset that has since been destroyed counts as missing and is made again.
    if (auto it = loaded_.find(key); it != loaded_.end() && IsAlive(it->second.get())) return it->second;
    try {
        std::shared_ptr<Object> asset;
        if (type == AssetType::Sprite) {
            // Goes through the texture's own cache slot, so ui/a.png loaded as sprite and as
            // texture gives two objects over one texture.
            auto texture = std::dynamic_pointer_cast<Texture2D>(LoadAsset(*entry, AssetType::Texture));
            if (texture) asset = MakeSpriteOf(texture);
        } else {
            asset = MakeAsset(*entry, reader_->Read(*entry), type);
        }
        // A null result is not remembered, so the next call tries again.
        if (asset) loaded_[key] = asset;
        return asset;
    } catch (const std::exception& e) {
        Debug::LogError("AssetBundle " + reader_->Label() + ", asset " + *entry + " failed to load: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name, AssetType type) {
    auto request = std::make_shared<AssetBundleRequest>();
    // A weak reference, so a pending request does not keep the bundle alive; if the bundle is
    // gone, the request still completes without an asset being set.
    std::weak_ptr<AssetBundle> self = std::static_pointer_cast<AssetBundle>(shared_from_this());
    MainThread::Post([request, self, name = std::string(name), type] {
        if (auto bundle = self.lock()) request->asset = bundle->LoadAsset(name, type);
        request->Complete();
    });
    return request;
}

std::optional<std::string> AssetBundle::EntryOf(const Object* object) const {
    for (const auto& [key, loaded] : loaded_) {
        if (loaded.get() == object) return key.first;
    }
    return std::nullopt;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    for (auto& [key, object] : loaded_) {
        if (unloadAllLoadedObjects) {
            Object::DestroyImmediate(object.get());
        } else if (IsAlive(object.get())) {
            // Has to come before loaded_ is cleared, which drops the bundle's own reference.
            Resources::Keep(object);
        }
    }
    loaded_.clear();
    reader_.reset();
    Object::DestroyImmediate(this);
}

void AssetBundle::DestroyNow() {
    // Destroying an open bundle keeps its live assets, as Unload(false) does. After Unload the
    // reader is null and this block is skipped.
    if (reader_) {
        for (auto& [key, object] : loaded_) {
            if (IsAlive(object.get())) Resources::Keep(object);
        }
        loaded_.clear();
        reader_.reset();
    }
    Object::DestroyNow();
}

void AssetBundle::ResetForTests() { Resources::ResetForTests(); }

}  // namespace engine
