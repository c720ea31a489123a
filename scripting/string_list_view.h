#pragma once
// A host list of strings as scripts see it in place (TALMOREX_AppConst.ModuleList): a userdata
// over the host's vector, so an edit made through it reaches the host at once. Elements are
// read and written 1-based like a script array (list[1], #list, list[#list + 1] = name), with
// the list members Add, Remove, Clear, Contains, Count, and ToTable for a copy to iterate.
#include <string>
#include <vector>

#include "binding/lua.h"

namespace hall {

struct StringListView {
    std::vector<std::string>* list = nullptr;
};

void PushStringListView(lua_State* L, std::vector<std::string>* list);

}  // namespace hall

namespace lua {
template <>
struct Stack<hall::StringListView> {
    static void push(lua_State* L, const hall::StringListView& v) { hall::PushStringListView(L, v.list); }
};
}  // namespace lua
