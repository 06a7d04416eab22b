// Inline pictures of classic effects: a plasma, a textured tunnel and a
// ray-traced vector cube above a mirror floor.
#include <array>

#include "tools/artgen/effects.h"

namespace artgen {

namespace {

constexpr float PI = 3.14159265358979f;

// Rounding down rather than toward zero keeps negative input in range: -0.25 gives 0.75.
float frac(float v) { return v - std::floor(v); }

}  // namespace

// Draws at twice the size and reduces at the end. The waves use output pixel coordinates, so
// changing S does not alter the pattern.
RgbPicture make_plasma() {
    const int W = 140, H = 105, S = 2;
    // A looping palette, stepped into 256 entries the way a palette-cycling
    // plasma would show it.
    const std::vector<Rgb> loop = {hex(0x08002a), hex(0x2a18c8), hex(0xb01ad0), hex(0xff4a60), hex(0xffd040),
                                   hex(0xfffff0), hex(0x50e8ff), hex(0x1850d0), hex(0x08002a)};
    Canvas c(W * S, H * S);
    c.fill([&](int px, int py) {
        const float x = static_cast<float>(px) / S, y = static_cast<float>(py) / S;
        // Five sines sum to between -5 and 5, which the next step maps to 0..1.
        float v = std::sin(x * 0.065f) + std::sin(y * 0.083f + 1.0f) + std::sin((x + y) * 0.047f + 2.0f) +
                  std::sin(std::hypot(x - 96.0f, y - 30.0f) * 0.095f) +
                  std::sin(std::hypot(x - 20.0f, y - 88.0f) * 0.072f);
        v = (v + 5.0f) / 10.0f;  // 0..1
        // Tripling v runs through the palette three times. The index stops at 255/256 and wraps to
        // 0; the loop's first and last colours are equal, so the wrap shows no seam.
        const float index = std::floor(frac(v * 3.0f) * 256.0f) / 256.0f;
        return ramp(loop, index);
    });
    return c.reduced(S).to_picture();
}

RgbPicture make_tunnel() {
    const int W = 290, H = 120, S = 3;
    const float cx = 168.0f, cy = 56.0f;
    Canvas c(W * S, H * S);
    c.fill([&](int px, int py) {
        const float x = (px + 0.5f) / S, y = (py + 0.5f) / S;
        // The vanishing point drifts: the tunnel bends away to the right.
        const float dx = x - cx, dy = y - cy;
        // The lower limit of 0.5 keeps the division below finite at the vanishing point, capping
        // depth at 92. The factor 1.15 makes rings of equal depth wider than they are high.
        const float dist = std::max(0.5f, std::hypot(dx, dy * 1.15f));
        // Depth is the reciprocal of screen distance: 1 at 46 pixels from the centre, 2 at 23.
        const float depth = 46.0f / dist;
        const float bend = depth * 0.35f;
        const float angle = std::atan2(dy, dx) + bend * 0.2f;
        const float u = (angle / (2 * PI) + 0.5f) * 16.0f;  // 16 plates around
        const float v = depth * 3.0f + 0.3f;
        // Riveted plates with grooves, and an XOR pattern etched in.
        const float fu = frac(u), fv = frac(v);
        // Each factor drops to 0 at one plate border, so the product darkens all four sides.
        const float groove = smoothstep(0.0f, 0.08f, fu) * smoothstep(0.0f, 0.08f, 1 - fu) *
                             smoothstep(0.0f, 0.1f, fv) * smoothstep(0.0f, 0.1f, 1 - fv);
        const int tu = static_cast<int>(std::floor(u)), tv = static_cast<int>(std::floor(v));
        // Each plate is a 32 x 32 grid. At fu 0.25 and fv 0.5 the cells are 8 and 16, their XOR is
        // 24, and etch is about 0.77.
        const int xu = static_cast<int>(fu * 32.0f), xv = static_cast<int>(fv * 32.0f);
        const float etch = static_cast<float>((xu ^ xv) & 31) / 31.0f;
        // The bend can push u past 16; the mask wraps it to the same 16 columns, so plates match
        // across the angle's seam.
        const float plate = hash01(tu & 15, tv, 7);
        Rgb metal = mix(hex(0x2c3c70), hex(0x8098c8), plate) * (0.6f + 0.55f * etch);
        if (plate > 0.86f) metal = mix(hex(0xff8a30), hex(0xffd080), etch);  // warning lights
        const float rivet = std::hypot(fu - 0.5f, (fv - 0.5f) * 0.8f) < 0.07f ? 0.5f : 0.0f;
        // Brightest at 1.2 radians, which is toward the bottom because y grows downward. The sum
        // spans 0.1 to 1.1, hence the clamp.
        const float light = std::pow(clamp01(std::cos(angle - 1.2f) * 0.5f + 0.6f), 1.5f);
        Rgb colour = metal * (groove * 0.85f + 0.15f) * (0.45f + 0.8f * light) + hex(0xffffff) * (rivet * light * 0.4f);
        // Far plates fade into the dark; a cold light waits at the end.
        const float fog = clamp01(std::exp(-(depth - 1.2f) * 0.28f));
        // The glow is added after the fog, so it is not dimmed with the plates.
        colour = colour * fog + hex(0x70a0ff) * (0.7f * std::exp(-dist / 6.0f));
        return colour;
    });
    return c.reduced(S).to_picture();
}

namespace {

struct Vec {
    float x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, float k) { return {a.x * k, a.y * k, a.z * k}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Needs a non-zero vector, since it divides by the length.
Vec normalised(Vec a) { return a * (1.0f / std::sqrt(dot(a, a))); }

// The cube: centre, orientation (columns are its local axes) and half size.
struct Cube {
    Vec centre;
    // Must be perpendicular unit vectors: hit_cube uses plain dot products with them as local
    // coordinates.
    std::array<Vec, 3> axes;
    float half;
};

struct Hit {
    float t = 1e9f;
    Vec normal;
    Vec local;  // hit point in the cube's frame
    bool found = false;
};

// Turns the ray into the cube's frame and cuts it against three pairs of parallel faces. The ray
// hits if its latest entry comes no later than its earliest exit.
Hit hit_cube(const Cube& cube, Vec origin, Vec dir) {
    const Vec o = origin - cube.centre;
    const float lo[3] = {dot(o, cube.axes[0]), dot(o, cube.axes[1]), dot(o, cube.axes[2])};
    const float ld[3] = {dot(dir, cube.axes[0]), dot(dir, cube.axes[1]), dot(dir, cube.axes[2])};
    float t_near = -1e9f, t_far = 1e9f;
    int axis = 0;
    float sign = 1;
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to a pair of faces would divide by almost zero. It misses if it runs
        // outside them; otherwise that pair sets no limit.
        if (std::fabs(ld[k]) < 1e-7f) {
            if (std::fabs(lo[k]) > cube.half) return {};
            continue;
        }
        float t1 = (-cube.half - lo[k]) / ld[k], t2 = (cube.half - lo[k]) / ld[k];
        // A ray travelling along the positive axis enters through the negative face, so the normal
        // points backward. With half 0.72, start -2 and step 1, entry is 1.28 and exit 2.72. The
        // swap handles the opposite direction.
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > t_near) {
            t_near = t1;
            axis = k;
            sign = s;
        }
        t_far = std::min(t_far, t2);
    }
    // Also rejects cubes behind the origin and rays that start inside the cube.
    if (t_near > t_far || t_near < 1e-4f) return {};
    Hit h;
    h.t = t_near;
    h.found = true;
    h.normal = cube.axes[static_cast<size_t>(axis)] * sign;
    h.local = {lo[0] + ld[0] * t_near, lo[1] + ld[1] * t_near, lo[2] + ld[2] * t_near};
    return h;
}

// Points toward the light, so a positive dot product with a normal means a lit face; shadow rays
// follow it too.
const Vec LIGHT = normalised({-0.45f, 0.85f, -0.8f});
const Vec FILL = normalised({0.9f, 0.15f, -0.45f});

Rgb shade_cube(const Cube& cube, const Hit& h, Vec dir) {
    // Faces of one deep colour each; bevelled edges catch the light.
    const float a[3] = {std::fabs(h.local.x) / cube.half, std::fabs(h.local.y) / cube.half,
                        std::fabs(h.local.z) / cube.half};
    int near_edges = 0;
    // The face that was hit already has one coordinate near 1, so a second above 0.9 marks an
    // edge.
    for (float v : a) near_edges += v > 0.9f ? 1 : 0;
    const float edge = near_edges >= 2 ? 1.0f : 0.0f;
    const float diffuse = std::max(0.0f, dot(h.normal, LIGHT));
    const Vec reflected = dir - h.normal * (2.0f * dot(dir, h.normal));
    const float specular = std::pow(std::max(0.0f, dot(reflected, LIGHT)), 24.0f);
    // Picks the colour by which local axis the face lies across; opposite faces share one.
    const float facing = std::fabs(dot(h.normal, cube.axes[1])) > 0.9f
                             ? 0.0f
                             : (std::fabs(dot(h.normal, cube.axes[0])) > 0.9f ? 0.5f : 1.0f);
    const Rgb base = ramp({hex(0x3050ff), hex(0x8020e0), hex(0x2068f0)}, facing);
    // Runs from 0.5 at the cube's local bottom to 1.0 at its top.
    const float grad = 0.75f + 0.25f * (h.local.y / cube.half);
    const float fill = std::max(0.0f, dot(h.normal, FILL));
    Rgb c = base * (0.2f + 1.0f * diffuse) * grad + hex(0x40d0ff) * (fill * 0.5f) + hex(0xffffff) * (specular * 0.9f);
    c = mix(c, hex(0xc0e0ff) * (0.4f + 0.6f * diffuse), edge * 0.6f);
    return c;
}

Rgb background(Vec dir) {
    const float t = clamp01(dir.y * 2.0f + 0.4f);
    return ramp({hex(0x3a1450), hex(0x120a34), hex(0x04041a)}, t);
}

}  // namespace

