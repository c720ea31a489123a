#pragma once
// Position, rotation and scale of a GameObject, and its place in the hierarchy. A transform owns
// its children's objects.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/geometry.h"
#include "engine/core/math.h"
#include "engine/core/quaternion.h"

namespace engine {

class Transform : public Component {
public:
    Transform();

    Transform* parent() const { return parent_; }
    void set_parent(Transform* p) { SetParent(p, true); }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // Descendant by slash-separated path of names ("a/b/c"), inactive ones included.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Changes whenever a parent link changes anywhere (and when the UI says a canvas came or
    // went), so what is looked up along the parents can be kept until it changes.
    static std::uint64_t HierarchyVersion() { return hierarchyVersion_; }
    static void NoteHierarchyChange() { ++hierarchyVersion_; }

    const Vector3& localPosition() const { return localPosition_; }
    void set_localPosition(const Vector3& v) {
        localPosition_ = v;
        Changed();
    }
    const Quaternion& localRotation() const { return localRotation_; }
    void set_localRotation(const Quaternion& q) {
        localRotation_ = q.normalized();
        Changed();
    }
    const Vector3& localScale() const { return localScale_; }
    void set_localScale(const Vector3& v) {
        localScale_ = v;
        Changed();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void set_localEulerAngles(const Vector3& e) { set_localRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void set_position(const Vector3& world);
    Quaternion rotation() const;
    void set_rotation(const Quaternion& world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(const Vector3& e) { set_rotation(Quaternion::Euler(e)); }
    // World scale, exact for unrotated chains.
    Vector3 lossyScale() const;

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    void Translate(const Vector3& d) { set_position(position() + d); }
    void Rotate(const Vector3& eulerDegrees) { set_localRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }

    const std::vector<std::shared_ptr<GameObject>>& childObjects() const { return children_; }

    // Set for the UI's rect transforms: a field read where the UI's hot loops would otherwise ask
    // for the dynamic type of every transform they pass.
    bool isRect() const { return isRect_; }

protected:
    explicit Transform(bool isRect);
    // Subclasses (layout-driven transforms) hear about changes here.
    virtual void OnTransformChanged() {}
    virtual void OnParentChanged() {}
    // Takes over hierarchy and local values when this transform replaces `old` on its object.
    virtual void TakeOver(Transform& old);

private:
    friend class GameObject;
    void Changed() { OnTransformChanged(); }
    static std::vector<std::shared_ptr<GameObject>>& SiblingList(Transform* parent);
    void Detach();  // from parent or the scene roots, without activation changes
    static inline std::uint64_t hierarchyVersion_ = 0;
    void Attach(Transform* parent, std::shared_ptr<GameObject> self, int index = -1);

    Transform* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    bool isRect_ = false;
};

}  // namespace engine
