#pragma once

// Meshes made from a short description instead of a vertex list, for the data loaders only (keep this
// header out of widely included ones). A mesh file may hold a "heightfield" in place of "vertices" and
// "indices": a terrain grid with generated normals and tiling texture coordinates.
//
//   {"heightfield": {
//      "size": [400, 400],          metres along x and z, centred on the object's origin
//      "cells": [160, 160],         grid cells along x and z (1 to 1024 each)
//      "base": 0,                   height of the open ground                          (default 0)
//      "textureTile": 8,            metres per repeat of the texture                   (default 10)
//      "noise": {"amplitude": 0.3, "scale": 20, "seed": 1},   gentle unevenness        (optional)
//      "hills": [{"center": [x, z], "radius": 40, "height": 6}],   a cosine bump each; the radius may be
//                                   [rx, rz] for an oval; a negative height makes a hollow
//      "flats": [{"center": [x, z], "size": [sx, sz], "height": 0, "blend": 10}],   held level: a
//                                   rectangle (or "radius" for a disc) at "height" (default: the ground's
//                                   height at the centre), eased into the ground over "blend" metres
//      "ramps": [{"from": [x, z], "to": [x, z], "width": 8, "height": [0, 5], "blend": 6}]
//                                   a straight incline from the first height to the second
//   }}
//
// Heights: base + noise + every hill, then each flat and each ramp in their order, each pulling the
// height towards its own with full weight inside and a smooth fall-off across its blend distance.

#include "engine/core/Vec.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Brackenfold::Engine {

class Mesh;

struct Heightfield {
    struct Hill {
        Vec2 center{};     // x, z
        Vec2 radius{1, 1}; // along x and z
        float height = 0;
    };
    struct Flat {
        Vec2 center{};
        Vec2 size{};      // full size of a rectangle; zero when it is a disc
        float radius = 0; // a disc's radius; zero when it is a rectangle
        bool hasHeight = false;
        float height = 0;
        float blend = 10;
    };
    struct Ramp {
        Vec2 from{}, to{};
        float width = 8;
        float fromHeight = 0, toHeight = 0;
        float blend = 6;
    };

    Vec2 size{100, 100};
    int cellsX = 1, cellsZ = 1;
    float base = 0;
    float textureTile = 10;
    float noiseAmplitude = 0;
    float noiseScale = 20;
    int noiseSeed = 1;
    std::vector<Hill> hills;
    std::vector<Flat> flats;
    std::vector<Ramp> ramps;

    // The surface's height at (x, z), in the mesh's frame; the grid samples this at its vertices.
    float heightAt(float x, float z) const;
    // A triangle grid of cellsX × cellsZ cells over `size`, faces up, with normals and texture coordinates.
    void build(Mesh& mesh) const;
};

// Reads a "heightfield" value. On a bad field returns false, with `error` naming the field
// ("field 'heightfield.hills[2].radius' must be ..."); fields it does not know are listed in `warnings`
// and skipped.
bool readHeightfield(const nlohmann::json& value, Heightfield& out, std::string& error,
                     std::vector<std::string>& warnings);

} // namespace Brackenfold::Engine
