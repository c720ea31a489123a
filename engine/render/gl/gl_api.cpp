/*
 * Fills the function table entry by entry from the list in the header, stopping at the first name
 * for which the lookup returns null.
 */
#include "engine/render/gl/gl_api.h"

namespace engine::gl {

bool LoadApi(Api& api, ProcLookup lookup, std::string& missing) {
#define HALL_GL_LOAD(type, name)                           \
    api.name = reinterpret_cast<type>(lookup("gl" #name)); \
    if (!api.name) {                                       \
        missing = "gl" #name;                              \
        return false;                                      \
    }
    HALL_GL_FUNCTIONS(HALL_GL_LOAD)
#undef HALL_GL_LOAD
    return true;
}

}  // namespace engine::gl
