/*
 * Drives the consent pass from the manager's first frame to the stored answer, with a real overlay
 * form clicked by button name. The manager asks the shared ConsentService for the status, loads a
 * form and shows it while consent is required; the answer goes back through the service into
 * consent.json. Tests prepare the service settings first and then run frames, since the pass
 * advances only while the engine does. Status, number of forms shown and error lines are read back
 * from the service and the log.
 */
#include "game/ads/UmpManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputUpdateSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/ConsentFormView.h"
#include "sdk/consent/ConsentService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qs {
namespace {

// A consent pass in a running engine with the overlay form, its status file in a fresh directory.
class ConsentChain : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsoleEnabled(false);
        dir = std::filesystem::temp_directory_path() /
              ("qs_consent_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The service object outlives a single test, so the state left by an earlier one is
        // cleared before this test's status file is set.
        service().Reset();
        service().SetStatusFile(dir / "consent.json");
        engine.AddSystem<InputUpdateSystem>(input);
        ui = &engine.AddSystem<UiSystem>(engine, &input);
        ui->SetScreenSize({1080.f, 1920.f});
        view = Ref<ConsentFormView>(ConsentFormView::Create(engine));
    }
    void TearDown() override {
        service().Reset();
        std::filesystem::remove_all(dir);
    }
    static ConsentService& service() { return ConsentService::Current(); }

    // The hashed id is copied from the component after it is added but before any frame runs, so
    // the request made in the following frames already counts as coming from a test device.
    UmpManager& StartManager() {
        auto& manager = engine.CreateGameObject("UmpManager").AddComponent<UmpManager>();
        // This desktop is the developer's test device: the debug geography puts it in the EEA.
        service().settings().deviceHashedId = manager.TestDeviceHashedId;
        engine.RunFrames(5);
        return manager;
    }
    bool FormShowing() { return view && view->showing(); }
    // A missing button ends only this helper, as ASSERT_TRUE returns from the function it stands
    // in; the calling test goes on and fails at its own checks.
    void Click(const char* name) {
        ASSERT_TRUE(ui->ClickByName(name));
        engine.RunFrames(5);
    }

    std::filesystem::path dir;
    Engine engine;
    InputSystem input;
    UiSystem* ui = nullptr;
    Ref<ConsentFormView> view;
};

TEST_F(ConsentChain, RequiredConsentShowsTheFormUntilAnswered) {
    LogCapture log;
    UmpManager& manager = StartManager();
    EXPECT_TRUE(FormShowing());
    EXPECT_EQ(service().status(), ConsentStatus::Required);
    // Only the number is kept, because the manager replaces its form after each dismissal and the
    // ids are compared below.
    int firstForm = manager._consentForm->id();

    // Closed without an answer: consent is still required, a new form loads and shows at once.
    Click("ConsentCloseButton");
    EXPECT_TRUE(FormShowing());
    EXPECT_EQ(service().formsShown(), 2);
    EXPECT_NE(manager._consentForm->id(), firstForm);

    // Answered: the next load only keeps the form.
    Click("DoNotConsentButton");
    EXPECT_FALSE(FormShowing());
    EXPECT_EQ(service().status(), ConsentStatus::Obtained);
    // Still two: the third form was loaded, as the manager holds one, but it was not shown.
    EXPECT_EQ(service().formsShown(), 2);
    EXPECT_NE(manager._consentForm, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);

    // The answer is kept in its own file: the next start asks nothing.
    std::ifstream in(dir / "consent.json");
    std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(saved.find("denied"), std::string::npos);
    // Setting the path again makes the service read the record from disk, so the status below
    // comes from the saved answer.
    service().SetStatusFile(dir / "consent.json");
    auto& again = engine.CreateGameObject("UmpManager2").AddComponent<UmpManager>();
    engine.RunFrames(5);
    EXPECT_FALSE(FormShowing());
    EXPECT_EQ(service().status(), ConsentStatus::Obtained);
    EXPECT_NE(again._consentForm, nullptr);
}

