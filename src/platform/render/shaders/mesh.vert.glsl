layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_params;
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;
flat out vec4 v_color;
#ifdef UNLIT
out float v_fog;
#elif defined(PIXEL_LIGHTING)
out vec3 v_world;
out vec3 v_normal;
flat out vec2 v_params;
#elif defined(FOLDED)
out vec3 v_base;
out vec3 v_lit;
#else
out vec3 v_diffuse;
out vec3 v_sun;
out vec3 v_specular;
out float v_fog;
#endif
#ifdef TEXTURED
out vec2 v_uv;
#endif
#ifdef SHADOWS
out vec3 v_light;
#endif
void main() {
    mat4 model = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 world = model * vec4(a_position, 1.0);
    v_color = i_color;
#ifndef UNLIT
    // The inverse transpose of a rotation times a scale, without an inverse per vertex.
    vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
    vec3 normal = mat3(model) * (a_normal / max(s2, vec3(1e-8)));
#endif
#ifdef UNLIT
    v_fog = fog_at(world.xyz);
#elif defined(PIXEL_LIGHTING)
    v_world = world.xyz;
    v_normal = normal;
    v_params = i_params.xy;
#elif defined(FOLDED)
    Light l = light_at(world.xyz, normal, i_color.rgb, i_params.xy);
    float fog = fog_at(world.xyz);
    v_base = mix(i_color.rgb * l.diffuse, u_fog_color, fog);
    v_lit = (i_color.rgb * l.sun + l.specular) * (1.0 - fog);
#else
    Light l = light_at(world.xyz, normal, i_color.rgb, i_params.xy);
    v_diffuse = l.diffuse;
    v_sun = l.sun;
    v_specular = l.specular;
    v_fog = fog_at(world.xyz);
#endif
#ifdef TEXTURED
    v_uv = a_uv;
#endif
#ifdef SHADOWS
    // The light's view is orthographic: no divide, and [0, 1] in the map. Faces turned from
    // the sun take more depth bias.
    v_light = (u_light_vp * world).xyz * 0.5 + 0.5;
    float slope = 1.0 - clamp(dot(normalize(normal), u_sun_dir), 0.0, 1.0);
    v_light.z = min(v_light.z - u_shadow.z * (1.0 + 3.0 * slope), 1.0);
#endif
    gl_Position = u_view_proj * world;
}
