// The user interface: with u_fill >= 0 only that share of a full turn shows, clockwise from the top. An
// alpha atlas (the text) keeps its coverage in the red channel.
in vec2 v_uv;
in vec2 v_local;
uniform vec4 u_color;
uniform sampler2D u_texture;
uniform float u_alphaAtlas;
uniform float u_fill;
layout(location = 0) out vec4 o_color;
void main() {
    if (u_fill >= 0.0) {
        vec2 d = v_local - vec2(0.5);
        float turn = atan(d.x, d.y) / 6.28318531;
        if (turn < 0.0) turn += 1.0;
        if (turn > u_fill) discard;
    }
    vec4 t = texture(u_texture, v_uv);
    if (u_alphaAtlas > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    o_color = u_color * t;
}
