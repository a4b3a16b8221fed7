# The native ML libraries Debian lacks, fetched by scripts/fetch-ml into
# third_party/ml/ and built here as static libraries: llama.cpp first, so
# whisper.cpp builds on llama.cpp's ggml (two ggml copies in one binary
# clash). Only targets something links are built (EXCLUDE_FROM_ALL), and
# without debug information, which keeps 2-core builds bearable.
#
# Targets for the areas: `llama`, `whisper`, `ggml`; the sherpa-onnx runtime
# and the Silero VAD model are copied into the application's private
# library and data folders by `klemvo_ml_runtime`.

set(KLEMVO_ML_DIR ${CMAKE_SOURCE_DIR}/third_party/ml)
foreach(part llama.cpp whisper.cpp sherpa-onnx silero-vad)
  if(NOT EXISTS ${KLEMVO_ML_DIR}/${part}/.klemvo-sha256)
    message(FATAL_ERROR "third_party/ml/${part} is missing: run scripts/setup (or scripts/fetch-ml)")
  endif()
endforeach()

# Where the build tree keeps what the installed program finds beside it.
set(KLEMVO_PRIVATE_LIB_DIR ${CMAKE_BINARY_DIR}/lib/klemvo)
set(KLEMVO_PRIVATE_DATA_DIR ${CMAKE_BINARY_DIR}/share/klemvo)

block()
  # Let our settings below win over the libraries' option() defaults.
  set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
  # One binary for every x86-64 machine with AVX2, not just this one.
  set(GGML_NATIVE OFF)
  set(GGML_SSE42 ON)
  set(GGML_AVX ON)
  set(GGML_AVX2 ON)
  set(GGML_BMI2 ON)
  set(GGML_FMA ON)
  set(GGML_F16C ON)
  # ggml's own thread pool: no OpenMP runtime threads left behind at exit.
  set(GGML_OPENMP OFF)
  # ggml would otherwise set ccache as the launcher of every rule in the
  # whole build, ours included, whenever ccache happens to be installed.
  set(GGML_CCACHE OFF)
  set(GGML_BUILD_TESTS OFF)
  set(GGML_BUILD_EXAMPLES OFF)
  set(BUILD_SHARED_LIBS OFF)
  set(LLAMA_BUILD_COMMON OFF)
  set(LLAMA_BUILD_TESTS OFF)
  set(LLAMA_BUILD_TOOLS OFF)
  set(LLAMA_BUILD_EXAMPLES OFF)
  set(LLAMA_BUILD_SERVER OFF)
  set(LLAMA_BUILD_APP OFF)
  set(LLAMA_OPENSSL OFF)
  set(LLAMA_CURL OFF)
  set(LLAMA_ALL_WARNINGS OFF)
  set(WHISPER_BUILD_TESTS OFF)
  set(WHISPER_BUILD_EXAMPLES OFF)
  set(WHISPER_BUILD_SERVER OFF)
  set(WHISPER_ALL_WARNINGS OFF)
  set(WHISPER_CURL OFF)
  set(WHISPER_SDL2 OFF)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # No debug information in third-party code, whatever the build type.
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -DNDEBUG")
  set(CMAKE_C_FLAGS_DEBUG "-O1")
  set(CMAKE_CXX_FLAGS_DEBUG "-O1")
  set(CMAKE_COMPILE_WARNING_AS_ERROR OFF)
  add_subdirectory(${KLEMVO_ML_DIR}/llama.cpp ${CMAKE_BINARY_DIR}/third_party/llama.cpp EXCLUDE_FROM_ALL SYSTEM)
  add_subdirectory(${KLEMVO_ML_DIR}/whisper.cpp ${CMAKE_BINARY_DIR}/third_party/whisper.cpp EXCLUDE_FROM_ALL SYSTEM)
endblock()

# The sherpa-onnx C API and ONNX Runtime are opened at run time by absolute
# path from the private library folder; the VAD model ships as data.
set(KLEMVO_SHERPA_FILES
  ${KLEMVO_ML_DIR}/sherpa-onnx/libonnxruntime.so
  ${KLEMVO_ML_DIR}/sherpa-onnx/libsherpa-onnx-c-api.so)
set(KLEMVO_VAD_MODEL ${KLEMVO_ML_DIR}/silero-vad/silero_vad.onnx)
add_custom_command(
  OUTPUT ${KLEMVO_PRIVATE_LIB_DIR}/libsherpa-onnx-c-api.so ${KLEMVO_PRIVATE_LIB_DIR}/libonnxruntime.so
         ${KLEMVO_PRIVATE_DATA_DIR}/silero_vad.onnx
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KLEMVO_PRIVATE_LIB_DIR} ${KLEMVO_PRIVATE_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KLEMVO_SHERPA_FILES} ${KLEMVO_PRIVATE_LIB_DIR}/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${KLEMVO_VAD_MODEL} ${KLEMVO_PRIVATE_DATA_DIR}/
  DEPENDS ${KLEMVO_SHERPA_FILES} ${KLEMVO_VAD_MODEL}
  COMMENT "Copying the sherpa-onnx runtime and the VAD model beside the program")
add_custom_target(klemvo_ml_runtime ALL
  DEPENDS ${KLEMVO_PRIVATE_LIB_DIR}/libsherpa-onnx-c-api.so ${KLEMVO_PRIVATE_DATA_DIR}/silero_vad.onnx)

include(GNUInstallDirs)
# Where the installed program finds its private library folder, from its own
# folder (Debian's /usr prefix puts libraries under a multiarch folder).
file(RELATIVE_PATH KLEMVO_PRIVATE_LIB_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/klemvo)
install(FILES ${KLEMVO_SHERPA_FILES} DESTINATION ${CMAKE_INSTALL_LIBDIR}/klemvo)
install(FILES ${KLEMVO_VAD_MODEL} DESTINATION ${CMAKE_INSTALL_DATADIR}/klemvo)
