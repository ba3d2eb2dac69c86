precision highp float;
precision highp sampler2DShadow;
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadow_map;
flat in vec4 v_color;
#ifdef UNLIT
in float v_fog;
#elif defined(PIXEL_LIGHTING)
in vec3 v_world;
in vec3 v_normal;
flat in vec2 v_params;
#elif defined(FOLDED)
in vec3 v_base;
in vec3 v_lit;
#else
in vec3 v_diffuse;
in vec3 v_sun;
in vec3 v_specular;
in float v_fog;
#endif
#ifdef TEXTURED
in vec2 v_uv;
#endif
#ifdef SHADOWS
in vec3 v_light;
#endif
layout(location = 0) out vec4 o_color;

#ifdef SHADOWS
float sun_visibility() {
    vec3 p = v_light;
#ifdef SOFT_SHADOWS
    float t = u_shadow.y;
    float s = texture(u_shadow_map, vec3(p.xy + vec2(-t, -t), p.z));
    s += texture(u_shadow_map, vec3(p.xy + vec2(t, -t), p.z));
    s += texture(u_shadow_map, vec3(p.xy + vec2(-t, t), p.z));
    s += texture(u_shadow_map, vec3(p.xy + vec2(t, t), p.z));
    s *= 0.25;
#else
    float s = texture(u_shadow_map, p);
#endif
    // Outside the map is in the sun.
    vec2 inside = step(vec2(0.0), p.xy) * step(p.xy, vec2(1.0));
    return mix(1.0, s, inside.x * inside.y);
}
#else
float sun_visibility() {
    return 1.0;
}
#endif

void main() {
    vec4 albedo = v_color;
#ifdef TEXTURED
    albedo *= texture(u_texture, v_uv);
#endif
#ifdef UNLIT
    vec3 c = albedo.rgb;
    float fog = v_fog;
#elif defined(PIXEL_LIGHTING)
    Light l = light_at(v_world, v_normal, albedo.rgb, v_params);
    float lit = sun_visibility();
    vec3 c = albedo.rgb * (l.diffuse + l.sun * lit) + l.specular * lit;
    float fog = fog_at(v_world);
#elif defined(FOLDED)
    vec3 c = v_base + v_lit * sun_visibility();
    float fog = 0.0;
#else
    float lit = sun_visibility();
    vec3 c = albedo.rgb * (v_diffuse + v_sun * lit) + v_specular * lit;
    float fog = v_fog;
#endif
#ifdef FOLDED
    o_color = vec4(c, albedo.a);
#else
    o_color = vec4(mix(c, u_fog_color, fog), albedo.a);
#endif
}
