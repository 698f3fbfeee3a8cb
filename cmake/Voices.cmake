# Voice lines: espeak-ng speaks every line of content/text/voices.json at build time into the build
# tree (never the source tree), where the game's clip resources find them ("Voice/Commander1" is
# <build>/voices/Voice/Commander1.wav). Without espeak-ng the build says so and the voices are
# absent; the game then plays nothing where a voice would be.

set(HR_VOICE_TABLE ${CMAKE_SOURCE_DIR}/content/text/voices.json)
set(HR_VOICE_DIR ${CMAKE_BINARY_DIR}/voices)
find_program(HR_ESPEAK espeak-ng)

if(HR_ESPEAK)
  add_custom_command(
    OUTPUT ${HR_VOICE_DIR}/.spoken
    COMMAND ${CMAKE_COMMAND} -DTABLE=${HR_VOICE_TABLE} -DOUT=${HR_VOICE_DIR} -DESPEAK=${HR_ESPEAK}
            -P ${CMAKE_SOURCE_DIR}/cmake/RenderVoices.cmake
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
