#pragma once
// Fixed registry slots of the runtime. Negative integer keys never meet luaL_ref's references.
namespace lua::slot {

constexpr int kState = -7001;          // lightuserdata: the owning State
constexpr int kTraceback = -7002;      // the message handler used by every protected call
constexpr int kObjectsByPtr = -7003;   // weak-valued: host pointer -> userdata
constexpr int kObjectsById = -7004;    // weak-valued: engine instance id -> userdata
constexpr int kDelegateWrappers = -7005;  // function -> { [self or sentinel] = wrapper userdata }
constexpr int kSharedMeta = -7010;     // -7010..-7012: __gc, __tostring, __eq of every class
constexpr int kValueMetaBase = -7100;  // value type metatables, kValueMetaBase - ValueKind

}  // namespace lua::slot
