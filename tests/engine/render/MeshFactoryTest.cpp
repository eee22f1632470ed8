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
    auto key = [](glm::vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4),
                               std::lround(p.z * 1e4));
    };
    std::map<std::tuple<decltype(key({})), decltype(key({}))>, int> edges;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            auto a = key(m.vertices[m.indices[t + e]].position);
            auto b = key(m.vertices[m.indices[t + (e + 1) % 3]].position);
            if (a == b)
                continue;
            if (b < a)
                std::swap(a, b);
            ++edges[{a, b}];
        }
    }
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
        const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        if (glm::length(face) > 1e-9f && glm::dot(face, a.normal + b.normal + d.normal) < 0.f)
            ++against;
    }
    EXPECT_EQ(against, 0) << c.name;
    for (const auto& v : m.vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-3f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshFactoryTest,
    ::testing::Values(
        Case{"coin", [] { return MeshFactory::Coin(0.44f, 0.16f); }, {0.88f, 0.16f, 0.88f}, true},
        Case{"chip", [] { return MeshFactory::Chip(0.44f, 0.16f); }, {0.88f, 0.16f, 0.88f}, true},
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
                 return MeshFactory::Box({-1.f, NAN, 0.f});
             },
             {1.f, 1.f, 1.f},
             true}),
    [](const ::testing::TestParamInfo<Case>& param) {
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
    EXPECT_FALSE(lib.Find("broken").valid());
    EXPECT_EQ(lib.Get(engine::MeshId{999999}), nullptr);
}

}  // namespace
