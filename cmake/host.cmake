# Linux build: the runtime's pure logic (no Windows calls) for unit tests, fuzzers and the builder tool.
option(VARNOBE_SANITIZE "Build host unit tests with ASan and UBSan" ON)

# Plain optimised copy for the builder and benchmarks.
add_library(varnobe_pure STATIC ${PURE_SOURCES})
target_include_directories(varnobe_pure PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(varnobe_pure PRIVATE -O2 -fno-exceptions ${RUNTIME_WARNINGS})

# Sanitised copy for the unit tests.
set(SANITIZER_FLAGS)
if(VARNOBE_SANITIZE)
  set(SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
endif()
add_library(varnobe_pure_checked STATIC ${PURE_SOURCES})
target_include_directories(varnobe_pure_checked PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(varnobe_pure_checked PUBLIC -g -O1 ${SANITIZER_FLAGS})
target_compile_options(varnobe_pure_checked PRIVATE -fno-exceptions ${RUNTIME_WARNINGS})
target_link_options(varnobe_pure_checked PUBLIC ${SANITIZER_FLAGS})

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_subdirectory(tests/host)
add_subdirectory(tools/tolp)

# Benchmarks (Google Benchmark, with zlib and LZ4 as peers) when they exist.
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/bench/CMakeLists.txt)
  add_subdirectory(tests/bench)
endif()
