/*
 * Turns scene JSON into live objects in three passes. The first creates every object inactive with
 * its components and only queues the field values; the second converts and sets those values, once
 * every path can be looked up; the third applies the "active" flags. Loading from a file or string
 * and building one tree for a caller all end in Build on a fresh reader. Queued fields point into
 * the parsed JSON, so that document has to stay alive and unmoved until Build returns. A failure
 * in the first two passes destroys what was created and rethrows.
 */
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/data/scene_io.h"

namespace engine {
namespace {

// Borrowed, never deleted here. The loaders name DefaultAssetResolver() as a default argument,
// which is evaluated at each call, so a change here affects later loads and not a reader already
// built.
AssetResolver* g_defaultResolver = nullptr;

const char* JsonTypeName(const SceneJson& v) {
    switch (v.type()) {
        case SceneJson::value_t::null: return "null";
        case SceneJson::value_t::boolean: return "bool";
        case SceneJson::value_t::number_integer:
        case SceneJson::value_t::number_unsigned: return "integer";
        case SceneJson::value_t::number_float: return "number";
        case SceneJson::value_t::string: return "string";
        case SceneJson::value_t::array: return "array";
        case SceneJson::value_t::object: return "object";
        default: return "value";
    }
}

// Appends "[k]" for the k-th (k > 0) sibling of the same name, so paths stay unique.
std::string ChildPath(const std::string& parentPath, const std::string& name,
                      std::unordered_map<std::string, int>& seen) {
    // The count starts at 0 and is read before it is raised: three siblings named "Coin" become
    // "Coin", "Coin[1]" and "Coin[2]". The writer numbers the same way, and saved references
    // resolve only while both agree.
    int k = seen[name]++;
    std::string seg = k > 0 ? name + "[" + std::to_string(k) + "]" : name;
    return parentPath.empty() ? seg : parentPath + "/" + seg;
}

// Good for one Build: the path table, queue and flags are filled as it goes and not cleared. The
// resolver and the externals list are borrowed and must outlive it.
class Reader {
public:
    Reader(std::string source, AssetResolver* resolver, const std::vector<Ref<Object>>* externals)
        : source_(std::move(source)), resolver_(resolver), externals_(externals) {}

    // Builds the trees (all inactive), sets fields, then applies the active flags.
    // With `rootActive`, a single root is left inactive and its flag handed back.
    std::vector<GameObject*> Build(const std::vector<const SceneJson*>& trees, Transform* parent,
                                   const std::string& where, bool* rootActive = nullptr) {
        std::vector<std::shared_ptr<GameObject>> roots;
        try {
            std::unordered_map<std::string, int> seen;
            for (std::size_t i = 0; i < trees.size(); ++i) {
                std::string w = trees.size() == 1 ? where : where + "[" + std::to_string(i) + "]";
                roots.push_back(BuildNode(*trees[i], parent, "", seen, w));
            }
            // Runs only after every tree is built, so a field may refer to an object or component
            // that comes later in the file, or under another root.
            for (auto& p : pending_) {
                // Conversion stays outside the inner try because its own errors already carry a
                // deeper location, such as "[2]" inside an array; only a type mismatch raised by
                // the setter needs the location added.
                Variant v = ToVariant(*p.value, p.where);
                try {
                    p.field->set(*p.target.lock(), v);
                } catch (const VariantTypeError& e) {
                    Fail(p.where, e.what());
                }
            }
        } catch (...) {
            // Covers every object of the build, also those hung under a caller's parent, so a
            // half-built tree is not left there. The original exception then goes on.
            for (auto& go : created_) Object::DestroyImmediate(go.get());
            throw;
        }
        // Children first while their roots are still inactive, then the roots: activation runs
        // Awake/OnEnable once the whole tree is in place.
        for (auto it = activeFlags_.rbegin(); it != activeFlags_.rend(); ++it)
            if (!IsRoot(it->first, roots)) it->first->SetActive(it->second);
        std::vector<GameObject*> out;
        for (std::size_t i = 0; i < roots.size(); ++i) {
            bool active = true;
            for (auto& [go, flag] : activeFlags_)
                if (go == roots[i].get()) active = flag;
            // Handing the flag back lets the caller activate the root itself later, after work of
            // its own. One variable holds one flag, so this suits a single tree.
            if (rootActive)
                *rootActive = active;
            else
                roots[i]->SetActive(active);
            out.push_back(roots[i].get());
        }
        return out;
    }

private:
    struct PendingField {
        std::weak_ptr<Object> target;
        const FieldInfo* field;
        const SceneJson* value;
        std::string where;
    };

