#pragma once
// The boot scene's object that lives for the whole run and talks to outside
// services: the remote settings check, the ad service, and the consent form with its overlay.
// The ad service waits until the privacy question is answered and the consent pass is over.

namespace qs {

class Engine;

void BuildOutsideServices(Engine& engine);

} // namespace qs
