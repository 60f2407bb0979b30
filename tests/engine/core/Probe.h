/*
 * Turns each life-cycle callback into a "label.Call" entry in a list the test supplies, and counts
 * updates whether or not a list is set.
 */
#pragma once
// A component that records its life-cycle calls, for the engine tests.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <string>
#include <vector>

namespace qs::test {

class Probe : public Behaviour<Probe> {
    QS_COMPONENT(Probe)
public:
    // Not owned. While null, calls go unrecorded; once set, the list must outlive the component,
    // as OnDisable and OnDestroy write to it during teardown.
    std::vector<std::string>* log = nullptr;
    std::string label = "probe";
    int value = 0;
    int updates = 0;

    void Record(const std::string& what) {
        if (log)
            log->push_back(label + "." + what);
    }

protected:
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void Update() override {
        ++updates;
        Record("Update");
    }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }
};

} // namespace qs::test
