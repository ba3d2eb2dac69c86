#pragma once
// The 3D world as the active camera sees it: meshes with materials (batched by mesh and
// texture, drawn instanced, frustum-culled), the sun with a shadow map, ambient light from the
// sky, up to four point lights, fog, the sky, route-line ribbons and particles. The quality
// level sets the shadow map, the shadow distance, multisampling and the render scale.

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Rendering.h"
#include "platform/render/Gl.h"
#include "platform/render/Matrix.h"
#include "platform/render/Textures.h"

namespace render {

struct WorldStats {
    int objects = 0;  // mesh renderers seen
    int drawn = 0;    // inside the view
    int batches = 0;  // instanced draw calls of the main pass
    int shadow_casters = 0;
    int shadow_draws = 0;         // 1 when the shadow map was drawn this frame, 0 when it was still valid
    int static_shadow_draws = 0;  // 1 when the still casters' part of it was drawn again
    int static_groups = 0;        // merged batches of still meshes in the view
    int group_builds = 0;         // of those, made again this frame
};

class WorldRenderer {
public:
    explicit WorldRenderer(TextureCache& textures) : textures_(textures) {}
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    bool init(std::string& error);

    // Draws into the output framebuffer (the window's unless set_output says otherwise), `width` x
    // `height` pixels.
    void draw(const engine::Engine& engine, int width, int height);
    // Where draw puts its picture: a framebuffer of the caller's (a letterboxed view), 0 the window.
    void set_output(GLuint framebuffer) { output_ = framebuffer; }
    // Draws what `camera` sees into `framebuffer` (a picture shown in the screen UI).
    void draw_view(const engine::Engine& engine, const engine::Camera& camera, GLuint framebuffer, int width,
                   int height);
    const WorldStats& stats() const { return stats_; }
    // Whether the context rasterizes in software (found at init): then the quality level's
    // multisampling, soft shadows and per-pixel light are left out.
    bool software() const { return software_; }
    void set_software(bool on) { software_ = on; }
    // Compiles every variant of the mesh shader (they are otherwise made when first needed).
    bool build_all_mesh_programs(std::string& error);

private:
    struct GpuMesh {
        std::weak_ptr<engine::Mesh> source;
        std::uint64_t revision = ~0ull;
        std::uint64_t serial = 0;  // which upload the buffers hold
        // Small meshes keep their vertices (8 floats each) and indices to be merged on the CPU.
        std::vector<float> cpu_vertices;
        std::vector<std::uint32_t> cpu_indices;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        std::size_t vertex_capacity = 0, index_capacity = 0;
        engine::Vec3 center;
        float radius = 0;
    };
    struct Instance {
        float model[16];
        float color[4];
        float params[4];  // metallic, roughness, unlit, textured
    };
    struct Group;
    struct Item {
        const engine::MeshRenderer* renderer;
        Group* group;  // the merged batch of still meshes it is drawn in, or nullptr
        GpuMesh* mesh;
        GLuint texture;
        bool transparent;
        bool unlit;
        bool merged;  // drawn merged with other small meshes
        bool casts;
        bool still;           // has kept its place and look for a while
        engine::Vec3 center;  // world bounding sphere
        float radius;
        Instance instance;
    };
    // What a mesh renderer looked like when last drawn, to tell the still ones from the moving.
    struct Track {
        Instance instance;
        const GpuMesh* mesh = nullptr;
        std::uint64_t serial = 0;
        GLuint texture = 0;
        int still = 0;  // draws it has kept the same
        std::uint64_t seen = 0;
    };
    // Small still meshes of one texture in one cell of the ground, placed in the world and kept
    // on the GPU; made again only when what is in it changes.
    struct Group {
        GLuint vao = 0, vbo = 0, ibo = 0;
        std::size_t vertex_bytes = 0, index_bytes = 0;
        GLsizei count = 0;
        GLuint texture = 0;
        bool unlit = false;
        std::uint64_t hash = 0, built = 0;  // of this draw's members, and of the ones it holds
        std::uint64_t seen = 0;             // the draw that last counted its members
        engine::Vec3 center;
        float radius = 0;
        float distance = 0;  // from the eye, this draw
        int members = 0;
    };
    struct TexelRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
    };

    // What a mesh batch's shader does; each combination is its own program.
    enum MeshVariant {
        kTextured = 1,
        kUnlit = 2,
        kShadows = 4,
        kSoftShadows = 8,
        kPointLights = 16,
        kPixelLighting = 32,
        kVariants = 64
    };
    struct MeshProgram {
        GLuint id = 0;
        bool failed = false;
        std::uint64_t frame = ~0ull;  // the frame its uniforms were last set for
    };
    struct MeshUniforms {
        Mat4 view_proj, light_vp;
        engine::Vec3 sun_dir, sun_color, sky_ambient, ground_ambient, eye, fog_color;
        float fog[4] = {}, shadow[4] = {};
        int point_count = 0;
        float point_pos[16] = {}, point_color[16] = {};
    };

