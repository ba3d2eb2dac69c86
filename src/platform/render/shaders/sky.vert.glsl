uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_forward;
uniform vec2 u_extent;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform ivec2 u_cells;
out vec3 v_color;
out vec3 v_dir;
void main() {
    int cell = gl_VertexID / 6, corner = gl_VertexID - cell * 6;
    // Two triangles a cell: corners 0 1 2 and 2 1 3 of the cell's square.
    int k = corner < 3 ? corner : (corner == 3 ? 2 : (corner == 4 ? 1 : 3));
    vec2 at = vec2(float(cell - (cell / u_cells.x) * u_cells.x + (k & 1)), float(cell / u_cells.x + (k >> 1)));
    vec2 p = at / vec2(u_cells) * 2.0 - 1.0;
    v_dir = u_forward + u_right * p.x * u_extent.x + u_up * p.y * u_extent.y;
    vec3 d = normalize(v_dir);
    vec3 c = d.y >= 0.0 ? mix(u_horizon, u_zenith, pow(d.y, 0.55)) : mix(u_horizon, u_ground, pow(-d.y, 0.4));
    float s = max(dot(d, u_sun_dir), 0.0);
    v_color = c + u_sun_color * (pow(s, 12.0) * 0.12);
    gl_Position = vec4(p, 1.0, 1.0);
}
