// One engine frame of a busy scene: 2,000 objects in a shallow tree, each with an updating
// component, and 1,000 endless tweens moving half of them. Target: under 0.5 ms per frame.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"

namespace {

struct Spinner : engine::Component {
    float angle = 0.0f;
    void Update() override {
        angle += 1.0f;
        if (angle > 360.0f) angle -= 360.0f;
    }
};

void BuildScene() {
    engine::Engine::Reset();
    int count = 0;
    auto add = [&count](engine::Object* o) {
        o->AddComponent<Spinner>();
        if (count++ % 2 == 0)
            engine::Tweens::moveLocal(o, {100.0f, 50.0f}, 1.0f + 0.001f * static_cast<float>(count % 100))
                .setEase(engine::Ease::InOutSine)
                .setLoopPingPong(-1);
    };
    for (int group = 0; group < 20; ++group) {
        engine::Object* parent = engine::Object::Create("Group" + std::to_string(group));
        add(parent);
        for (int i = 0; i < 99; ++i) add(engine::Object::Create("Item" + std::to_string(i), parent));
    }
    engine::Engine::step(1.0f / 60);  // Start hooks and tween start values out of the way
}

void BM_EngineFrame(benchmark::State& state) {
    BuildScene();
    for (auto _ : state) engine::Engine::step(1.0f / 60);
    state.counters["objects"] = 2000;
    state.counters["tweens"] = static_cast<double>(engine::Tweens::count());
    engine::Engine::Reset();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
