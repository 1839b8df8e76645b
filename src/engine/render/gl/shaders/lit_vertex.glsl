// The lit surfaces: every drawable in its material's colour and main texture, with the shadow map's
// coordinates of each vertex.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
uniform mat4 u_shadowMatrix; // world to the shadow map's texture coordinates and depth
uniform vec4 u_textureTransform; // scale in xy, offset in zw
out vec3 v_normal;
out vec4 v_shadowPosition;
out vec2 v_uv;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_normal = u_normalMatrix * a_normal;
    v_uv = a_uv * u_textureTransform.xy + u_textureTransform.zw;
    v_shadowPosition = u_shadowMatrix * world;
    gl_Position = u_viewProjection * world;
}
