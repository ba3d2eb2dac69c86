precision highp float;
uniform vec3 u_eye;
uniform vec4 u_fog;
uniform vec3 u_fog_color;
in vec4 v_color;
in vec3 v_world;
layout(location = 0) out vec4 o_color;
void main() {
    float f = u_fog.z * clamp((length(v_world - u_eye) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    o_color = vec4(mix(v_color.rgb, u_fog_color, f), v_color.a);
}
