// The mesh shaders come in variants (see `MeshVariant`): a software rasterizer runs every branch
// of a shader for every pixel, so what a batch does not need is left out rather than skipped.
// Light is worked out per vertex (exact for the flat faces of low-poly models; only the shadow
// lookup and the texture stay per pixel) unless PIXEL_LIGHTING asks for it per pixel.
#if !defined(UNLIT) && !defined(PIXEL_LIGHTING) && !defined(TEXTURED)
// Untextured and lit per vertex: the vertex works out the colour in the shade and what the sun
// adds to it, fog included, so a pixel only adds the two by the sun's visibility.
#define FOLDED
#endif
uniform vec3 u_fog_color;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec3 u_eye;
uniform vec4 u_fog;
uniform vec4 u_shadow;
uniform int u_point_count;
uniform vec4 u_point_pos[4];
uniform vec4 u_point_color[4];

struct Light {
    vec3 diffuse;   // times the albedo: ambient and point lights
    vec3 sun;       // times the albedo and the sun's visibility
    vec3 specular;  // times the sun's visibility
};

Light light_at(vec3 world, vec3 normal, vec3 albedo, vec2 params) {
    vec3 n = normalize(normal);
    float ndl = max(dot(n, u_sun_dir), 0.0);
    vec3 v = normalize(u_eye - world);
    vec3 h = normalize(u_sun_dir + v);
    float rough = clamp(params.y, 0.04, 1.0);
    float highlight = pow(max(dot(n, h), 0.0), mix(256.0, 4.0, rough)) * (1.0 - rough) * 0.5 * step(0.0001, ndl);
    float dim = 1.0 - 0.5 * params.x;  // metals keep less diffuse light
    Light l;
    l.diffuse = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5) * dim;
    l.sun = u_sun_color * (ndl * dim);
    l.specular = mix(vec3(1.0), albedo, params.x) * u_sun_color * highlight;
#ifdef POINT_LIGHTS
    for (int i = 0; i < u_point_count; ++i) {
        vec3 d = u_point_pos[i].xyz - world;
        float dist = length(d);
        float att = clamp(1.0 - dist / u_point_pos[i].w, 0.0, 1.0);
        l.diffuse += u_point_color[i].rgb * (max(dot(n, d / max(dist, 0.001)), 0.0) * att * att * dim);
    }
#endif
    return l;
}

float fog_at(vec3 world) {
    return u_fog.z * clamp((length(world - u_eye) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
}
