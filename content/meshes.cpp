#include "content/content.h"
#include "engine/core/runtime.h"

namespace content {

void registerMeshes(engine::Runtime&) {}

} // namespace content
