/*
 * Saves an object subtree as JSON that the loader can read back. The writer first gives each
 * object in the subtree its path, then walks the tree again and writes fields, turning a pointer
 * into a path, an asset name, an external index or null, in that order of choice. The public save
 * functions stack on each other, from tree to text to file, and pass no externals list, so for
 * them an outside reference that is no asset is lost with a warning.
 */
#include <cstdio>
#include <fstream>
#include <unordered_map>

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_io.h"

namespace engine {
namespace {

// Floats are stored as doubles, so 0.1f appears as 0.10000000149011612 in the text; narrowing it
// on load gives the same float again.
SceneJson Numbers(std::initializer_list<float> values) {
    SceneJson a = SceneJson::array();
    for (float v : values) a.push_back(v);
    return a;
}

class Writer {
public:
    // All paths are made before anything is written, because a field may point to an object that
    // Write reaches only later.
    Writer(GameObject* root, const AssetResolver* resolver, std::vector<Ref<Object>>* externals)
        : resolver_(resolver), externals_(externals) {
        std::unordered_map<std::string, int> seen;
        IndexPaths(root, "", seen);
    }

    SceneJson Write(GameObject* go) {
        SceneJson node = SceneJson::object();
        node["name"] = go->name();
        node["active"] = go->activeSelf();
        node["layer"] = go->layer();
        node["tag"] = go->tag();
        SceneJson comps = SceneJson::array();
        for (const auto& c : go->components()) {
            const TypeInfo* info = TypeRegistry::Instance().TypeOf(*c);
            if (!info) {
                Debug::LogWarning("Saving '" + paths_[go] + "': a component of an unregistered type is left out");
                continue;
            }
            SceneJson entry = SceneJson::object();
            entry["type"] = info->name;
            for (const FieldInfo* f : info->AllFields())
                entry[f->name] = FromVariant(f->get(*c), paths_[go] + "." + f->name);
            comps.push_back(std::move(entry));
        }
        node["components"] = std::move(comps);
        SceneJson kids = SceneJson::array();
        for (const auto& kid : go->transform()->childObjects()) kids.push_back(Write(kid.get()));
        // "children" is left out when there are none, while "components" is always written, even
        // as an empty array.
        if (!kids.empty()) node["children"] = std::move(kids);
        return node;
    }

private:
    // Has to number siblings exactly as the reader does, in the same child order as Write;
    // otherwise a saved "Root/Coin[1]" would load as a different object.
    void IndexPaths(GameObject* go, const std::string& parentPath, std::unordered_map<std::string, int>& seen) {
        int k = seen[go->name()]++;
        std::string seg = k > 0 ? go->name() + "[" + std::to_string(k) + "]" : go->name();
        std::string path = parentPath.empty() ? seg : parentPath + "/" + seg;
        paths_[go] = path;
        std::unordered_map<std::string, int> kidsSeen;
        for (const auto& kid : go->transform()->childObjects()) IndexPaths(kid.get(), path, kidsSeen);
    }

    SceneJson FromVariant(const Variant& v, const std::string& where) {
        using T = Variant::Type;
        switch (v.type()) {
            case T::Null: return nullptr;
            case T::Bool: return *v.get_if<bool>();
            case T::Int: return *v.get_if<std::int64_t>();
            case T::Number: return *v.get_if<double>();
            case T::String: return *v.get_if<std::string>();
            case T::Vector2: {
                auto p = *v.get_if<Vector2>();
                return Numbers({p.x, p.y});
            }
            case T::Vector3: {
                auto p = *v.get_if<Vector3>();
                return Numbers({p.x, p.y, p.z});
            }
            case T::Vector4: {
                auto p = *v.get_if<Vector4>();
                return Numbers({p.x, p.y, p.z, p.w});
            }
            case T::Quaternion: {
                auto p = *v.get_if<Quaternion>();
                return Numbers({p.x, p.y, p.z, p.w});
            }
            case T::Color: {
                auto p = *v.get_if<Color>();
                return Numbers({p.r, p.g, p.b, p.a});
            }
            case T::Rect: {
                auto p = *v.get_if<Rect>();
                return Numbers({p.x, p.y, p.width, p.height});
            }
            case T::Asset: {
                const auto& a = *v.get_if<AssetRef>();
                return SceneJson{{"archive", a.archive}, {"asset", a.asset}};
            }
            case T::Array: {
                SceneJson a = SceneJson::array();
                for (const auto& item : v.AsArray()) a.push_back(FromVariant(item, where));
                return a;
            }
            case T::Map: {
                SceneJson m = SceneJson::object();
                for (const auto& [k, item] : v.AsMap()) m[k] = FromVariant(item, where);
                return m;
            }
            case T::Object: return Reference(v.AsObject(), where);
        }
        return nullptr;
    }

