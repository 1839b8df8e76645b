// Particles, unlit: a soft round spot in the particle's colour, full at the centre, nothing at the rim.
in vec2 v_corner;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
    float r2 = dot(v_corner, v_corner);
    if (r2 >= 1.0) discard;
    float soft = (1.0 - r2) * (1.0 - r2);
    o_color = vec4(v_color.rgb, v_color.a * soft);
}
