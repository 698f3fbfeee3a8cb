# Third-party libraries, all from Debian's packages (see scripts/setup-deps).
# Header-only libraries are exposed through a folder of links that holds only them, so the system
# include directory itself never becomes an include path (the web build must not see native headers).

set(HR_TP_INCLUDE ${CMAKE_BINARY_DIR}/thirdparty-include)
file(MAKE_DIRECTORY ${HR_TP_INCLUDE})
foreach(dir nlohmann glm stb CLI)
  if(NOT EXISTS ${HR_TP_INCLUDE}/${dir})
    if(EXISTS /usr/include/${dir})
      file(CREATE_LINK /usr/include/${dir} ${HR_TP_INCLUDE}/${dir} SYMBOLIC)
    else()
      message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup-deps")
    endif()
  endif()
endforeach()

add_library(hr_thirdparty INTERFACE)
target_include_directories(hr_thirdparty SYSTEM INTERFACE ${HR_TP_INCLUDE})
target_compile_definitions(hr_thirdparty INTERFACE GLM_FORCE_SILENT_WARNINGS)

if(NOT HR_WEB)
  find_package(GTest REQUIRED)
  find_package(benchmark REQUIRED)
  find_package(Threads REQUIRED)
  add_library(hr_native_thirdparty INTERFACE)
  target_link_libraries(hr_native_thirdparty INTERFACE Threads::Threads)
  # The window (GLFW), the offscreen context (EGL) and OpenGL ES 3 itself.
  find_package(PkgConfig REQUIRED)
  find_package(glfw3 REQUIRED)
  pkg_check_modules(HR_GLES REQUIRED IMPORTED_TARGET egl glesv2)
  add_library(hr_native_gl INTERFACE)
  target_link_libraries(hr_native_gl INTERFACE PkgConfig::HR_GLES)
  target_link_libraries(hr_native_thirdparty INTERFACE hr_native_gl glfw)
  # Sound output (OpenAL Soft): the portable engine mixes through it, so the engine links it.
  pkg_check_modules(HR_OPENAL REQUIRED IMPORTED_TARGET openal)
  target_link_libraries(hr_thirdparty INTERFACE PkgConfig::HR_OPENAL)
  # HTTPS for the game's requests (libcurl's multi interface).
  find_package(CURL REQUIRED)
  target_link_libraries(hr_native_thirdparty INTERFACE CURL::libcurl)
  # Test servers and their certificates (tools and tests only): cpp-httplib over OpenSSL.
  find_package(OpenSSL REQUIRED)
  pkg_check_modules(HR_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  add_library(hr_httplib INTERFACE)
  target_link_libraries(hr_httplib INTERFACE PkgConfig::HR_HTTPLIB OpenSSL::SSL OpenSSL::Crypto Threads::Threads)
else()
  # emscripten's OpenAL is built in (on Web Audio).
  target_link_options(hr_thirdparty INTERFACE -lopenal)
  # GoogleTest for the browser build comes from the sources Debian ships, built with emscripten.
  set(GTEST_SRC /usr/src/googletest)
  if(NOT EXISTS ${GTEST_SRC}/googletest/src/gtest-all.cc)
    message(FATAL_ERROR "${GTEST_SRC} is missing: run scripts/setup-deps")
  endif()
  add_library(gtest_web STATIC ${GTEST_SRC}/googletest/src/gtest-all.cc)
  target_include_directories(gtest_web SYSTEM PUBLIC ${GTEST_SRC}/googletest/include
                             PRIVATE ${GTEST_SRC}/googletest)
  target_compile_definitions(gtest_web PUBLIC GTEST_HAS_PTHREAD=0)
  add_library(GTest::gtest ALIAS gtest_web)
  add_library(gtest_main_web STATIC ${GTEST_SRC}/googletest/src/gtest_main.cc)
  target_link_libraries(gtest_main_web PUBLIC gtest_web)
  add_library(GTest::gtest_main ALIAS gtest_main_web)
endif()
