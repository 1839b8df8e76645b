// Costs of the scene core: one frame over many components, one message broadcast over a tank-sized tree, and
// leaving a scene of many top-level objects (it grows with their number, not with its square).

#include "engine/runtime/Runtime.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Brackenfold::Engine;

// The clobber is a compiler barrier, so the otherwise empty callback still counts as having a side
// effect.
class Idle_CS : public Component {
    OAKRUN_COMPONENT(Idle_CS, Component)
public:
    void onFrame() override { benchmark::ClobberMemory(); }
};

class Listener_CS : public Component {
    OAKRUN_COMPONENT(Listener_CS, Component)
public:
    int heard = 0;
    void Track_Destroyed_Linkage(bool isLeft) { heard += isLeft ? 1 : 2; }
    // The string given here has to match the name in the MessageName that the broadcast benchmark
    // sends.
    static void describe(ClassBuilder<Listener_CS>& c) {
        c.receive<&Listener_CS::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
    }
};

// Handles no message, so in the broadcast it is only something to pass over.
class Bystander_CS : public Component {
    OAKRUN_COMPONENT(Bystander_CS, Component)
};

void BM_FrameOfIdleComponents(benchmark::State& state) {
    Runtime runtime({});
    runtime.log().setPrinting(false);
    Scene& scene = runtime.newScene("Bench");
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        scene.createNode("Idle").add<Idle_CS>();
    runtime.frame(1.0f / 60.0f); // begin calls
    for (auto _ : state)
        runtime.frame(1.0f / 60.0f);
    // One item is one component in one frame.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfIdleComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UnloadTopLevelObjects(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Built anew in each iteration, with the clock stopped, because unload() empties it. Its
        // destructor runs at the end of the iteration, after timing has resumed.
        Scene scene(nullptr, "Bench");
        for (int i = 0; i < count; ++i)
            scene.createNode("Loose").add<Bystander_CS>();
        state.ResumeTiming();
        scene.unload();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// With linear cost the second size takes about ten times as long as the first; with quadratic
// cost, about a hundred times.
BENCHMARK(BM_UnloadTopLevelObjects)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BroadcastOverTankTree(benchmark::State& state) {
    Runtime runtime({});
    runtime.log().setPrinting(false);
    Scene& scene = runtime.newScene("Bench");
    // A tank-sized tree: 200 objects, three bystander components on every tenth, a dozen receivers.
    Node& root = scene.createNode("Tank");
    std::vector<Node*> all{&root};
    for (int i = 1; i < 200; ++i) {
        // i / 4 is below i, so the parent is already in the list. Part 199 hangs under 49, then
        // 12, 3 and the root.
        Node& n = scene.createNode("Part", all[static_cast<std::size_t>(i / 4)]);
        all.push_back(&n);
        if (i % 10 == 0)
            for (int k = 0; k < 3; ++k)
                n.add<Bystander_CS>();
    }
    // The indices run from 3 to 179, inside the 200 nodes. They are odd, so no listener shares a
    // node with bystanders, which sit on multiples of ten.
    for (int i = 0; i < 12; ++i)
        all[static_cast<std::size_t>(i * 16 + 3)]->add<Listener_CS>();
    const MessageName message{"Track_Destroyed_Linkage"};
    for (auto _ : state)
        root.broadcast(message, true);
}
BENCHMARK(BM_BroadcastOverTankTree)->Unit(benchmark::kMicrosecond);

} // namespace
