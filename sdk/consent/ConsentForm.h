#pragma once
// A loaded consent form. Load it, then show it; the dismissal completion runs
// when the player has answered or closed it.

#include "engine/core/Object.h"
#include "sdk/consent/ConsentTypes.h"

#include <memory>

namespace qs {

class ConsentForm {
public:
    using LoadCompletion = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;
    using DismissCompletion = std::function<void(std::optional<FormError>)>;

    // Completions are dropped if `owner` is gone when they arrive.
    static void Load(LoadCompletion completion, const Object* owner = nullptr);
    void Show(DismissCompletion completion, const Object* owner = nullptr);

    // Each loaded form has its own number, so a test can tell a reload from the same form.
    int id() const { return m_id; }

private:
    int m_id = 0;
    bool m_shown = false;
};

} // namespace qs
