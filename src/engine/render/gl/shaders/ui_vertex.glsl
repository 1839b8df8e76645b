// The user interface, in window pixels from the bottom left. `a_local` runs 0 to 1 across the quad, for the
// radial fill.
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec2 a_local;
uniform vec2 u_screen;
out vec2 v_uv;
out vec2 v_local;
void main() {
    v_uv = a_uv;
    v_local = a_local;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
