/*
 * Gets tap dispatch running for a collider's scene when it awakes.
 */
#include "engine/render/Collider2D.h"

#include "engine/core/Scene.h"
#include "engine/render/WorldTapSystem.h"

namespace eng {

void Collider2D::Awake() { WorldTapSystem::EnsureRunning(GetScene()); }

}  // namespace eng
