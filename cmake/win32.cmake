# The runtime: one small, static, stripped PE32 GUI program that needs no DLL beyond Windows' own.
add_compile_definitions(WINVER=0x0500 _WIN32_WINNT=0x0500 _WIN32_IE=0x0500 WIN32_LEAN_AND_MEAN)

# The program's entry points (the unpacker's, then the program's) are linked into varnobe.exe only; the test
# programs keep the C runtime's.
set(PROGRAM_ENTRY_SOURCE ${CMAKE_SOURCE_DIR}/src/startup/program_entry_win.cpp)
set(UNPACK_ENTRY_SOURCE ${CMAKE_SOURCE_DIR}/src/startup/image_unpack_win.cpp)
list(REMOVE_ITEM RUNTIME_SOURCES ${PROGRAM_ENTRY_SOURCE} ${UNPACK_ENTRY_SOURCE})
add_library(varnobe_runtime STATIC ${RUNTIME_SOURCES})
target_include_directories(varnobe_runtime PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(varnobe_runtime PUBLIC -Os -fno-exceptions -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics -ffunction-sections
                       ${RUNTIME_WARNINGS})
# Link-time optimisation inlines and drops across files: about 17 KB less code in varnobe.exe. The objects
# are "fat" (optimisable code and plain code): varnobe.exe is linked from the first, the test programs from
# the second, since GCC 12 and the MinGW linker fail on GoogleTest's code and on a program that mixes
# optimisable and plain objects. The end-to-end tests run the optimised varnobe.exe itself. The link map then
# names the optimised units instead of the source files; tests/bench/runtime_size reads the per-folder
# figures from a build with VARNOBE_LTO=OFF.
option(VARNOBE_LTO "Link varnobe.exe with link-time optimisation" ON)
if(VARNOBE_LTO)
  target_compile_options(varnobe_runtime PRIVATE -flto -ffat-lto-objects)
endif()
# The stream decoder, the checksum and the stored reader run over every byte of the payload, twice: they are
# built for speed (a compressed payload's first pass takes about 40 % less time), outside the link-time
# optimisation, which would build them for size. The rest, the whole-block decoder of the settings included,
# is built for size.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/startup/block_stream.cpp ${CMAKE_SOURCE_DIR}/src/startup/checksum32.cpp
                            ${CMAKE_SOURCE_DIR}/src/startup/stored_stream.cpp PROPERTIES COMPILE_OPTIONS "-O2;-fno-lto")
# What runs before the program is unpacked (cmake/varnobe_sections.ld puts it in the .unpack section) is
# stored as it is: built for size, as plain objects, and so that the compiler adds no call of its own (no
# memcpy or memset for a loop, no jump table in another section).
set(UNPACK_SOURCES ${UNPACK_ENTRY_SOURCE} ${CMAKE_SOURCE_DIR}/src/startup/packed_image.cpp
    ${CMAKE_SOURCE_DIR}/src/startup/lzma_decode.cpp ${CMAKE_SOURCE_DIR}/src/startup/corrupt_installer_text.cpp)
set_source_files_properties(${UNPACK_SOURCES} PROPERTIES COMPILE_OPTIONS
                            "-Os;-fno-lto;-fno-tree-loop-distribute-patterns;-fno-jump-tables;-fno-ident")
# Only DLLs Windows always takes from the system folder are imported; comctl32, shell32, version, oleaut32
# and msimg32 are loaded by full path at run time (LoadSystemLibrary), so a DLL of that name planted beside
# a downloaded installer is never loaded. No other import library is on the runtime's link line (below), so
# a stray static use of one of them fails to link.
set(CMAKE_C_STANDARD_LIBRARIES "")
set(CMAKE_CXX_STANDARD_LIBRARIES "")
target_link_libraries(varnobe_runtime PUBLIC kernel32 user32 gdi32 advapi32 ole32 uuid)

# Windows 95 and NT 4 accept images that declare subsystem and OS version 4.0.
set(RUNTIME_LINK_OPTIONS -Os -static -static-libgcc -static-libstdc++ -Wl,--gc-sections
    -Wl,--major-subsystem-version,4 -Wl,--minor-subsystem-version,0
    -Wl,--major-os-version,4 -Wl,--minor-os-version,0)

# The compiler's own default libraries name shell32 and comdlg32 too: the program takes the C and C++
# runtime explicitly instead. With its own entry point (ProgramEntry, startup/program_entry_win.cpp) it
# needs none of MinGW's start-up files or libmingw32: libgcc stays for stack probing and 64-bit division.
set(RUNTIME_CRT_LIBRARIES -lstdc++ -lgcc -lmoldname -lmingwex -lmsvcrt -lkernel32
    -lgcc -lmoldname -lmingwex -lmsvcrt -lkernel32)