TEST_F(ConsentChain, NotRequiredLoadsTheFormButNeverShowsIt) {
    auto& manager = engine.CreateGameObject("UmpManager").AddComponent<UmpManager>();
    // An ordinary device outside the area: the debug geography does not apply to it.
    engine.RunFrames(5);
    EXPECT_EQ(service().status(), ConsentStatus::NotRequired);
    EXPECT_NE(manager._consentForm, nullptr);
    EXPECT_FALSE(FormShowing());
    EXPECT_EQ(service().formsShown(), 0);
}

// Consent stays required here, so it is the lack of a form that keeps the screen empty and not the
// status.
TEST_F(ConsentChain, NoFormAvailableLoadsNothing) {
    service().settings().formAvailable = false;
    UmpManager& manager = StartManager();
    EXPECT_EQ(service().status(), ConsentStatus::Required);
    EXPECT_EQ(manager._consentForm, nullptr);
    EXPECT_FALSE(FormShowing());
}

TEST_F(ConsentChain, EachErrorWritesOneLineAndEndsThePass) {
    struct Case {
        const char* name;
        // A pointer to member picks which of the three error slots a case fills, so one loop body
        // serves all of them.
        std::optional<FormError> ConsentServiceSettings::*slot;
        bool formLoaded;
        int formsShown;
    };
    const Case cases[] = {
        {"update", &ConsentServiceSettings::updateError, false, 0},
        {"load", &ConsentServiceSettings::loadError, false, 0},
        {"show", &ConsentServiceSettings::showError, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three slots are emptied first; otherwise the update error of the first case would
        // also stop the two that follow.
        service().settings().updateError.reset();
        service().settings().loadError.reset();
        service().settings().showError.reset();
        service().settings().*c.slot = FormError{2, std::string("broken ") + c.name};
        LogCapture log;
        UmpManager& manager = StartManager();
        // Thirty further frames would bring out a retry or a repeated error line.
        engine.RunFrames(30);
        EXPECT_EQ(log.Count(LogLevel::Error, std::string("FormError 2: broken ") + c.name), 1);
        // An empty text matches any message, so this counts all error lines: the expected one must
        // be alone.
        EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
        // A show error comes after loading, so only that case leaves the manager holding a form.
        EXPECT_EQ(manager._consentForm != nullptr, c.formLoaded);
        EXPECT_EQ(service().formsShown(), c.formsShown);
        EXPECT_FALSE(FormShowing());
        // The manager of this case is removed before the next one starts its own pass and log
        // capture.
        engine.Destroy(manager.gameObject());
        engine.RunFrames(1);
    }
}

TEST_F(ConsentChain, ManagerGoneBeforeTheAnswerDropsTheCompletion) {
    UmpManager& manager = StartManager();
    ASSERT_TRUE(FormShowing());
    engine.Destroy(manager.gameObject());
    engine.RunFrames(1);
    // The form and the service live outside the manager's object, so the click is still recorded.
    // With the manager gone no further form is shown, and the count stays at one.
    Click("ConsentButton");
    EXPECT_EQ(service().status(), ConsentStatus::Obtained);
    EXPECT_EQ(service().formsShown(), 1);
}

TEST_F(ConsentChain, DamagedStatusFileIsNamedAndConsentAskedAgain) {
    // Cut off before the closing brace, so it does not parse. The temporary stream closes with the
    // statement, which puts the text on disk before the service reads it.
    std::ofstream(dir / "consent.json") << "{\"choice\": 42";
    LogCapture log;
    service().SetStatusFile(dir / "consent.json");
    // The error is there before any frame has run, as the file is read within SetStatusFile.
    EXPECT_EQ(log.Count(LogLevel::Error, "consent.json is not a consent record"), 1);
    StartManager();
    EXPECT_TRUE(FormShowing());
    Click("ConsentButton");
    std::ifstream in(dir / "consent.json");
    std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(saved.find("granted"), std::string::npos);
}

} // namespace
} // namespace qs
