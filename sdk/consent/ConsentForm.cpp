/*
 * Loads and shows consent forms on top of the current ConsentService, which supplies the injected
 * errors, the form's availability and the presenter. Both calls check for errors at once and leave
 * the completion to Deliver, which posts it to the main thread. A form is loaded first and can
 * then be shown once.
 */
#include "sdk/consent/ConsentForm.h"

#include "engine/core/MainThreadDispatcher.h"
#include "sdk/consent/ConsentService.h"

namespace qs {

namespace {

// Runs `work` on the main thread at the next drain, unless the owner is gone by then.
void Deliver(const Object* owner, std::function<void()> work) {
    std::weak_ptr<LifeBlock> life;
    // An empty weak_ptr looks the same for no owner and a dead owner, so a separate flag tells
    // them apart: without an owner the work runs unconditionally.
    if (owner)
        life = owner->lifeBlock();
    MainThreadDispatcher::Post([work = std::move(work), life, owned = owner != nullptr] {
        if (owned) {
            auto block = life.lock();
            if (!block || !block->alive)
                return;
        }
        work();
    });
}

int g_nextFormId = 1;

} // namespace

void ConsentForm::Load(LoadCompletion completion, const Object* owner) {
    ConsentService& service = ConsentService::Current();
    std::shared_ptr<ConsentForm> form;
    std::optional<FormError> error = service.settings().loadError;
    if (!error && !service.formAvailable())
        error = FormError{7, "No available form can be built."};
    if (!error) {
        form = std::make_shared<ConsentForm>();
        form->m_id = g_nextFormId++;
    }
    Deliver(owner, [completion = std::move(completion), form, error] {
        if (completion)
            completion(form, error);
    });
}

void ConsentForm::Show(DismissCompletion completion, const Object* owner) {
    ConsentService& service = ConsentService::Current();
    std::optional<FormError> error = service.settings().showError;
    if (!error && m_shown)
        error = FormError{4, "The form has already been shown; load a new one."};
    if (!error && !service.presenter())
        error = FormError{3, "There is no window to show the form in."};
    if (error) {
        Deliver(owner, [completion = std::move(completion), error] {
            if (completion)
                completion(error);
        });
        return;
    }
    // Set only after the checks pass, so a form refused for lack of a window can still be shown
    // later.
    m_shown = true;
    service.CountShown();
    std::weak_ptr<LifeBlock> life;
    if (owner)
        life = owner->lifeBlock();
    // The callback holds no reference to this form, so the form may be released while it is on
    // screen.
    service.presenter()->Present(
        [completion = std::move(completion), life, owned = owner != nullptr](ConsentAnswer answer) {
            // Recorded before the owner check, so the player's answer is kept even when nobody is
            // left to hear of it.
            ConsentService::Current().Answer(answer);
            if (owned) {
                auto block = life.lock();
                if (!block || !block->alive)
                    return;
            }
            // The dismissal arrives like every other completion: on the main thread, at the next drain.
            Deliver(nullptr, [completion] {
                if (completion)
                    completion(std::nullopt);
            });
        });
}

} // namespace qs
