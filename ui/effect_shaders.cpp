/*
 * Holds the shader sources for the guide mask and the blur, and registers each on the first call
 * of its getter. A function-local static keeps the result, so later calls hand back the same
 * shared pointer without registering again. The mask goes through the model and view-projection
 * matrices and blends by alpha; the blur takes its positions as they come and is drawn opaque.
 */
#include "ui/effect_shaders.h"

#include <string>

#include "engine/render/shader.h"

namespace hall {

namespace {

// The vertex colour and texture coordinates pass through unchanged, and the fragment stage relies
// on the latter running from 0 to 1 across the image to find local positions.
constexpr const char* kUIVertex = R"(
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_UV0;
uniform mat4 u_Model;
uniform mat4 u_ViewProj;
out vec4 v_Color;
out vec2 v_UV;
void main() {
    v_Color = a_Color;
    v_UV = a_UV0;
    gl_Position = u_ViewProj * (u_Model * vec4(a_Position, 1.0));
}
)";

// The image's texture and colours, clear inside the hole. `_LocalRect` (x, y, width, height of
// the image's rect) turns the quad's texture coordinates back into local positions.
constexpr const char* kGuideLayerFragment = R"(
in vec4 v_Color;
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _LocalRect;
uniform float _RoundMode;
uniform float _CenterX;
uniform float _CenterY;
uniform float _Radius;
uniform float _Width;
uniform float _Height;
uniform float _CenterX2;
uniform float _CenterY2;
uniform float _Radius2;
uniform float _CenterX3;
uniform float _CenterY3;
uniform float _Radius3;
out vec4 o_Color;
float roundedBox(vec2 p, vec2 halfSize, float r) {
    r = clamp(r, 0.0, min(halfSize.x, halfSize.y));
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
    vec4 c = texture(_MainTex, v_UV) * v_Color * _Color;
    vec2 p = _LocalRect.xy + v_UV * _LocalRect.zw;
    bool hole;
    if (_RoundMode < 0.5) {
        hole = distance(p, vec2(_CenterX, _CenterY)) < _Radius;
    } else if (_RoundMode < 1.5) {
        hole = roundedBox(p - vec2(_CenterX, _CenterY), vec2(_Width, _Height) * 0.5, _Radius) < 0.0;
    } else {
        hole = distance(p, vec2(_CenterX, _CenterY)) < _Radius ||
               distance(p, vec2(_CenterX2, _CenterY2)) < _Radius2 ||
               distance(p, vec2(_CenterX3, _CenterY3)) < _Radius3;
    }
    o_Color = vec4(c.rgb, hole ? 0.0 : c.a);
}
)";

// No matrices are applied, so the mesh has to supply clip-space positions: a full-screen quad
// spans -1 to 1.
constexpr const char* kBlitVertex = R"(
in vec3 a_Position;
in vec2 a_UV0;
out vec2 v_UV;
void main() {
    v_UV = a_UV0;
    gl_Position = vec4(a_Position, 1.0);
}
)";

// A 3 x 3 Gaussian (1 2 1) spread `_BlurRadius` source texels apart.
constexpr const char* kGaussBlurFragment = R"(
in vec2 v_UV;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurRadius;
out vec4 o_Color;
void main() {
    vec2 o = _MainTex_TexelSize.xy * _BlurRadius;
    vec4 s = texture(_MainTex, v_UV) * 4.0;
    s += (texture(_MainTex, v_UV + vec2(o.x, 0.0)) + texture(_MainTex, v_UV - vec2(o.x, 0.0)) +
          texture(_MainTex, v_UV + vec2(0.0, o.y)) + texture(_MainTex, v_UV - vec2(0.0, o.y))) * 2.0;
    s += texture(_MainTex, v_UV + o) + texture(_MainTex, v_UV - o) +
         texture(_MainTex, v_UV + vec2(o.x, -o.y)) + texture(_MainTex, v_UV + vec2(-o.x, o.y));
    o_Color = s / 16.0;
}
)";

}  // namespace

// The fragment stage picks the hole by _RoundMode: 0 a circle, 1 a rounded box, 2 three circles. A
// _LocalRect of (-50, -50, 100, 100) turns texture coordinate (0.5, 0.5) into local point (0, 0).
// The box's corner radius is limited to half the shorter side, so 40 on a 100 by 60 box acts as
// 30. Comparisons are strict, so a circle of radius 0 cuts nothing. Inside the hole the colour
// stays and alpha becomes 0.
const std::shared_ptr<engine::Shader>& GuideLayerShader() {
    static const std::shared_ptr<engine::Shader> shader = engine::Shader::Register({std::string(kGuideLayerShader),
                                                                                    kUIVertex,
                                                                                    kGuideLayerFragment,
                                                                                    engine::BlendMode::Alpha,
                                                                                    false,
                                                                                    false,
                                                                                    3000,
                                                                                    {{"RenderType", "Transparent"}}});
    return shader;
}

// The weights add up to 4 + 4 * 2 + 4 * 1 = 16, and dividing by 16 keeps a flat colour at its
// brightness. With _BlurRadius 0 all nine samples fall on the same point and the image comes out
// unchanged.
const std::shared_ptr<engine::Shader>& GaussBlurShader() {
    static const std::shared_ptr<engine::Shader> shader =
        engine::Shader::Register({std::string(kGaussBlurShader), kBlitVertex, kGaussBlurFragment,
                                  engine::BlendMode::Opaque, false, false, 2000});
    return shader;
}

}  // namespace hall