    // What one draw sees: the camera, the sun, the sky and the quality level's shadows.
    struct View {
        engine::QualityLevel q;
        const engine::Environment* env;
        engine::Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
        float fov = 60, aspect = 1;
        Mat4 view_proj, light_vp;
        engine::Vec3 zenith, horizon, ground;  // the sky
        engine::Vec3 sun_travel, to_sun, sun_color, ambient, fog_color;
        bool shadows = false;
        bool solid = false;  // the camera clears to a colour: no sky
    };
    // The passes of a draw, in order.
    void begin_draw(const engine::Engine& engine);
    void sweep();  // buffers of meshes, renderers and groups no longer drawn
    View frame_view(int width, int height);
    void shadow_pass(View& v);
    std::uint64_t still_shadow_pass(const View& v, const float planes[6][4]);
    void moving_shadow_pass(const View& v, const float planes[6][4], std::uint64_t key, float radius);
    void begin_shadow(const View& v, GLuint fbo, bool clear);
    void sky_pass(const View& v);
    void mesh_uniforms(const View& v);
    void nearest_point_lights();
    void opaque_and_transparent_pass(const View& v);
    void line_pass(const View& v);
    void particle_pass(const View& v);

    static int normalized(int variant);  // the variant that draws the same
    GLuint mesh_program(int variant, std::string& error);
    bool use_mesh_program(int variant);
    void collect(const engine::SceneObject& o, const Mat4& parent);
    GpuMesh* mesh_for(const std::shared_ptr<engine::Mesh>& mesh);
    void upload(GpuMesh& g, const engine::Mesh& mesh);
    static constexpr std::size_t kMergedMeshVertices = 256;
    static constexpr int kMergedFloats = 16;  // position, normal, uv, colour, params
    void draw_merged(std::size_t from, std::size_t to, bool shadow);
    void append_merged(const Item& it);
    void track(Item& it);
    void gather_groups();
    void build_group(Group& g, std::size_t from, std::size_t to);
    void draw_groups(bool shadow);
    bool inside(const float planes[6][4], const engine::Vec3& center, float radius) const;
    void draw_batches(StreamBuffer& buffer, bool shadow, bool upload = true);
    engine::QualityLevel drawn_quality() const;
    bool ensure_target(Target& t, int w, int h, int samples);
    void ensure_shadow_map(int resolution);

    TextureCache& textures_;
    MeshProgram mesh_programs_[kVariants];
    MeshUniforms uniforms_;
    int frame_variant_ = 0;
    bool software_ = false;
    const engine::Camera* forced_camera_ = nullptr;  // draw_view's camera
    GLuint output_ = 0;                              // where the pass ends up
    GLuint depth_program_ = 0, sky_program_ = 0, line_program_ = 0, particle_program_ = 0;
    GLuint merged_vao_ = 0;
    StreamBuffer merged_vertex_buffer_, merged_index_buffer_;
    std::vector<float> merged_vertices_;
    std::vector<std::uint32_t> merged_indices_;
    GLuint sky_vao_ = 0, line_vao_ = 0, particle_vao_ = 0, quad_vbo_ = 0;
    GLuint shadow_fbo_ = 0, shadow_map_ = 0;
    GLuint static_shadow_fbo_ = 0, static_shadow_map_ = 0;  // the still casters alone
    GLuint shadow_source_ = 0;                              // the map this draw samples
    int shadow_resolution_ = 0;
    std::uint64_t shadow_key_ = 0;         // of what the shadow map holds
    std::uint64_t static_shadow_key_ = 0;  // of what the still casters' map holds
    TexelRect shadow_dirty_;               // where the shadow map differs from the still casters' map
    Target target_;
    StreamBuffer instance_buffer_, shadow_buffer_, line_buffer_, particle_buffer_;
    std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
    std::unordered_map<const engine::MeshRenderer*, Track> tracks_;
    std::unordered_map<std::uint64_t, Group> groups_;
    std::vector<Item*> grouped_;          // this draw's items in groups, by group
    std::vector<Group*> frame_groups_;    // groups with members this draw
    std::vector<Group*> visible_groups_;  // of those, in the view (or the sun's), nearest first
    std::vector<Item> items_;
    std::vector<const Item*> order_;
    std::vector<Instance> instances_;
    std::vector<const engine::LineRenderer*> lines_;
    std::vector<Mat4> line_models_;
    std::vector<const engine::ParticleSystem*> particles_;
    std::vector<const engine::Light*> lights_;
    std::vector<engine::Vec3> light_positions_;
    std::vector<float> scratch_;
    std::vector<std::uint32_t> index_scratch_;
    const engine::Camera* camera_ = nullptr;
    const engine::Light* sun_ = nullptr;
    engine::Vec3 sun_forward_;
    Mat4 camera_model_;
    engine::Vec3 eye_;
    float planes_[6][4] = {};
    WorldStats stats_;
    std::uint64_t frames_ = 0;
    std::uint64_t draws_ = 0;  // passes, the mini map's included
    std::uint64_t uploads_ = 0;
};

}  // namespace render
