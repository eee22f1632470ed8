/*
 * Builds meshes with the factory and checks their geometry, then checks how the mesh library
 * stores them and links them to shadow proxies and levels of detail. A parameterised suite runs
 * each shape through the same tests of size, winding and normal length, and closed shapes through
 * a gap test. Watertight and InsideConvex work on triangle positions alone, so they can also judge
 * the library's proxies. The library tests share the one library returned by Main(), so each mesh
 * they add has a name of its own.
 */
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/render/MeshFactory.h"
#include "engine/render/MeshLibrary.h"

namespace {

using engine::MeshData;
using engine::MeshFactory;
using engine::MeshPart;

struct Case {
    const char* name;
    std::function<MeshData()> make;
    glm::vec3 size;  // expected bounds extent
    bool closed;
};

// Every edge of a closed surface is shared by exactly two triangles (by
// position: seams duplicate vertices).
bool Watertight(const MeshData& m) {
    // Positions are rounded to a grid of 1e-4, so seam vertices that differ by a rounding error
    // still give the same key: 0.44 and 0.440001 both become 4400.
    auto key = [](glm::vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4),
                               std::lround(p.z * 1e4));
    };
    std::map<std::tuple<decltype(key({})), decltype(key({}))>, int> edges;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            auto a = key(m.vertices[m.indices[t + e]].position);
            auto b = key(m.vertices[m.indices[t + (e + 1) % 3]].position);
            // An edge whose ends share a key has no length, as where a triangle collapses at a
            // pole, and would only spoil the count.
            if (a == b)
                continue;
            // Neighbouring triangles walk a shared edge in opposite directions, so the ends are
            // put in order to make both count towards one entry.
            if (b < a)
                std::swap(a, b);
            ++edges[{a, b}];
        }
    }
    // A count of 1 is an open border, and 3 or more means that extra surfaces meet along the edge.
    // A mesh without triangles passes, so the shape test asserts a triangle count first.
    for (const auto& [edge, n] : edges)
        if (n != 2)
            return false;
    return true;
}

class MeshFactoryTest : public ::testing::TestWithParam<Case> {};

TEST_P(MeshFactoryTest, MeshesAreValidSizedClosedAndWoundOutwards) {
    const Case& c = GetParam();
    const MeshData m = c.make();
    ASSERT_TRUE(m.Valid());
    ASSERT_GT(m.TriangleCount(), 0u);
    const glm::vec3 extent = m.BoundsMax() - m.BoundsMin();
    EXPECT_NEAR(extent.x, c.size.x, 1e-3f) << c.name;
    EXPECT_NEAR(extent.y, c.size.y, 1e-3f) << c.name;
    EXPECT_NEAR(extent.z, c.size.z, 1e-3f) << c.name;
    if (c.closed) {
        EXPECT_TRUE(Watertight(m)) << c.name << " has a gap";
    }
    // Winding agrees with the normals (the renderer culls by winding).
    int against = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const auto& a = m.vertices[m.indices[t]];
        const auto& b = m.vertices[m.indices[t + 1]];
        const auto& d = m.vertices[m.indices[t + 2]];
        // The cross product points outwards for triangles that run counter-clockwise seen from
        // outside. It is compared with the sum of the corner normals, so smooth shading that tilts
        // single normals does no harm. Slivers with hardly any area are skipped, as their
        // direction is just rounding noise.
        const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        if (glm::length(face) > 1e-9f && glm::dot(face, a.normal + b.normal + d.normal) < 0.f)
            ++against;
    }
    EXPECT_EQ(against, 0) << c.name;
    for (const auto& v : m.vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-3f) << c.name;
}

