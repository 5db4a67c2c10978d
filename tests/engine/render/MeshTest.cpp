// Generated meshes: outward winding matching the normals, the maze's angle convention, sharing.
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace luvora {
namespace {

// Checks generated meshes by their geometry instead of stored vertex lists. A MeshDescription goes
// to Mesh::Generate, which builds a mesh, or to Mesh::Get, which shares one between equal
// descriptions. ReadMeshDescription fills a description from JSON and refuses bad ones. The
// winding test runs once for each ShapeCase in its table, and the ring's gap has a test of its
// own.
struct ShapeCase {
    const char* name;
    MeshDescription description;
};

// The ring's sizes are set whatever the shape, so one helper serves the whole table. A sweep of
// 346 degrees leaves a gap of 14.
MeshDescription Shape(MeshShape shape) {
    MeshDescription d;
    d.shape = shape;
    d.innerRadius = 1.35f;
    d.outerRadius = 1.43f;
    d.height = 0.36f;
    d.startAngle = 97.0f;
    d.sweepAngle = 346.0f;
    return d;
}

class MeshWinding : public testing::TestWithParam<ShapeCase> {};

// Every triangle's own facing (from its winding) must agree with its vertex normals, or the
// renderer culls the wrong side and lighting comes out inverted.
TEST_P(MeshWinding, TrianglesFaceTheirNormals) {
    const Mesh mesh = Mesh::Generate(GetParam().description);
    // With no triangles the loop below would pass without checking anything.
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        // The cross product of two edges points to the side the winding faces, and its length is
        // twice the triangle's area, so a length near zero means there is no usable direction.
        const glm::vec3 facing = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(facing) < 1e-9f) continue;  // degenerate slivers at a sphere's poles
        // Only the sign of the dot product matters, so the sum needs no normalising.
        const glm::vec3 normal = a.normal + b.normal + c.normal;
        ASSERT_GT(glm::dot(facing, normal), 0.0f) << GetParam().name << " triangle " << i / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, MeshWinding,
                         testing::Values(ShapeCase{"sphere", Shape(MeshShape::Sphere)},
                                         ShapeCase{"box", Shape(MeshShape::Box)},
                                         ShapeCase{"cylinder", Shape(MeshShape::Cylinder)},
                                         ShapeCase{"ringArc", Shape(MeshShape::RingArc)},
                                         ShapeCase{"plane", Shape(MeshShape::Plane)}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(RingArc, LeavesTheGapAroundItsAngleInTheMazeConvention) {
    // A ring of radius 1.39 with a 0.36 m gap centred on 90 degrees (+x).
    MeshDescription d = Shape(MeshShape::RingArc);
    // Arc length over radius gives the angle: 0.36 / 1.39 is about 0.259 radians or 14.8 degrees,
    // half of it 7.4. The solid part so starts near 97.4 degrees and sweeps about 345.2.
    const float half = glm::degrees(0.36f / 1.39f) / 2.0f;
    d.startAngle = 90.0f + half;
    d.sweepAngle = 360.0f - 2.0f * half;
    const Mesh mesh = Mesh::Generate(d);
    float nearestToGap = 1e9f;
    for (const MeshVertex& v : mesh.vertices) {
        nearestToGap = std::min(nearestToGap,
                                glm::distance(glm::vec2(v.position.x, v.position.z), glm::vec2(1.39f, 0.0f)));
        EXPECT_GE(v.position.y, 0.0f);
        EXPECT_LE(v.position.y, 0.36f + 1e-6f);
    }
    // The walls stand at radii 1.35 and 1.43, not 1.39, so the nearest corner is about 0.182 away;
    // the tolerance covers that.
    EXPECT_NEAR(nearestToGap, 0.18f, 0.01f);  // the gap's edges are half its width from its centre
    EXPECT_NEAR(mesh.boundsMin.z, -1.43f, 0.01f);
    EXPECT_NEAR(mesh.boundsMax.z, 1.43f, 0.01f);
}

TEST(MeshCache, EqualDescriptionsShareOneMeshAndDocumentsAreChecked) {
    MeshDescription d;
    d.shape = MeshShape::Sphere;
    d.radius = 0.12f;
    auto a = Mesh::Get(d);
    auto b = Mesh::Get(d);
    EXPECT_EQ(a.get(), b.get());
    d.radius = 0.13f;
    // The pointer a keeps the first mesh alive, so its address can't be reused and a different
    // address means a different mesh.
    EXPECT_NE(Mesh::Get(d).get(), a.get());

    MeshDescription out;
    EXPECT_TRUE(
        ReadMeshDescription(nlohmann::json::parse(R"({"shape":"sphere","radius":0.12,"segments":40})"), out)
            .IsOk());
    EXPECT_EQ(out.segments, 40);
    EXPECT_FALSE(ReadMeshDescription(nlohmann::json::parse(R"({"shape":"torus"})"), out).IsOk());
    // Each radius is fine alone; the inner one being larger than the outer is what gets refused.
    EXPECT_FALSE(ReadMeshDescription(
                     nlohmann::json::parse(R"({"shape":"ringArc","innerRadius":2,"outerRadius":1})"), out)
                     .IsOk());
    // A misspelt field is refused, where ignoring it would quietly leave the default size.
    EXPECT_FALSE(ReadMeshDescription(nlohmann::json::parse(R"({"shape":"box","radious":1})"), out).IsOk());
}

}  // namespace
}  // namespace luvora
