/*
 * Stores each transform's pose relative to its parent and works out world values by walking up the
 * parents at every call, with no cache to refresh. Ownership runs the other way: an object sits in
 * its parent's child list or, without a parent, in the current player's root list. SetParent ties
 * the two together: it reads the world pose, moves the object between lists, rewrites the local
 * pose and then notifies.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"

namespace engine {

Transform::Transform() = default;
Transform::Transform(bool isRect) : isRect_(isRect) {}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)]->transform();
}

// Takes "a/b" one name at a time: first "a" with "b" left over, then "b". Empty parts are skipped,
// so "/a//b" finds the same transform. The first child with a matching name is followed without
// backtracking, so a later sibling of the same name is not tried. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (const auto& kid : cur->children_)
            if (kid->name() == part) {
                next = kid->transform();
                break;
            }
        cur = next;
    }
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// Counts a transform as a child of itself, which is how SetParent also refuses to make an object
// its own parent.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

std::vector<std::shared_ptr<GameObject>>& Transform::SiblingList(Transform* parent) {
    return parent ? parent->children_ : Player::Current().roots_;
}

int Transform::GetSiblingIndex() const {
    const auto& list = SiblingList(parent_);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->transform() == this) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList(parent_);
    int from = GetSiblingIndex();
    // GetSiblingIndex answers 0 for an object that is not in the list too, so the entry is checked
    // before it is moved.
    if (list.empty() || list[static_cast<std::size_t>(from)]->transform() != this) return;
    int last = static_cast<int>(list.size()) - 1;
    int to = index < 0 ? 0 : (index > last ? last : index);
    if (from == to) return;
    // The reference is taken out first so that erasing the slot cannot destroy the object. The
    // target counts positions after removal: moving A to 2 in A B C D leaves B C D, then gives B C
    // A D.
    auto self = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(self));
    OnParentChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(SiblingList(parent_).size()) - 1); }

// Drops the list's owning reference, so the caller must hold another one. The list is chosen
// through parent_, which is why that is cleared last.
void Transform::Detach() {
    auto& list = SiblingList(parent_);
    auto it = std::find_if(list.begin(), list.end(), [this](const auto& go) { return go->transform() == this; });
    if (it != list.end()) list.erase(it);
    parent_ = nullptr;
    NoteHierarchyChange();
}

// A negative index or one past the end appends.
void Transform::Attach(Transform* parent, std::shared_ptr<GameObject> self, int index) {
    parent_ = parent;
    NoteHierarchyChange();
    auto& list = SiblingList(parent);
    if (index < 0 || index > static_cast<int>(list.size()))
        list.push_back(std::move(self));
    else
        list.insert(list.begin() + index, std::move(self));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (parent == parent_ || !go || !go->alive()) return;
    if (parent && (!parent->gameObject() || !parent->gameObject()->alive())) return;
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("SetParent: '" + go->name() + "' cannot become a child of its own descendant");
        return;
    }
    // World values depend on the current parents, so they must be read before Detach clears the
    // link.
    Vector3 wp = position(), ws = lossyScale();
    Quaternion wr = rotation();
    // Keeps the object alive between leaving one list and entering the other.
    auto self = std::static_pointer_cast<GameObject>(go->shared_from_this());
    Detach();
    Attach(parent, self);
    // Without this the local values stay as they are, and the object takes up a new world pose
    // under its new parent.
    if (worldPositionStays) {
        if (parent) {
            localPosition_ = parent->InverseTransformPoint(wp);
            localRotation_ = (Quaternion::Inverse(parent->rotation()) * wr).normalized();
            Vector3 ps = parent->lossyScale();
            // A world scale of 6 under a parent scale of 2 gives a local 3; a parent axis of zero
            // gives 0 instead of infinity.
            auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
            localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    OnParentChanged();
    Changed();
    go->RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : true);
}

void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->transform()->SetParent(nullptr, true);
}

Vector3 Transform::position() const {
    // The local position is already in the parent's space, so only the parent's matrix applies;
    // this transform's own rotation and scale play no part.
    return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_;
}

void Transform::set_position(const Vector3& world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Changed();
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::set_rotation(const Quaternion& world) {
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world).normalized();
    Changed();
}

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// Leaves `old` with no parent or children. Sibling lists need no edit because they hold the game
// objects, not their transforms.
void Transform::TakeOver(Transform& old) {
    parent_ = old.parent_;
    children_ = std::move(old.children_);
    old.children_.clear();
    old.parent_ = nullptr;
    localPosition_ = old.localPosition_;
    localRotation_ = old.localRotation_;
    localScale_ = old.localScale_;
    // The children still point at `old` and must be linked to this transform.
    for (auto& kid : children_) kid->transform()->parent_ = this;
    NoteHierarchyChange();
}

}  // namespace engine
