/*
 * Builds the consent form once, keeps it hidden, and turns a button click into one answer for
 * whoever asked. Create lays out the overlay and registers the view with the consent service as
 * its presenter. Present then stores the caller's callback and shows the panel, and each button
 * leads to Answer, which hides the panel before passing the choice on. The stored callback and the
 * panel's active state together make up a pending request.
 */
#include "game/ads/ConsentFormView.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiFactory.h"
#include "sdk/consent/ConsentService.h"

namespace qs {

namespace {
constexpr glm::vec4 kDim{0.03f, 0.04f, 0.07f, 0.78f};
constexpr glm::vec4 kCard{0.97f, 0.96f, 0.93f, 1.f};
constexpr glm::vec4 kInk{0.13f, 0.15f, 0.2f, 1.f};
constexpr glm::vec4 kBlue{0.2f, 0.45f, 0.9f, 1.f};
constexpr glm::vec4 kGrey{0.82f, 0.83f, 0.86f, 1.f};
} // namespace

ConsentFormView& ConsentFormView::Create(Engine& engine) {
    auto& canvas = UiFactory::ScreenCanvas(engine, "ConsentCanvas", kSortOrder);
    GameObject& root = canvas.gameObject();
    // The view is a component of this root, so the whole form and its registration outlast a scene
    // change.
    engine.DontDestroyOnLoad(root);
    auto& view = root.AddComponent<ConsentFormView>();

    auto& dim = UiFactory::Panel(engine, root, "ConsentForm", UiRect::Stretch(), kDim);
    GameObject& area = UiFactory::Group(engine, dim.gameObject(), "SafeArea", UiRect::SafeArea()).gameObject();
    auto& card = UiFactory::Panel(engine, area, "ConsentCard",
                                  UiRect::At({0.5f, 0.5f}, {0.f, 0.f}, {900.f, 1000.f}), kCard);
    card.cornerRadius = 36.f;
    GameObject& c = card.gameObject();
    auto& title =
        UiFactory::Label(engine, c, "ConsentTitle", UiRect::At({0.5f, 1.f}, {0.f, -110.f}, {800.f, 100.f}),
                         "Your privacy", 64.f, kInk);
    title.bold = true;
    auto& body =
        UiFactory::Label(engine, c, "ConsentText", UiRect::At({0.5f, 1.f}, {0.f, -360.f}, {780.f, 380.f}),
                         "Quietstep and its ad partners would like to use data from this device to show "
                         "ads that suit you and to measure how they perform. You can change your mind "
                         "later in the settings.",
                         38.f, kInk);
    body.wrap = true;
    auto& consent = UiFactory::Button(
        engine, c, "ConsentButton", UiRect::At({0.5f, 0.f}, {0.f, 330.f}, {700.f, 130.f}), kBlue, "Consent");
    consent.GetComponent<UiImage>()->cornerRadius = 40.f;
    auto& refuse =
        UiFactory::Button(engine, c, "DoNotConsentButton",
                          UiRect::At({0.5f, 0.f}, {0.f, 160.f}, {700.f, 130.f}), kGrey, "Do not consent");
    refuse.GetComponent<UiImage>()->cornerRadius = 40.f;
    // The label gets dark ink to stand out on the light grey button; if no child named "Text" is
    // found, it keeps its default colour.
    if (Transform* label = refuse.transform().Find("Text"))
        label->gameObject().GetComponent<Text>()->color = kInk;
    auto& close = UiFactory::Button(engine, c, "ConsentCloseButton",
                                    UiRect::At({1.f, 1.f}, {-70.f, -70.f}, {90.f, 90.f}), kGrey, "X");
    close.GetComponent<UiImage>()->shape = SpriteShape::Circle;

    // The listeners hold a Ref and test it on each click, so they do nothing once the view is
    // gone.
    Ref<ConsentFormView> self(view);
    consent.onClick.AddPersistentListener([self] {
        if (self)
            self->Answer(ConsentAnswer::Consent);
    });
    refuse.onClick.AddPersistentListener([self] {
        if (self)
            self->Answer(ConsentAnswer::DoNotConsent);
    });
    close.onClick.AddPersistentListener([self] {
        if (self)
            self->Answer(ConsentAnswer::Close);
    });
    view.m_panel = Ref<GameObject>(dim.gameObject());
    // Only the panel is switched off; the root that carries this component stays active.
    dim.gameObject().SetActive(false);
    ConsentService::Current().SetPresenter(&view);
    return view;
}

void ConsentFormView::Present(std::function<void(ConsentAnswer)> answered) {
    // A new request replaces a callback that is still waiting, which is then not called.
    m_answered = std::move(answered);
    if (m_panel)
        m_panel->SetActive(true);
}

bool ConsentFormView::showing() const {
    return m_panel && m_panel->activeSelf();
}

void ConsentFormView::Answer(ConsentAnswer answer) {
    // Clicks on a hidden form are ignored, so a second click cannot answer the same request twice.
    if (!showing())
        return;
    m_panel->SetActive(false);
    // The callback is taken out and the member cleared before the call, so the callback may call
    // Present again without its new request being wiped afterwards.
    auto answered = std::move(m_answered);
    m_answered = nullptr;
    if (answered)
        answered(answer);
}

void ConsentFormView::OnDestroy() {
    // Withdraws only its own registration, so a presenter set in the meantime stays in place.
    if (ConsentService::Current().presenter() == this)
        ConsentService::Current().SetPresenter(nullptr);
}

} // namespace qs