    static bool IsRoot(GameObject* go, const std::vector<std::shared_ptr<GameObject>>& roots) {
        for (auto& r : roots)
            if (r.get() == go) return true;
        return false;
    }

    [[noreturn]] void Fail(const std::string& where, const std::string& problem) const {
        throw SceneFormatError(source_, where, problem);
    }

    void Expect(const SceneJson& v, bool ok, const std::string& where, const char* wanted) const {
        if (!ok) Fail(where, std::string("expected ") + wanted + ", got " + JsonTypeName(v));
    }

    // Creates one object, then its components, then its children by recursion, which puts parents
    // before children in created_ and activeFlags_; Build relies on that when it walks the flags
    // backwards. Until the name is read, errors use `where`; afterwards they use the object's
    // path.
    std::shared_ptr<GameObject> BuildNode(const SceneJson& node, Transform* parent, const std::string& parentPath,
                                          std::unordered_map<std::string, int>& siblings, const std::string& where) {
        Expect(node, node.is_object(), where, "an object");
        std::string name = "GameObject";
        if (auto it = node.find("name"); it != node.end()) {
            Expect(*it, it->is_string(), where.empty() ? "name" : where + ".name", "string");
            name = it->get<std::string>();
        }
        std::string path = ChildPath(parentPath, name, siblings);
        const std::string& at = path;  // error locations name objects by path
        // Checked before anything is created for this node, so a misspelt key such as "childs"
        // stops the load instead of being dropped silently.
        for (auto it = node.begin(); it != node.end(); ++it) {
            const std::string& key = it.key();
            if (key != "name" && key != "active" && key != "layer" && key != "tag" && key != "components" &&
                key != "children")
                Fail(at + "." + key, "unknown key of an object");
        }

        auto go = GameObject::Create(name);
        created_.push_back(go);
        // Must come before components are added, or they could wake up before their fields are
        // set.
        go->SetActive(false);
        if (parent) {
            go->transform()->SetParent(parent, false);
        }
        byPath_[path] = go.get();

        bool active = true;
        if (auto it = node.find("active"); it != node.end()) {
            Expect(*it, it->is_boolean(), at + ".active", "bool");
            active = it->get<bool>();
        }
        // Only noted here; the object stays inactive until Build has set every field.
        activeFlags_.emplace_back(go.get(), active);
        if (auto it = node.find("layer"); it != node.end()) {
            Expect(*it, it->is_number_integer() && *it >= 0 && *it < 32, at + ".layer", "an integer 0..31");
            go->set_layer(it->get<int>());
        }
        if (auto it = node.find("tag"); it != node.end()) {
            Expect(*it, it->is_string(), at + ".tag", "string");
            go->set_tag(it->get<std::string>());
        }
        if (auto it = node.find("components"); it != node.end()) {
            Expect(*it, it->is_array(), at + ".components", "an array");
            for (std::size_t i = 0; i < it->size(); ++i)
                AddComponent(*go, (*it)[i], at + ".components[" + std::to_string(i) + "]");
        }
        if (auto it = node.find("children"); it != node.end()) {
            Expect(*it, it->is_array(), at + ".children", "an array");
            // A new count for each parent, so equal names under different parents do not affect
            // each other's numbering.
            std::unordered_map<std::string, int> seen;
            for (std::size_t i = 0; i < it->size(); ++i)
                BuildNode((*it)[i], go->transform(), path, seen, at + ".children[" + std::to_string(i) + "]");
        }
        return go;
    }

    // Finds the type, makes or picks the component, and queues its fields. Unknown types and
    // unknown fields both fail the load, and no value is converted yet.
    void AddComponent(GameObject& go, const SceneJson& entry, const std::string& where) {
        Expect(entry, entry.is_object(), where, "an object");
        auto typeIt = entry.find("type");
        if (typeIt == entry.end()) Fail(where + ".type", "missing");
        Expect(*typeIt, typeIt->is_string(), where + ".type", "string");
        std::string typeName = typeIt->get<std::string>();
        const TypeInfo* info = TypeRegistry::Instance().Find(typeName);
        if (!info) Fail(where + ".type", "unknown type '" + typeName + "'");
        if (!info->IsSubclassOf("Component")) Fail(where + ".type", "'" + typeName + "' is not a component type");
        Component* comp = nullptr;
        const Transform& current = *go.transform();
        // An object already has its transform, so an entry of that exact type fills in the
        // existing one rather than adding a second.
        if (info->IsSubclassOf("Transform") && info->type == std::type_index(typeid(current))) {
            comp = go.transform();
        } else {
            if (!info->factory) Fail(where + ".type", "'" + typeName + "' cannot be created");
            auto made = std::dynamic_pointer_cast<Component>(info->factory());
            comp = made ? go.AddComponent(std::move(made)) : nullptr;
            if (!comp) Fail(where + ".type", "'" + typeName + "' could not be added");
        }
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (it.key() == "type") continue;
            const FieldInfo* field = info->FindField(it.key());
            if (!field) Fail(where + "." + it.key(), "unknown field of " + typeName);
            pending_.push_back({comp->weak_from_this(), field, &it.value(), where + "." + it.key()});
        }
    }

