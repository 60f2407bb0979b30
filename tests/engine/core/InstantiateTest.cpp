// Copies of a template point at their own objects and components, and at the same outside ones.

#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qs::test {
namespace {

// Sits on template and outside objects alike, so a reference to one shows by its address alone
// which side it landed on.
class Marker : public Behaviour<Marker> {
    QS_COMPONENT(Marker)
    QS_REUSABLE(Marker)
public:
    // Plain data rather than a reference; the second test writes it through the copy and checks
    // that the template's number is unchanged.
    int value = 0;
};

// An ordinary struct, not a component, so its references are reached only through the Links field
// that holds it.
struct Pair {
    Ref<GameObject> first;
    Ref<Marker> second;
};

// Every kind of reference a component may hold.
class Links : public Behaviour<Links> {
    QS_COMPONENT(Links)
    QS_REUSABLE(Links)
public:
    Ref<GameObject> object;
    Ref<Transform> transform;
    Ref<Component> component;
    Ref<Marker> marker;
    Ref<Links> links;
    std::vector<Ref<GameObject>> objects;
    std::array<Ref<Transform>, 2> transforms;
    // The optional's test case dereferences this without checking, so the copy must hold a value
    // here whenever the template does.
    std::optional<Ref<Marker>> maybe;
    Pair pair;

    // What Awake saw: the copy's references are in place before it runs.
    GameObject* objectInAwake = nullptr;

protected:
    // Runs during Instantiate, because the copy is active even though its template is not. Keeping
    // the raw pointer lets a test compare later what was visible at that moment.
    void Awake() override { objectInAwake = object.get(); }
};

// One engine with a three-level template, Template > Child > Grandchild, and one unrelated object.
// The raw pointers refer to objects made through the engine, so they must not be used after it is
// gone or after their object is destroyed.
struct World {
    Engine engine;
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;
    GameObject* outside = nullptr;

