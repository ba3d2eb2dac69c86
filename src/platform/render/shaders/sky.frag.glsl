precision highp float;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
in vec3 v_color;
in vec3 v_dir;
layout(location = 0) out vec4 o_color;
void main() {
    float s = max(dot(normalize(v_dir), u_sun_dir), 0.0);
    float s8 = s * s;
    s8 *= s8;
    s8 *= s8;
    float s64 = s8 * s8;
    s64 *= s64;
    s64 *= s64;
    float s512 = s64 * s64;
    s512 *= s512;
    s512 *= s512;
    float disc = s512 * s64 * s8 * s8 * s8;  // s to the 600th
    o_color = vec4(v_color + u_sun_color * (disc * 0.8), 1.0);
}
