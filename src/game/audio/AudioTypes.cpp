// Registration of the audio subsystem.
#include "game/audio/AudioTypes.h"

#include "audio/Resources.h"
#include "core/Runtime.h"
#include "game/audio/HeliSoundPlay.h"
#include "game/audio/SoundClips.h"
#include "game/audio/SoundManager.h"
#include "reflect/Registry.h"

namespace hr::game {

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterComponent<SoundManager, Behaviour>("SoundManager", &SoundManager::Bind);
    RegisterComponent<HeliSoundPlay, Behaviour>("HeliSoundPlay", &HeliSoundPlay::Bind);
    RegisterSoundClips();
    // An engine reset forgets registered clips; the same clips come back (this hook runs after
    // the engine's own, which were added first).
    Runtime::AddResetHook([] { RegisterSoundClips(); });
    Resources::AddAudioFolder(HR_VOICE_DIR);  // the build's voice lines (absent without espeak-ng)
}

}  // namespace hr::game