// Sizes follow from the arguments: a coin of radius 0.44 is 0.88 wide, and the prism reaches 0.5 /
// cos(11.25 degrees) = 0.5098 to each side, 1.0196 in all. Shapes marked false skip the gap test
// but still face the others.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshFactoryTest,
    ::testing::Values(
        Case{"coin", [] { return MeshFactory::Coin(0.44f, 0.16f); }, {0.88f, 0.16f, 0.88f}, true},
        Case{"chip", [] { return MeshFactory::Chip(0.44f, 0.16f); }, {0.88f, 0.16f, 0.88f}, true},
        Case{"coin without lip",
             [] { return MeshFactory::Coin(0.44f, 0.16f, 16, false); },
             {0.88f, 0.16f, 0.88f},
             true},
        Case{"chip without lip",
             [] { return MeshFactory::Chip(0.44f, 0.16f, 6, 24, false); },
             {0.88f, 0.16f, 0.88f},
             true},
        // Corners at 0 and 90 degrees, r / cos(pi / 16) out.
        Case{"prism",
             [] { return MeshFactory::Prism(0.5f, 0.2f, -0.2f, 16); },
             {1.0196f, 0.4f, 1.0196f},
             true},
        Case{"box",
             [] {
                 return MeshFactory::Box({2.f, 1.f, 3.f});
             },
             {2.f, 1.f, 3.f},
             true},
        Case{"rounded box",
             [] {
                 return MeshFactory::RoundedBox({7.f, 0.9f, 6.f}, 0.12f);
             },
             {7.f, 0.9f, 6.f},
             true},
        Case{"sharp rounded box",
             [] {
                 return MeshFactory::RoundedBox({1.f, 2.f, 1.f}, 0.f);
             },
             {1.f, 2.f, 1.f},
             false},
        Case{"sphere", [] { return MeshFactory::Sphere(0.5f); }, {1.f, 1.f, 1.f}, true},
        Case{"cylinder", [] { return MeshFactory::Cylinder(0.5f, 2.f); }, {1.f, 2.f, 1.f}, true},
        Case{"quad", [] { return MeshFactory::Quad(2.f, 1.f); }, {2.f, 1.f, 0.f}, false},
        Case{"bad sizes fall back",
             [] {
                 // Negative, NaN and zero sizes are each replaced by 1, which gives a unit cube.
                 return MeshFactory::Box({-1.f, NAN, 0.f});
             },
             {1.f, 1.f, 1.f},
             true}),
    [](const ::testing::TestParamInfo<Case>& param) {
        // Test names may hold just letters, digits and underscores, so "coin without lip" becomes
        // coin_without_lip. The cast is needed since isalnum is undefined for negative char
        // values.
        std::string n = param.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(MeshFactoryParts, ACoinHasARimAndARecessedFaceWhoseIconReadsUpright) {
    const MeshData coin = MeshFactory::Coin(0.5f, 0.2f);
    int rim = 0, face = 0;
    for (const auto& v : coin.vertices) {
        rim += v.part == static_cast<float>(MeshPart::Rim);
        if (v.part != static_cast<float>(MeshPart::Face))
            continue;
        ++face;
        // With a thickness of 0.2 the top is at y = 0.1, so a recessed face has to stay under
        // that.
        EXPECT_LT(v.position.y, 0.1f - 1e-4f);  // set below the lip
        EXPECT_GE(v.uv.x, 0.f);
        EXPECT_LE(v.uv.x, 1.f);
        // The far edge is the icon's top; -x is screen right from the front.
        if (v.normal.y > 0.f && std::abs(v.position.x) < 1e-4f && v.position.z < -0.1f) {
            EXPECT_NEAR(v.uv.y, 0.f, 1e-3f);
        }
        if (v.normal.y > 0.f && std::abs(v.position.z) < 1e-4f && v.position.x < -0.1f) {
            EXPECT_NEAR(v.uv.x, 1.f, 1e-3f);
        }
    }
    EXPECT_GT(rim, 0);
    EXPECT_GT(face, 0);
}

TEST(MeshFactoryParts, AChipRimAlternatesColourAndStripes) {
    const MeshData chip = MeshFactory::Chip(0.44f, 0.16f, 6, 48);
    int stripe = 0, rimSide = 0;
    for (const auto& v : chip.vertices) {
        const float radius = std::hypot(v.position.x, v.position.z);
        if (std::abs(v.normal.y) > 1e-3f || radius < 0.43f)
            continue;  // the outer band only
        if (v.part == static_cast<float>(MeshPart::Stripe))
            ++stripe;
        else if (v.part == static_cast<float>(MeshPart::Rim))
            ++rimSide;
    }
    EXPECT_GT(stripe, 0);
    EXPECT_NEAR(static_cast<double>(stripe) / (stripe + rimSide), 0.5, 0.15);
}

// True when p lies inside (or within eps of) every face plane of a convex
// mesh wound outwards.
bool InsideConvex(const MeshData& hull, glm::vec3 p, float eps = 1e-4f) {
    for (size_t t = 0; t < hull.indices.size(); t += 3) {
        const glm::vec3 a = hull.vertices[hull.indices[t]].position;
        const glm::vec3 b = hull.vertices[hull.indices[t + 1]].position;
        const glm::vec3 c = hull.vertices[hull.indices[t + 2]].position;
        // Unit length makes the dot product a distance in mesh units, so eps is a real length: a
        // point 0.001 outside one plane already fails.
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        if (glm::dot(p - a, n) > eps)
            return false;
    }
    return true;
}

TEST(MeshLibraryTest, CoinsAndChipsCastFromASmallProxyThatCoversEveryLevel) {
    engine::MeshLibrary& lib = engine::MeshLibrary::Main();
    for (engine::MeshId id : {lib.Coin(), lib.Chip()}) {
        const engine::MeshId proxy = lib.ShadowProxy(id);
        ASSERT_TRUE(proxy.valid());
        ASSERT_NE(proxy, id) << lib.NameOf(id);
        EXPECT_TRUE(lib.IsShadowProxy(proxy));
        EXPECT_FALSE(lib.IsShadowProxy(id));
        const MeshData& hull = *lib.Get(proxy);
        EXPECT_TRUE(Watertight(hull));
        // The proxy must have less than a fifth of the triangles of the full mesh: a mesh of 500
        // allows at most 99.
        EXPECT_LT(hull.TriangleCount() * 5, lib.Get(id)->TriangleCount());
        // Every level of detail is the same solid, and casts from the same
        // proxy, which holds all of it.
        for (float pixels : {1000.f, 40.f, 10.f}) {
            const engine::MeshId lod = lib.LodFor(id, pixels);
            const MeshData& m = *lib.Get(lod);
            EXPECT_EQ(lib.ShadowProxy(lod), proxy);
            EXPECT_NEAR(lib.Radius(lod), lib.Radius(id), 1e-3f);
            // Checking vertices is enough, because the hull is convex and a triangle between three
            // inside points lies inside as well.
            int outside = 0;
            for (const auto& v : m.vertices)
                outside += !InsideConvex(hull, v.position);
            EXPECT_EQ(outside, 0) << lib.NameOf(lod);
        }
    }
    // Meshes without a proxy cast themselves.
    EXPECT_EQ(lib.ShadowProxy(lib.Box()), lib.Box());
    EXPECT_FALSE(lib.ShadowProxy(engine::MeshId{999999}).valid());
}

TEST(MeshLibraryTest, ACoinTakesFewerTrianglesAsItShrinksOnScreen) {
    engine::MeshLibrary& lib = engine::MeshLibrary::Main();
    for (engine::MeshId id : {lib.Coin(), lib.Chip()}) {
        EXPECT_EQ(lib.LodFor(id, 500.f), id);
        size_t last = lib.Get(id)->TriangleCount();
        int levels = 0;
        // Walks down from 500 pixels in steps of 20 percent: 500, 400, 320 and so on. Each drop in
        // triangles counts as a level change, so two drops mean three levels. Thresholds closer
        // together than one step would show up as a single drop.
        for (float pixels = 500.f; pixels > 1.f; pixels *= 0.8f) {
            const size_t n = lib.Get(lib.LodFor(id, pixels))->TriangleCount();
            EXPECT_LE(n, last) << pixels;
            levels += n < last;
            last = n;
        }
        EXPECT_EQ(levels, 2) << lib.NameOf(id);
    }
    // A mesh without levels is always itself; bad levels are refused.
    EXPECT_EQ(lib.LodFor(lib.Box(), 1.f), lib.Box());
    const engine::MeshId box = lib.Add("lod-test-box", MeshFactory::Box());
    // Refused are a threshold of zero, a mesh without data and an unknown base; the box must then
    // still have no level.
    EXPECT_FALSE(lib.AddLod(box, MeshFactory::Box(), 0.f).valid());
    EXPECT_FALSE(lib.AddLod(box, MeshData{}, 10.f).valid());
    EXPECT_FALSE(lib.AddLod(engine::MeshId{999999}, MeshFactory::Box(), 10.f).valid());
    EXPECT_EQ(lib.LodFor(box, 1.f), box);
    const engine::MeshId small = lib.AddLod(box, MeshFactory::Box(), 10.f);
    ASSERT_TRUE(small.valid());
    // The threshold belongs to the smaller level: at exactly 10 pixels it is used, at 10.5 it is
    // not.
    EXPECT_EQ(lib.LodFor(box, 10.f), small);
    EXPECT_EQ(lib.LodFor(box, 10.5f), box);
}

TEST(MeshLibraryTest, ABadShadowProxyIsDroppedAndTheMeshCastsItself) {
    engine::MeshLibrary& lib = engine::MeshLibrary::Main();
    MeshData broken;
    broken.AddVertex({0, 0, 0}, {0, 1, 0});
    // One vertex but indices up to 2, so this mesh is invalid. Only the proxy is lost; the box
    // itself is still registered.
    broken.indices = {0, 1, 2};
    const engine::MeshId id = lib.Add("proxy-test-box", MeshFactory::Box(), broken);
    ASSERT_TRUE(id.valid());
    EXPECT_EQ(lib.ShadowProxy(id), id);
}

TEST(MeshLibraryTest, BuiltInsAreThereAndBadMeshesAreRefused) {
    engine::MeshLibrary& lib = engine::MeshLibrary::Main();
    for (engine::MeshId id : {lib.Coin(), lib.Chip(), lib.Box(), lib.Plate(), lib.Sphere(),
                              lib.Cylinder(), lib.Quad(), lib.Bomb(), lib.Hammer()}) {
        ASSERT_TRUE(id.valid());
        ASSERT_NE(lib.Get(id), nullptr);
        EXPECT_EQ(lib.Find(lib.NameOf(id)), id);
    }
    MeshData broken;
    broken.AddVertex({0, 0, 0}, {0, 1, 0});
    broken.indices = {0, 1, 2};
    EXPECT_FALSE(lib.Add("broken", broken).valid());
    // Refusal must leave no trace: the name is not taken either.
    EXPECT_FALSE(lib.Find("broken").valid());
    EXPECT_EQ(lib.Get(engine::MeshId{999999}), nullptr);
}

}  // namespace
