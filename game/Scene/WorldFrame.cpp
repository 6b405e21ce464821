#include "game/Scene/WorldFrame.h"

#include "game/Scene/WorldCameraFit.h"

namespace game {

// The camera changes at once, not at the end of the frame: whoever reads it next (the map's
// focus when the battle closes) sees the view of the mode it is in.
void WorldFrame::OnEnable() { WorldCameraFit::RefreshMain(nullptr); }

void WorldFrame::OnDisable() { WorldCameraFit::RefreshMain(this); }

}  // namespace game
