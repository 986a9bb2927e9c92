// The per-procedure sets: the current one per fiber, the thread's own as the default.
#include "platform/data/world.h"

#include "platform/core/fiber.h"

namespace zort::data {

namespace {
std::atomic<int> g_slots{0};
thread_local World t_own;
FiberLocal<World>& current() {
    static FiberLocal<World> c;
    return c;
}
} // namespace

World::World(const World& other) {
    values_.reserve(other.values_.size());
    for (const auto& held : other.values_)
        values_.push_back(held ? held->copy() : nullptr);
}

World& World::operator=(const World& other) {
    if (this != &other) *this = World(other);
    return *this;
}

World::~World() = default;

World& world() {
    World* w = current().get();
    return w ? *w : t_own;
}

WorldScope::WorldScope(World& w) : previous_(current().get()) {
    current().set(&w);
}

WorldScope::~WorldScope() {
    current().set(previous_);
}

int newWorldSlot() {
    return g_slots++;
}

} // namespace zort::data