add_executable(varnobe_linked WIN32 ${ENTRY_SOURCE} ${PROGRAM_ENTRY_SOURCE} ${UNPACK_ENTRY_SOURCE} ${CMAKE_SOURCE_DIR}/src/ui/varnobe.rc)
set_target_properties(varnobe_linked PROPERTIES OUTPUT_NAME varnobe-linked)
target_link_libraries(varnobe_linked PRIVATE varnobe_runtime ${RUNTIME_CRT_LIBRARIES})
# The link map (varnobe.map) is what tests/bench/runtime_size measures. The entry is a stdcall function
# without arguments (_UnpackEntry@0, which calls ProgramEntry). No automatic import of data: a use of
# imported data that would need start-up code to patch it (a pseudo-relocation) fails the link instead.
# varnobe_sections.ld leaves the libraries' unwind tables out and gathers the .unpack section.
target_link_options(varnobe_linked PRIVATE ${RUNTIME_LINK_OPTIONS} -nodefaultlibs -nostartfiles -Wl,-e,_UnpackEntry@0
                    -Wl,--disable-auto-import -Wl,-T,${CMAKE_SOURCE_DIR}/cmake/varnobe_sections.ld -s
                    -Wl,-Map=${CMAKE_BINARY_DIR}/varnobe.map)
set_property(TARGET varnobe_linked APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/varnobe_sections.ld)
if(VARNOBE_LTO)
  # One partition: GCC 12's link-time optimiser split into several stops with an internal error in
  # binds_to_current_def_p (the dead store pass, on Array's members) depending on how the code falls into
  # partitions; as one unit it links every time, and the program is no larger.
  target_compile_options(varnobe_linked PRIVATE -flto)
  target_link_options(varnobe_linked PRIVATE -flto=auto -flto-partition=one)
endif()

# varnobe.exe is the packed form of varnobe-linked.exe, made by varnobe_pack (tools/pack), a program of the
# build machine compiled here with its compiler and Debian's liblzma.
find_program(BUILD_MACHINE_CXX NAMES c++ g++ clang++ REQUIRED)
file(GLOB PACKER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/pack/*.cpp)
set(PACKER_SOURCES ${PACKER_SOURCES} ${CMAKE_SOURCE_DIR}/src/startup/packed_image.cpp
    ${CMAKE_SOURCE_DIR}/src/startup/lzma_decode.cpp ${CMAKE_SOURCE_DIR}/src/startup/checksum32.cpp)
file(GLOB PACKER_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/pack/*.h)
set(PACKER ${CMAKE_BINARY_DIR}/varnobe_pack)
add_custom_command(OUTPUT ${PACKER}
                   COMMAND ${BUILD_MACHINE_CXX} -std=c++17 -O2 -I${CMAKE_SOURCE_DIR}/src ${PACKER_SOURCES} -llzma -o ${PACKER}
                   DEPENDS ${PACKER_SOURCES} ${PACKER_HEADERS} ${CMAKE_SOURCE_DIR}/src/startup/packed_image.h
                           ${CMAKE_SOURCE_DIR}/src/startup/lzma_decode.h ${CMAKE_SOURCE_DIR}/src/startup/checksum32.h
                   COMMENT "Building varnobe_pack" VERBATIM)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/varnobe.exe
                   COMMAND ${PACKER} $<TARGET_FILE:varnobe_linked> ${CMAKE_BINARY_DIR}/varnobe.exe
                   DEPENDS varnobe_linked ${PACKER} COMMENT "Packing varnobe.exe" VERBATIM)
add_custom_target(varnobe ALL DEPENDS ${CMAKE_BINARY_DIR}/varnobe.exe)

# GoogleTest built from Debian's sources with this compiler; test programs run under Wine.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_subdirectory(tests/wine)
add_subdirectory(tests/robot)
foreach(program wine_unit_tests uidemo)
  if(TARGET ${program} AND VARNOBE_LTO)
    target_link_options(${program} PRIVATE -fno-lto)
  endif()
endforeach()
# The Wine unit tests are a test tool and may import what they like; the runtime's rule is for varnobe.exe.
if(TARGET wine_unit_tests)
  target_link_libraries(wine_unit_tests PRIVATE oleaut32 comctl32 comdlg32 shell32 version)
endif()
