/*
 * Every sound goes through Play, which stays silent while the shared suppression counter is above
 * zero. Suppressions therefore nest, and each begin needs its own end.
 */
#include "game/Audio/UIAudio.h"

#include "engine/ui/Button.h"
#include "game/Audio/AudioManager.h"

namespace game {

void UIAudio::Play(std::string_view id) {
  if (suppressDepth_ > 0) return;
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayUi(id);
}

void UIAudio::PlayClick() { Play(Click); }
void UIAudio::PlayOpenPanel() { Play(OpenPanel); }
void UIAudio::PlayClosePanel() { Play(ClosePanel); }
void UIAudio::PlayDragDrop() { Play(DragDrop); }
void UIAudio::PlayDragFail() { Play(DragFail); }

void UIAudio::BeginSuppress() { ++suppressDepth_; }

void UIAudio::EndSuppress() {
  if (suppressDepth_ > 0) --suppressDepth_;
}

void UIAudio::AddClickListener(eng::Button* button, std::function<void()> action) {
  if (!button || !action) return;
  // The click plays before the action, so an action that begins suppression does not mute its own
  // click.
  button->AddClickListener([action = std::move(action)] {
    PlayClick();
    action();
  });
}

}  // namespace game
