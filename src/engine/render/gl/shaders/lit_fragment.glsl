// Diffuse light from the main light, darkened where the shadow map says the light does not reach, plus a
// fixed ambient share.
in vec3 v_normal;
in vec4 v_shadowPosition;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_texture; // white where the surface has no texture
uniform vec3 u_lightDirection; // the way the light travels
uniform vec3 u_lightColor;     // colour times intensity
uniform vec3 u_ambient;
uniform highp sampler2DShadow u_shadowMap;
uniform float u_shadowStrength; // 0: no shadow map this frame
layout(location = 0) out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -u_lightDirection), 0.0);
    vec3 p = v_shadowPosition.xyz / v_shadowPosition.w;
    if (u_shadowStrength > 0.0 && diffuse > 0.0 && all(greaterThanEqual(p, vec3(0.0))) &&
        all(lessThanEqual(p, vec3(1.0)))) {
        float bias = 0.0015 + 0.003 * (1.0 - diffuse);
        float reached = texture(u_shadowMap, vec3(p.xy, p.z - bias));
        diffuse *= mix(1.0, reached, u_shadowStrength);
    }
    vec4 surface = u_color * texture(u_texture, v_uv);
    o_color = vec4(surface.rgb * (u_ambient + u_lightColor * diffuse), surface.a);
}
