// The engine as the owner of what is process-wide: outside-service clients looked up
// by interface, per-engine state, and work that dies with its owner.

#include "engine/core/Engine.h"
#include "engine/core/EngineEvent.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/EngineRef.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace qs::test {
namespace {

// An outside service as sdk/ declares one: an interface with a null implementation.
class Greeter {
public:
    virtual ~Greeter() = default;
    virtual std::string Greet() = 0;
    static std::unique_ptr<Greeter> MakeNull();
};
class NullGreeter : public Greeter {
public:
    std::string Greet() override { return ""; }
};
// Defined outside the class because make_unique needs the complete NullGreeter, which itself
// derives from Greeter.
std::unique_ptr<Greeter> Greeter::MakeNull() {
    return std::make_unique<NullGreeter>();
}
// Counts its own destruction through a pointer, which lets a test see when the engine lets go of a
// service. The counter must outlive the engine.
class LoudGreeter : public Greeter {
public:
    explicit LoudGreeter(int* destroyed) : m_destroyed(destroyed) {}
    ~LoudGreeter() override { ++*m_destroyed; }
    std::string Greet() override { return "HELLO"; }

private:
    int* m_destroyed;
};

// A concrete client with no interface: Get makes a default one.
struct Counter {
    int hits = 0;
};

// An empty component whose lifetime is what matters: posts, listeners and an EngineRef are tied to
// it.
struct Owner : Behaviour<Owner> {
    QS_COMPONENT(Owner)
};

TEST(Services, GetGivesTheNullServiceUntilOneIsProvidedAndTheEngineOwnsIt) {
    // Declared outside the block because the last greeter increments it while the engine is torn
    // down. The count goes to 1 when a second greeter replaces the first, to 2 when nullptr
    // replaces the second, and to 3 when the engine takes the third with it.
    int destroyed = 0;
    {
        Engine engine;
        Services& services = engine.services();
        EXPECT_FALSE(services.Has<Greeter>());
        EXPECT_EQ(services.Get<Greeter>().Greet(), "");
        services.Provide<Greeter>(std::make_unique<LoudGreeter>(&destroyed));
        EXPECT_TRUE(services.Has<Greeter>());
        EXPECT_EQ(Services::Current().Get<Greeter>().Greet(), "HELLO");
        // Providing nothing goes back to the null service.
        services.Provide<Greeter>(std::make_unique<LoudGreeter>(&destroyed));
        EXPECT_EQ(destroyed, 1);
        services.Provide<Greeter>(nullptr);
        EXPECT_EQ(destroyed, 2);
        EXPECT_FALSE(services.Has<Greeter>());
        EXPECT_EQ(services.Get<Greeter>().Greet(), "");
        services.Provide<Greeter>(std::make_unique<LoudGreeter>(&destroyed));
        ++services.Get<Counter>().hits;
        // Services::Current reaches the same set as engine.services() while that engine is the
        // current one, so the increment made above is visible.
        EXPECT_EQ(Services::Current().Get<Counter>().hits, 1);
    }
    EXPECT_EQ(destroyed, 3);
    // Clients belong to their engine, so a new one makes its own Counter, starting from 0.
    Engine fresh;
    EXPECT_EQ(fresh.services().Get<Counter>().hits, 0);
    EXPECT_EQ(fresh.services().Get<Greeter>().Greet(), "");
}

TEST(Services, ABorrowedServiceIsUsedButNotOwnedAndIsReplacedLikeAProvidedOne) {
    int destroyed = 0;
    LoudGreeter mine(&destroyed);
    {
        Engine engine;
        Services& services = engine.services();
        Greeter& null = services.Get<Greeter>();
        services.Provide<Greeter>(std::make_unique<LoudGreeter>(&destroyed));
        services.Borrow<Greeter>(mine);
        EXPECT_EQ(destroyed, 1) << "borrowing drops the provided one";
        EXPECT_TRUE(services.Has<Greeter>());
        EXPECT_TRUE(services.Holds<Greeter>(mine));
        EXPECT_EQ(&services.Get<Greeter>(), &mine);
        services.Provide<Greeter>(nullptr);
        EXPECT_FALSE(services.Holds<Greeter>(mine));
        EXPECT_EQ(&services.Get<Greeter>(), &null) << "the same null service as before";
        services.Borrow<Greeter>(mine);
        services.Provide<Greeter>(std::make_unique<LoudGreeter>(&destroyed));
        EXPECT_NE(&services.Get<Greeter>(), &mine);
        services.Borrow<Greeter>(mine);
        EXPECT_EQ(destroyed, 2);
        // The engine's own default keeps what it held while a borrowed one stood in for it.
        ++services.Get<Counter>().hits;
        Counter borrowed;
        services.Borrow<Counter>(borrowed);
        ++services.Get<Counter>().hits;
        services.Provide<Counter>(nullptr);
        EXPECT_EQ(services.Get<Counter>().hits, 1);
        EXPECT_EQ(borrowed.hits, 1);
    }
    EXPECT_EQ(destroyed, 2) << "the engine leaves a borrowed service alone";
    EXPECT_EQ(mine.Greet(), "HELLO");
}

// These three are single objects at namespace scope, but what they hold depends on which engine is
// current when they are used.
EngineLocal<std::vector<int>> s_numbers;
EngineEvent<int> s_changed;
EngineRef<Owner> s_owner;

TEST(Services, EachEngineHasItsOwnStaticLookingState) {
    Engine first(EngineConfig{7});
    // Both engines are configured with the same 7, so the first roll of the second must equal this
    // one. It would differ if the two shared one random sequence.
    float firstRoll = Random::value();
    s_numbers->push_back(1);
    int sum = 0;
    s_changed.AddListener([&](int v) { sum += v; });
    auto& owner = first.CreateGameObject("Owner").AddComponent<Owner>();
    s_owner = &owner;
    std::vector<std::string> traced;
    Trace::AddSink([&](const nlohmann::json& l) { traced.push_back(l["event"]); });
    {
        Engine second(EngineConfig{7});
        // The newest engine is current: nothing of the first shows through.
        EXPECT_FLOAT_EQ(Random::value(), firstRoll);
        EXPECT_TRUE(s_numbers->empty());
        EXPECT_FALSE(s_owner);
        // The listener was added under the first engine, so this Invoke reaches nobody and sum
        // stays 0. The same call after the block brings it to 5.
        s_changed.Invoke(5);
        EXPECT_EQ(sum, 0);
        Trace::Emit("second");
        EXPECT_FALSE(Trace::enabled());
    }
    // Once the second engine is gone the first is current again, with its list, reference,
    // listener and trace sink intact.
    EXPECT_EQ(s_numbers->size(), 1u);
    EXPECT_EQ(s_owner.get(), &owner);
    s_changed.Invoke(5);
    EXPECT_EQ(sum, 5);
    Trace::Emit("first");
    EXPECT_EQ(traced, (std::vector<std::string>{"first"}));
}

TEST(Services, TheCurrentEngineIsTheNewestAliveWhateverOrderEnginesDieIn) {
    EXPECT_FALSE(Engine::hasCurrent());
    auto first = std::make_unique<Engine>();
    auto second = std::make_unique<Engine>();
    // Oldest first: the survivor stays current.
    first.reset();
    ASSERT_TRUE(Engine::hasCurrent());
    EXPECT_EQ(&Engine::current(), second.get());
    EXPECT_EQ(&Services::Current(), &second->services());
    // A fixture's reassignment: the new engine is made before the old one dies.
    second = std::make_unique<Engine>();
    ASSERT_TRUE(Engine::hasCurrent());
    EXPECT_EQ(&Engine::current(), second.get());
    EXPECT_EQ(&Services::Current(), &second->services());
    // Newest first, with an older one still alive: the older one takes over.
    auto third = std::make_unique<Engine>();
    third.reset();
    EXPECT_EQ(&Engine::current(), second.get());
    second.reset();
    EXPECT_FALSE(Engine::hasCurrent());
}

TEST(Services, OwnedPostsRunOnlyWhileTheirOwnerExists) {
    Engine engine;
    auto& kept = engine.CreateGameObject("Kept").AddComponent<Owner>();
    auto& gone = engine.CreateGameObject("Gone").AddComponent<Owner>();
    auto& goneLater = engine.CreateGameObject("GoneLater").AddComponent<Owner>();
    std::vector<std::string> ran;
    MainThreadDispatcher::Post(kept, [&] { ran.push_back("kept"); });
    MainThreadDispatcher::Post(gone, [&] { ran.push_back("gone"); });
    // Posted from a worker after the owner was taken on the main thread.
    auto queue = engine.services().sharedDispatcher();
    // The queue and the life block are both fetched on the main thread, so the worker touches
    // neither the engine nor the component.
    auto life = goneLater.gameObject().lifeBlock();
    std::thread worker([&] { queue->Post(life, [&] { ran.push_back("goneLater"); }); });
    // Joining before the next post fixes the queue order, which the expected list relies on.
    worker.join();
    MainThreadDispatcher::Post([&] { ran.push_back("unowned"); });
    // Destroy only marks the objects at this point; their posts still run, since the drain comes
    // earlier in the frame than the removal.
    engine.Destroy(gone.gameObject());
    engine.Destroy(goneLater.gameObject());
    engine.Frame(1.f / 60); // destroys at the end of the frame, after the drain
    EXPECT_EQ(ran, (std::vector<std::string>{"kept", "gone", "goneLater", "unowned"}));

    // A completion that arrives after its owner's scene object went is dropped at the drain.
    ran.clear();
    auto& late = engine.CreateGameObject("Late").AddComponent<Owner>();
    // Taken while the component exists, because late must not be used after the frame. The blocks
    // can still be handed to Post once their owners are gone.
    auto lateLife = late.lifeBlock();
    auto lateObjectLife = late.gameObject().lifeBlock();
    engine.Destroy(late.gameObject());
    engine.Frame(1.f / 60);
    queue->Post(lateLife, [&] { ran.push_back("late"); });
    queue->Post(lateObjectLife, [&] { ran.push_back("lateObject"); });
    // Posts with a dead owner are still queued and counted as pending; Drain leaves them out of
    // the number it returns.
    EXPECT_EQ(MainThreadDispatcher::pending(), 2);
    EXPECT_EQ(MainThreadDispatcher::Drain(), 0);
    EXPECT_TRUE(ran.empty());
}

TEST(Services, OwnedListenersAreDroppedWithTheirOwner) {
    Engine engine;
    auto& a = engine.CreateGameObject("A").AddComponent<Owner>();
    auto& b = engine.CreateGameObject("B").AddComponent<Owner>();
    Event<> event;
    std::vector<std::string> calls;
    event.AddPersistentListener([&] { calls.push_back("persistent"); });
    event.AddListener(a, [&] { calls.push_back("a"); });
    event.AddListener(b, [&] { calls.push_back("b"); });
    event.AddListener([&] { calls.push_back("free"); });
    // The persistent listener is not part of this count: a, b and the free one make 3.
    EXPECT_EQ(event.runtimeListenerCount(), 3);
    engine.Destroy(a.gameObject());
    engine.Frame(1.f / 60);
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"persistent", "b", "free"}));
    EXPECT_EQ(event.runtimeListenerCount(), 2);
    // The persistent listener stays, hence the 1 below.
    event.RemoveAllListeners();
    EXPECT_EQ(event.listenerCount(), 1);
}

} // namespace
} // namespace qs::test
