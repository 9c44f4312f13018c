# The runtime: one small, static, stripped PE32 GUI program that needs no DLL beyond Windows' own.
add_compile_definitions(WINVER=0x0500 _WIN32_WINNT=0x0500 _WIN32_IE=0x0500 WIN32_LEAN_AND_MEAN)

add_library(varnobe_runtime STATIC ${RUNTIME_SOURCES})
target_include_directories(varnobe_runtime PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(varnobe_runtime PUBLIC -Os -fno-exceptions -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-threadsafe-statics -ffunction-sections
                       ${RUNTIME_WARNINGS})
target_link_libraries(varnobe_runtime PUBLIC ole32 oleaut32 uuid comctl32 comdlg32 shell32 version)

# Windows 95 and NT 4 accept images that declare subsystem and OS version 4.0.
set(RUNTIME_LINK_OPTIONS -static -static-libgcc -static-libstdc++ -Wl,--gc-sections
    -Wl,--major-subsystem-version,4 -Wl,--minor-subsystem-version,0
    -Wl,--major-os-version,4 -Wl,--minor-os-version,0)

add_executable(varnobe WIN32 ${ENTRY_SOURCE} ${CMAKE_SOURCE_DIR}/src/ui/varnobe.rc)
target_link_libraries(varnobe PRIVATE varnobe_runtime)
target_link_options(varnobe PRIVATE ${RUNTIME_LINK_OPTIONS} -s)

# GoogleTest built from Debian's sources with this compiler; test programs run under Wine.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_subdirectory(tests/wine)
add_subdirectory(tests/robot)
