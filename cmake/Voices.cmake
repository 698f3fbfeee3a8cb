# Voice lines: espeak-ng speaks every line of content/text/voices.json at build time into the build
# tree (never the source tree), where the game's clip resources find them ("Voice/Commander1" is
# <build>/voices/Voice/Commander1.wav). Without espeak-ng the build says so and the voices are
# absent; the game then plays nothing where a voice would be.

set(HR_VOICE_TABLE ${CMAKE_SOURCE_DIR}/content/text/voices.json)
set(HR_VOICE_DIR ${CMAKE_BINARY_DIR}/voices)
find_program(HR_ESPEAK espeak-ng)

# The browser downloads every voice line before the first frame: there they are resampled (sox) to
# 11025 samples a second, half of espeak-ng's 22050, which halves the package and keeps speech clear.
set(HR_VOICE_RESAMPLE)
if(HR_WEB)
  find_program(HR_SOX sox)
  if(HR_SOX)
    set(HR_VOICE_RESAMPLE -DSOX=${HR_SOX} -DRATE=11025)
  else()
    message(WARNING "sox is missing (scripts/setup-deps installs it): the web package keeps the voice "
                    "lines at espeak-ng's 22050 samples a second, twice their size")
  endif()
endif()

if(HR_ESPEAK)
  add_custom_command(
    OUTPUT ${HR_VOICE_DIR}/.spoken
    COMMAND ${CMAKE_COMMAND} -DTABLE=${HR_VOICE_TABLE} -DOUT=${HR_VOICE_DIR} -DESPEAK=${HR_ESPEAK}
            ${HR_VOICE_RESAMPLE} -P ${CMAKE_SOURCE_DIR}/cmake/RenderVoices.cmake
    DEPENDS ${HR_VOICE_TABLE} ${CMAKE_SOURCE_DIR}/cmake/RenderVoices.cmake
    COMMENT "Speaking the voice lines of content/text/voices.json"
    VERBATIM)
  add_custom_target(hr_voices ALL DEPENDS ${HR_VOICE_DIR}/.spoken)
else()
  message(WARNING "espeak-ng is missing (scripts/setup-deps installs it): the voice lines of "
                  "content/text/voices.json are not rendered, and the game plays without them")
  add_custom_target(hr_voices ALL COMMAND ${CMAKE_COMMAND} -E echo
                    "espeak-ng is missing: the voice lines are not rendered (run scripts/setup-deps)")
endif()
