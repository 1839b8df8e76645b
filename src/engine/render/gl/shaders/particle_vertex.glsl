// Particles: one square per instance, turned to face the camera (u_right and u_up are the camera's axes in
// the world).
layout(location = 0) in vec2 a_corner;     // -1 to 1 across the square
layout(location = 1) in vec4 a_centreSize; // per particle: centre, side
layout(location = 2) in vec4 a_color;      // per particle
uniform mat4 u_viewProjection;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_color;
void main() {
    v_corner = a_corner;
    v_color = a_color;
    vec3 world = a_centreSize.xyz + (u_right * a_corner.x + u_up * a_corner.y) * (0.5 * a_centreSize.w);
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