    World() {
        root = &engine.CreateGameObject("Template");
        // Turned off before anything is attached, so the components added below join an inactive
        // hierarchy and the template stays dormant.
        root->SetActive(false);
        child = &engine.CreateGameObject("Child");
        child->transform().SetParent(&root->transform(), false);
        grandchild = &engine.CreateGameObject("Grandchild");
        grandchild->transform().SetParent(&child->transform(), false);
        outside = &engine.CreateGameObject("Outside");
        root->AddComponent<Marker>().value = 1;
        child->AddComponent<Marker>().value = 2;
        grandchild->AddComponent<Links>();
        outside->AddComponent<Marker>().value = 3;
        // Root and grandchild both carry Links, so the "itself" and "same type" cases have two
        // different targets of one type.
        root->AddComponent<Links>();
    }
};

// The object in the copy at the same place as `original` in the template, found by names.
GameObject* Counterpart(GameObject& copy, World& world, GameObject* original) {
    // The template is a single chain, so child index 0 at each level identifies an object. Another
    // child placed ahead of these would break the lookup, while at() throws if the copy lacks a
    // level.
    if (original == world.root)
        return &copy;
    if (original == world.child)
        return &copy.transform().children().at(0)->gameObject();
    if (original == world.grandchild)
        return &copy.transform().children().at(0)->children().at(0)->gameObject();
    return original; // outside the template
}

// One row of the table. The loop runs set on the template, finds the counterpart of the object it
// returned, and compares read on the copy with expect on that counterpart. Results are const void*
// so that rows of different reference types share one comparison.
struct Case {
    const char* what;
    // Points the template root's Links at something; returns the object it points into.
    std::function<GameObject*(Links&, World&)> set;
    // Where the copy's Links points, and where it should, given the object it should point into.
    std::function<const void*(const Links&)> read;
    std::function<const void*(GameObject&)> expect;
};

// Yields the Marker's own address, the same pointer type that Ref<Marker>::get() gives, so the two
// compare equal as const void*. It is null if the object has no Marker.
const void* MarkerOf(GameObject& object) {
    return object.GetComponent<Marker>();
}

TEST(Instantiate, ReferencesIntoTheTemplatePointAtTheCopyAndOthersStay) {
    // Most set functions use the comma operator: assign the reference, then return the object it
    // leads into.
    const Case cases[] = {
        {"the template's own object", [](Links& l, World& w) { return (l.object = w.root, w.root); },
         [](const Links& l) -> const void* { return l.object.get(); },
         [](GameObject& o) -> const void* { return &o; }},
        {"a child object", [](Links& l, World& w) { return (l.object = w.child, w.child); },
         [](const Links& l) -> const void* { return l.object.get(); },
         [](GameObject& o) -> const void* { return &o; }},
        {"an object outside", [](Links& l, World& w) { return (l.object = w.outside, w.outside); },
         [](const Links& l) -> const void* { return l.object.get(); },
         [](GameObject& o) -> const void* { return &o; }},
        {"a grandchild's transform",
         [](Links& l, World& w) { return (l.transform = &w.grandchild->transform(), w.grandchild); },
         [](const Links& l) -> const void* { return l.transform.get(); },
         [](GameObject& o) -> const void* { return &o.transform(); }},
        {"a component through its base",
         [](Links& l, World& w) { return (l.component = w.child->GetComponent<Marker>(), w.child); },
         [](const Links& l) -> const void* { return l.component.get(); },
         [](GameObject& o) -> const void* { return static_cast<Component*>(o.GetComponent<Marker>()); }},
        {"a component of the template's own object",
         [](Links& l, World& w) { return (l.marker = w.root->GetComponent<Marker>(), w.root); },
         [](const Links& l) -> const void* { return l.marker.get(); }, MarkerOf},
        {"a component outside",
         [](Links& l, World& w) { return (l.marker = w.outside->GetComponent<Marker>(), w.outside); },
         [](const Links& l) -> const void* { return l.marker.get(); }, MarkerOf},
        {"a component of the same type",
         [](Links& l, World& w) { return (l.links = w.grandchild->GetComponent<Links>(), w.grandchild); },
         [](const Links& l) -> const void* { return l.links.get(); },
         [](GameObject& o) -> const void* { return o.GetComponent<Links>(); }},
        {"itself", [](Links& l, World& w) { return (l.links = &l, w.root); },
         [](const Links& l) -> const void* { return l.links.get(); },
         [](GameObject& o) -> const void* { return o.GetComponent<Links>(); }},
        {"an object in a list",
         [](Links& l, World& w) {
             // The list mixes an outside object at 0 with a template object at 1; this row reads
             // 1, which must change, and the next reads 0, which must not.
             return (l.objects = {w.outside, w.child}, w.child);
         },
         [](const Links& l) -> const void* { return l.objects.at(1).get(); },
         [](GameObject& o) -> const void* { return &o; }},
        {"an object outside in a list",
         [](Links& l, World& w) {
             return (l.objects = {w.outside, w.child}, w.outside);
         },
         [](const Links& l) -> const void* { return l.objects.at(0).get(); },
         [](GameObject& o) -> const void* { return &o; }},
        {"a transform in an array",
         [](Links& l, World& w) {
             l.transforms = {Ref<Transform>(&w.outside->transform()), Ref<Transform>(&w.child->transform())};
             return w.child;
         },
         [](const Links& l) -> const void* { return l.transforms[1].get(); },
         [](GameObject& o) -> const void* { return &o.transform(); }},
        {"an optional component",
         [](Links& l, World& w) { return (l.maybe = w.child->GetComponent<Marker>(), w.child); },
         [](const Links& l) -> const void* { return l.maybe->get(); }, MarkerOf},
        {"a component in a nested record",
         [](Links& l, World& w) {
             // The grandchild has a Marker only because the loop below adds one before calling
             // set.
             return (l.pair = {w.outside, w.grandchild->GetComponent<Marker>()}, w.grandchild);
         },
         [](const Links& l) -> const void* { return l.pair.second.get(); }, MarkerOf},
    };
    // A new copy, and a destroyed copy used again after its references were pointed elsewhere.
    for (const bool reused : {false, true})
        for (const Case& c : cases) {
            // Each row gets its own engine, so neither references nor destroyed copies carry over
            // from an earlier row.
            World world;
            world.grandchild->AddComponent<Marker>().value = 4;
            Links& links = *world.root->GetComponent<Links>();
            GameObject* into = c.set(links, world);
            GameObject* earlier = nullptr;
            if (reused) {
                earlier = &world.engine.Instantiate(*world.root);
                // Every reference field of the first copy is overwritten, so a field left
                // unrestored on reuse would show. For instance, the list grows to five entries of
                // outside, and index 1 would then give outside instead of the copy's child.
                Links& spent = *earlier->GetComponent<Links>();
                spent.object = world.outside;
                spent.transform = &world.outside->transform();
                spent.component = world.outside->GetComponent<Marker>();
                spent.marker = world.outside->GetComponent<Marker>();
                spent.links = nullptr;
                spent.objects.assign(5, Ref<GameObject>(world.outside));
                spent.transforms = {};
                spent.maybe.reset();
                spent.pair = {};
                world.engine.Destroy(*earlier);
                // Destroy takes effect only at the end of a frame, so the copy cannot be reused
                // before this runs.
                world.engine.Frame(1.f / 60.f);
            }
            GameObject& copy = world.engine.Instantiate(*world.root);
            if (reused) {
                // Without the same address, this pass would merely test another new copy. The old
                // pointer is only compared, never dereferenced.
                ASSERT_EQ(&copy, earlier) << c.what;
            }
            const Links& copied = *copy.GetComponent<Links>();
            // For "a child object", into is the template's child, Counterpart turns it into the
            // copy's first child, and that address must equal the copied reference.
            EXPECT_EQ(c.read(copied), c.expect(*Counterpart(copy, world, into)))
                << c.what << " reused " << reused;
            // The template keeps pointing at itself.
            EXPECT_EQ(c.read(links), c.expect(*into)) << c.what << " (template)";
        }
}

TEST(Instantiate, HandlesAreLiveAndAwakeSeesTheCopysOwn) {
    World world;
    Links& links = *world.root->GetComponent<Links>();
    // Both references lead to the same child, so destroying the copy's child must end both handles
    // at once.
    links.object = world.child;
    links.marker = world.child->GetComponent<Marker>();
    GameObject& copy = world.engine.Instantiate(*world.root);
    Links& copied = *copy.GetComponent<Links>();
    GameObject& copiedChild = copy.transform().children().at(0)->gameObject();
    EXPECT_EQ(copied.objectInAwake, &copiedChild);

    // The handle follows the copy's life, not the template's.
    copied.marker->value = 20;
    // The value 2 comes from World; writing 20 through the copy's handle must not reach it.
    EXPECT_EQ(world.child->GetComponent<Marker>()->value, 2);
    world.engine.Destroy(copiedChild);
    world.engine.Frame(1.f / 60.f);
    EXPECT_FALSE(copied.object);
    EXPECT_FALSE(copied.marker);
    EXPECT_TRUE(links.object);
    EXPECT_TRUE(links.marker);

    // A dead reference stays dead in the next copy.
    GameObject& second = world.engine.Instantiate(copy);
    // The reference was already dead in the object being copied, so it must neither revive nor
    // fall back to the first template's child.
    EXPECT_FALSE(second.GetComponent<Links>()->object);
}

} // namespace
} // namespace qs::test