// Sends one ray per enlarged pixel. The nearer of cube and floor wins, and the background fills
// the rest; floor points send two more rays, for shadow and reflection.
RgbPicture make_cube() {
    const int W = 120, H = 120, S = 3;
    const float yaw = 0.62f, pitch = 0.5f;
    Cube cube;
    cube.centre = {0.18f, 0.15f, 0.0f};
    cube.half = 0.72f;
    const Vec ax = {std::cos(yaw), 0, std::sin(yaw)};
    const Vec az0 = {-std::sin(yaw), 0, std::cos(yaw)};
    // Tilting within the plane of the vertical and az0 keeps this axis perpendicular to ax.
    const Vec ay = normalised(Vec{0, std::cos(pitch), 0} - az0 * std::sin(pitch));
    const Vec az = normalised(cross(ax, ay));
    cube.axes = {ax, ay, az};
    // The cube's lowest corner is near -0.83, so it hovers clear of the floor.
    const float floor_y = -1.05f;
    const Vec eye = {0.0f, 0.9f, -4.4f};
    const Vec forward = normalised(Vec{0.0f, -0.3f, 0.0f} - eye);
    const Vec right = normalised(cross({0, 1, 0}, forward));
    const Vec up = cross(forward, right);
    const float focal = 2.1f;

    Canvas c(W * S, H * S);
    c.fill([&](int px, int py) {
        const float sx = ((px + 0.5f) / (W * S) - 0.5f) * 2.0f;
        const float sy = ((py + 0.5f) / (H * S) - 0.5f) * 2.0f;
        // Screen y grows downward, so up is subtracted. The half-width 1 against focal 2.1 gives a
        // view of about 51 degrees.
        const Vec dir = normalised(forward * focal + right * sx - up * sy);
        const Hit h = hit_cube(cube, eye, dir);
        // Only descending rays meet the floor; others get a distance that the background test
        // below catches.
        const float t_floor = dir.y < 0 ? (floor_y - eye.y) / dir.y : 1e9f;
        if (h.found && h.t < t_floor) return shade_cube(cube, h, dir);
        if (t_floor >= 1e8f) return background(dir);
        // The floor: dark glossy tiles mirroring the cube, with its shadow.
        const Vec p = eye + dir * t_floor;
        // Comparing with 0 works for negative sums too, where an odd remainder is -1.
        const bool tile =
            (static_cast<int>(std::floor(p.x * 1.5f)) + static_cast<int>(std::floor(p.z * 1.5f))) % 2 == 0;
        Rgb floor = tile ? hex(0x1a1c40) : hex(0x0a0a1e);
        const float gu = frac(p.x * 1.5f), gv = frac(p.z * 1.5f);
        const float line = 1.0f - smoothstep(0.0f, 0.05f, std::min(std::min(gu, 1 - gu), std::min(gv, 1 - gv)));
        floor = floor + hex(0x4050c0) * (0.4f * line);
        const Hit shadow = hit_cube(cube, p, LIGHT);
        if (shadow.found) floor = floor * 0.4f;
        // The floor is level, so mirroring only flips y and the length stays 1.
        const Vec mirrored = {dir.x, -dir.y, dir.z};
        const Hit r = hit_cube(cube, p, mirrored);
        // Reflection grows from 0.35 looking straight down toward 0.8 at grazing angles.
        const float fresnel = 0.35f + 0.45f * std::pow(1.0f - std::fabs(dir.y), 3.0f);
        const Rgb reflection = r.found ? shade_cube(cube, r, mirrored) : background(mirrored);
        Rgb colour = mix(floor, reflection, fresnel);
        // The floor fades into the distance.
        const float haze = smoothstep(4.0f, 14.0f, t_floor);
        return mix(colour, hex(0x1a0c30), haze);
    });
    return c.reduced(S).to_picture();
}

}  // namespace artgen
