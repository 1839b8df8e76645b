#pragma once

#include "engine/scene/Field.h"

#include <utility>
#include <vector>

namespace Brackenfold::Oakrun {

// A list of ints that can sit inside an array field (the vertex groups of a deformed track mesh).
struct IntArray {
    std::vector<int> intArray;

    IntArray() = default;
    explicit IntArray(std::vector<int> array) : intArray(std::move(array)) {}

    static void describe(Engine::RecordBuilder<IntArray>& r) { r.field("intArray", &IntArray::intArray); }
};

} // namespace Brackenfold::Oakrun
