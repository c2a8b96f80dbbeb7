// One frame of the loop with 1,000 running actions (budget: 50 us a frame), and the heap
// allocations such a frame makes in the steady state (there must be none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/view.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
// Out of line, so the compiler does not pair an inlined free() with a new expression.
[[gnu::noinline]] void releaseBlock(void* p) noexcept { std::free(p); }
}  // namespace

// Every allocation of the process is counted, so a frame's own can be told.
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept {
  return ::operator new(n, t);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete(void* p) noexcept { releaseBlock(p); }
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }

namespace {

using namespace engine;
using namespace engine::act;

constexpr double kFrame = 1.0 / 60;

engine::Scene* freshScene() {
  Director& d = Director::getInstance();
  d.reset();
  auto view = View::create("bench", Size(960, 1920));
  view->setDesignResolutionSize(480, 960);
  d.setView(std::move(view));
  auto scene = Scene::create();
  Scene* raw = scene.get();
  d.runWithScene(std::move(scene));
  return raw;
}

// Runs frames and reports the allocations per frame next to the time.
void runFrames(benchmark::State& state) {
  Director& d = Director::getInstance();
  for (int i = 0; i < 120; ++i) d.mainLoop(kFrame);  // warm up: lists reach their size
  const uint64_t before = gAllocations.load();
  for (auto _ : state) d.mainLoop(kFrame);
  const uint64_t allocations = gAllocations.load() - before;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  if (allocations != 0) state.SkipWithError("a steady-state frame allocated on the heap");
  d.reset();
}

// 1,000 nodes, each moving for a long time.
void BM_FrameWith1000Moves(benchmark::State& state) {
  Scene* scene = freshScene();
  for (int i = 0; i < 1000; ++i) {
    Node* n = scene->addChild(Node::create());
    n->runAction(moveTo(1e6, Vec2(static_cast<float>(i), 960)));
  }
  runFrames(state);
}
BENCHMARK(BM_FrameWith1000Moves);

// 1,000 nodes walking like visitors: repeated sequences of a move, a wait and a call, so
// steps finish and start every few frames.
void BM_FrameWith1000Sequences(benchmark::State& state) {
  Scene* scene = freshScene();
  int calls = 0;
  for (int i = 0; i < 1000; ++i) {
    Node* n = scene->addChild(Node::create());
    const double step = 0.2 + 0.001 * i;
    n->runAction(repeatForever(sequence(moveBy(step, Vec2(1, 0)), delay(0.05),
                                        call([&calls] { ++calls; }), moveBy(step, Vec2(-1, 0)))));
  }
  runFrames(state);
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_FrameWith1000Sequences);

// A scene of 5,000 nodes of which 1,000 run actions: a frame walks the running actions only.
void BM_FrameWith1000ActionsAmong5000Nodes(benchmark::State& state) {
  Scene* scene = freshScene();
  for (int i = 0; i < 5000; ++i) {
    Node* n = scene->addChild(Node::create());
    if (i % 5 == 0) n->runAction(spawn(moveTo(1e6, Vec2(1, 1)), scaleTo(1e6, 2.0f)));
  }
  runFrames(state);
}
BENCHMARK(BM_FrameWith1000ActionsAmong5000Nodes);

}  // namespace
