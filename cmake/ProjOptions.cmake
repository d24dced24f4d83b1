# Compile options shared by every target of the project.
if(WIN32)
  set(PROJ_WIN32 TRUE)
else()
  set(PROJ_WIN32 FALSE)
endif()

add_library(proj_options INTERFACE)
target_compile_options(proj_options INTERFACE -Wall -Wextra)
target_include_directories(proj_options INTERFACE ${PROJECT_SOURCE_DIR})

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Narrow literals are GBK, as on the wire and in the registry; clang knows only UTF-8.
  target_compile_options(proj_options INTERFACE -finput-charset=UTF-8 -fexec-charset=GBK)
endif()

if(PROJ_WIN32)
  target_compile_definitions(proj_options INTERFACE
    UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0700)
elseif(PROJ_FUZZ)
  # Undefined behaviour stops the run as in the native build, so a finding fails CI.
  target_compile_options(proj_options INTERFACE -g -O1 -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined)
  target_link_options(proj_options INTERFACE -fsanitize=address,undefined)
else()
  # Native unit tests run under AddressSanitizer and UndefinedBehaviorSanitizer.
  option(PROJ_SANITIZE "Build with ASan and UBSan" ON)
  if(PROJ_SANITIZE)
    target_compile_options(proj_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(proj_options INTERFACE -fsanitize=address,undefined)
  endif()
endif()

# Win32 end-to-end tests run native helpers (the test peer) from the native build.
set(PROJ_NATIVE_BUILD "${PROJECT_SOURCE_DIR}/build/native" CACHE PATH "Native build folder used by Win32 tests")

# The programs and the components they load share one folder, as they do when installed.
set(PROJ_BIN_DIR "${CMAKE_BINARY_DIR}/bin")
file(MAKE_DIRECTORY ${PROJ_BIN_DIR})
