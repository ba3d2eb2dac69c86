precision mediump float;
in vec2 v_corner;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
    float a = v_color.a * (1.0 - smoothstep(0.5, 1.0, length(v_corner)));
    if (a <= 0.003) discard;
    o_color = vec4(v_color.rgb, a);
}