    // Converts by JSON shape alone, without knowing the field's type: [1,2,3] becomes a plain
    // array, and fitting it to the field is left to the field's setter. `where` grows with the
    // nesting so that an error names the exact element.
    Variant ToVariant(const SceneJson& v, const std::string& where) {
        switch (v.type()) {
            case SceneJson::value_t::null: return Variant();
            case SceneJson::value_t::boolean: return Variant(v.get<bool>());
            case SceneJson::value_t::number_integer: return Variant(v.get<std::int64_t>());
            // The parser stores non-negative whole numbers as unsigned, so a plain 5 comes through
            // here. Variant holds int64, hence 9223372036854775807 is accepted and
            // 9223372036854775808 fails.
            case SceneJson::value_t::number_unsigned: {
                auto u = v.get<std::uint64_t>();
                if (u > static_cast<std::uint64_t>(INT64_MAX)) Fail(where, "integer out of range");
                return Variant(static_cast<std::int64_t>(u));
            }
            case SceneJson::value_t::number_float: return Variant(v.get<double>());
            case SceneJson::value_t::string: return Variant(v.get<std::string>());
            case SceneJson::value_t::array: {
                Variant::Array a;
                for (std::size_t i = 0; i < v.size(); ++i)
                    a.push_back(ToVariant(v[i], where + "[" + std::to_string(i) + "]"));
                return Variant(std::move(a));
            }
            case SceneJson::value_t::object: return ObjectValue(v, where);
            default: Fail(where, "unsupported value");
        }
    }

    // The keys are tested in a fixed order: "ref", then "archive" or "asset", then "external";
    // whatever is left is a plain map. A map with an ordinary key "ref", "archive" or "asset" is
    // therefore read as a reference.
    Variant ObjectValue(const SceneJson& v, const std::string& where) {
        if (auto it = v.find("ref"); it != v.end()) {
            Expect(*it, it->is_string(), where + ".ref", "string");
            return Reference(v, it->get<std::string>(), where);
        }
        if (v.contains("archive") || v.contains("asset")) {
            auto a = v.find("archive"), s = v.find("asset");
            if (a == v.end() || !a->is_string()) Fail(where + ".archive", "expected string");
            if (s == v.end() || !s->is_string()) Fail(where + ".asset", "expected string");
            AssetRef ref{a->get<std::string>(), s->get<std::string>()};
            Ref<Object> obj = resolver_ ? resolver_->Resolve(ref) : Ref<Object>();
            // A missing asset, or having no resolver, is only a warning and the field gets null; a
            // bad "ref" fails the load.
            if (!obj) Debug::LogWarning(source_ + ": " + where + ": asset not found: " + ref.archive + "/" + ref.asset);
            return obj ? Variant(obj) : Variant();
        }
        // Counts only when the caller passed an externals list; in a scene file loaded without
        // one, the same object is read as a plain map.
        if (auto it = v.find("external"); it != v.end() && externals_) {
            Expect(*it, it->is_number_unsigned() || it->is_number_integer(), where + ".external", "an index");
            auto idx = it->get<std::int64_t>();
            if (idx < 0 || static_cast<std::size_t>(idx) >= externals_->size())
                Fail(where + ".external", "out of range");
            return Variant((*externals_)[static_cast<std::size_t>(idx)]);
        }
        Variant::Map m;
        for (auto it = v.begin(); it != v.end(); ++it)
            m.emplace(it.key(), ToVariant(it.value(), where + "." + it.key()));
        return Variant(std::move(m));
    }

    // The exact path is tried first so that a name really containing "[0]" is still found. Failing
    // that, "Root[0]/Coin[0]" is looked up as "Root/Coin".
    GameObject* FindPath(std::string path) const {
        if (auto it = byPath_.find(path); it != byPath_.end()) return it->second;
        // "[0]" names the first sibling, which is written without an index.
        for (std::size_t p; (p = path.find("[0]")) != std::string::npos;) path.erase(p, 3);
        auto it = byPath_.find(path);
        return it == byPath_.end() ? nullptr : it->second;
    }

