/*
 * Both lifecycle overrides are empty, so the component does no work at run time.
 */
#include "game/player/TovikCustomLineRenderer.h"

namespace qs {

void TovikCustomLineRenderer::Start() {}

void TovikCustomLineRenderer::Update() {}

} // namespace qs