    // Tries a path inside the subtree first, then an asset name, then the externals list. A
    // component is found through its owner, so the path is the owner's and the "component" key
    // picks it out.
    SceneJson Reference(Object* obj, const std::string& where) {
        if (!obj) return nullptr;
        GameObject* go = dynamic_cast<GameObject*>(obj);
        Component* comp = go ? nullptr : dynamic_cast<Component*>(obj);
        if (comp) go = comp->gameObject();
        if (go) {
            if (auto it = paths_.find(go); it != paths_.end()) {
                SceneJson ref{{"ref", it->second}};
                if (comp) {
                    const TypeInfo* info = TypeRegistry::Instance().TypeOf(*comp);
                    if (info) {
                        // Position among the components of the same type name, as the reader
                        // counts them: the second one gets "index": 1, and 0 is left implicit.
                        auto same = go->GetComponents(info->name);
                        std::size_t index = 0;
                        for (std::size_t i = 0; i < same.size(); ++i)
                            if (same[i] == comp) index = i;
                        ref["component"] = info->name;
                        if (index > 0) ref["index"] = index;
                    }
                }
                return ref;
            }
        }
        if (resolver_)
            if (auto asset = resolver_->Identify(*obj))
                return SceneJson{{"archive", asset->archive}, {"asset", asset->asset}};
        if (externals_) {
            // Pushed first, so size minus one is the new entry's own index: the first gets 0. An
            // object referenced twice is listed twice.
            externals_->push_back(Ref<Object>(obj));
            return SceneJson{{"external", externals_->size() - 1}};
        }
        Debug::LogWarning("Saving '" + where + "': a reference outside the saved objects is written as null");
        return nullptr;
    }

    const AssetResolver* resolver_;
    std::vector<Ref<Object>>* externals_;
    std::unordered_map<const GameObject*, std::string> paths_;
};

}  // namespace

namespace detail {
SceneJson WriteTree(GameObject* root, const AssetResolver* resolver, std::vector<Ref<Object>>* externals) {
    // Has to come before the writer is made, since its constructor already walks the object.
    if (!IsAlive(root)) throw std::invalid_argument("cannot save a destroyed object");
    Writer w(root, resolver, externals);
    return w.Write(root);
}
}  // namespace detail

SceneJson SaveSubtree(GameObject* root, const AssetResolver* resolver) {
    return detail::WriteTree(root, resolver, nullptr);
}

std::string SaveSubtreeToString(GameObject* root, const AssetResolver* resolver) {
    return SaveSubtree(root, resolver).dump(2);
}

void SaveSubtreeToFile(GameObject* root, const std::filesystem::path& file, const AssetResolver* resolver) {
    // The whole text is built before any file is opened, so an error while saving the tree touches
    // nothing on disk.
    std::string text = SaveSubtreeToString(root, resolver);
    std::filesystem::path tmp = file;
    // "level.json" becomes "level.json.tmp" in the same folder, so the rename stays within one
    // directory.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Flushing before the check brings out errors such as a full disk that would otherwise
        // hide in the buffer; the block's end closes the file before the rename.
        out.flush();
        if (!out) {
            out.close();
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            throw std::runtime_error("cannot write " + file.string());
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        // The old file is still in place here; only the temporary one is removed.
        std::filesystem::remove(tmp, ec);
        throw std::runtime_error("cannot replace " + file.string());
    }
}

}  // namespace engine