    Variant Reference(const SceneJson& v, const std::string& path, const std::string& where) {
        GameObject* go = FindPath(path);
        if (!go) Fail(where + ".ref", "no object at path '" + path + "' in this file");
        auto c = v.find("component");
        if (c == v.end()) return Variant(Ref<Object>(go));
        Expect(*c, c->is_string(), where + ".component", "string");
        std::int64_t index = 0;
        if (auto i = v.find("index"); i != v.end()) {
            Expect(*i, i->is_number_integer() && *i >= 0, where + ".index", "a non-negative integer");
            index = i->get<std::int64_t>();
        }
        // The index counts from 0 among the components found for that type name: with two of them,
        // 0 and 1 work and 2 fails. The message mentions the index only when it is not 0.
        auto comps = go->GetComponents(c->get<std::string>());
        if (index >= static_cast<std::int64_t>(comps.size()))
            Fail(where + ".component", "'" + path + "' has no component '" + c->get<std::string>() + "'" +
                                           (index ? " at index " + std::to_string(index) : std::string()));
        return Variant(Ref<Object>(comps[static_cast<std::size_t>(index)]));
    }

    std::string source_;
    AssetResolver* resolver_;
    const std::vector<Ref<Object>>* externals_;
    std::unordered_map<std::string, GameObject*> byPath_;
    std::vector<PendingField> pending_;
    std::vector<std::pair<GameObject*, bool>> activeFlags_;
    std::vector<std::shared_ptr<GameObject>> created_;  // removed again when the build fails
};

SceneJson ParseJson(std::string_view text, const std::string& source) {
    try {
        return SceneJson::parse(text);
    } catch (const SceneJson::exception& e) {  // syntax errors and number overflow alike
        throw SceneFormatError(source, "", std::string("invalid JSON: ") + e.what());
    }
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneFormatError(file.string(), "", "cannot open the file");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

void SetDefaultAssetResolver(AssetResolver* resolver) { g_defaultResolver = resolver; }
AssetResolver* DefaultAssetResolver() { return g_defaultResolver; }

ParsedTemplate ParsedTemplate::Parse(std::string_view text, std::string sourceName) {
    SceneJson tree = ParseJson(text, sourceName);
    if (!tree.is_object())
        throw SceneFormatError(sourceName, "", std::string("expected an object, got ") + JsonTypeName(tree));
    return ParsedTemplate(std::move(tree), std::move(sourceName));
}

ParsedTemplate ParsedTemplate::LoadFile(const std::filesystem::path& file) {
    return Parse(ReadFile(file), file.string());
}

std::vector<GameObject*> LoadSceneFromString(std::string_view json, const std::string& sourceName,
                                             AssetResolver* resolver) {
    // Declared before the reader because the tree list and the queued fields point into it.
    SceneJson doc = ParseJson(json, sourceName);
    std::vector<const SceneJson*> trees;
    std::string where = "roots";
    if (doc.is_array()) {
        for (const auto& t : doc) trees.push_back(&t);
    } else if (doc.is_object() && doc.contains("roots")) {
        const auto& roots = doc["roots"];
        if (!roots.is_array())
            throw SceneFormatError(sourceName, "roots", std::string("expected an array, got ") + JsonTypeName(roots));
        for (const auto& t : roots) trees.push_back(&t);
    } else if (doc.is_object()) {
        // An object without "roots" is taken as a single tree, so a template file loads as a
        // one-root scene.
        trees.push_back(&doc);
        where = "";
    } else {
        throw SceneFormatError(sourceName, "", std::string("expected an object or an array, got ") + JsonTypeName(doc));
    }
    Reader reader(sourceName, resolver, nullptr);
    if (trees.size() == 1 && where == "roots") {
        // Keep the index in error locations of a one-root scene.
        return reader.Build(trees, nullptr, "roots[0]");
    }
    return reader.Build(trees, nullptr, where);
}

std::vector<GameObject*> LoadScene(const std::filesystem::path& file, AssetResolver* resolver) {
    return LoadSceneFromString(ReadFile(file), file.string(), resolver);
}

namespace detail {
// The braces make a list of one tree, and Build returns one object per tree, so front() is valid.
// The empty location means errors before the name is known carry no position.
GameObject* BuildTree(const SceneJson& tree, Transform* parent, const std::string& sourceName, AssetResolver* resolver,
                      const std::vector<Ref<Object>>* externals, bool* rootActive) {
    Reader reader(sourceName, resolver, externals);
    return reader.Build({&tree}, parent, "", rootActive).front();
}
}  // namespace detail

}  // namespace engine
