# Shared helpers for the project's CMakeLists files.

set(QS_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
# The sanitizers' instrumentation makes GCC see uninitialised reads in the standard library's
# std::function and std::regex moves that the plain build does not; they are not ours to mend.
if(CMAKE_CXX_FLAGS MATCHES "-fsanitize" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND QS_WARNINGS -Wno-maybe-uninitialized)
endif()
# CI builds with QS_WERROR=ON, so a warning in the project's own code fails the run.
option(QS_WERROR "Treat warnings in the project's own code as errors" OFF)
if(QS_WERROR)
    list(APPEND QS_WARNINGS -Werror)
endif()

# A multiply and an add are never fused into one instruction: ARM64 fuses them by default and x86-64's
# baseline cannot, so unfused arithmetic is what makes a recording replay to the bit on both.
add_compile_options(-ffp-contract=off)

# How tests start the game's program: the program itself, or in a cross build (the arm64 preset) a
# small script beside it that runs it under the emulator (cli/ writes it).
if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(QS_GAME ${PROJECT_BINARY_DIR}/app/quietstep-emulated)
else()
    set(QS_GAME $<TARGET_FILE:quietstep>)
endif()

macro(qs_add_optional_subdirectory dir)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
        add_subdirectory(${dir})
    endif()
endmacro()

# qs_add_subdirectories(parent child...) adds parent/child for every child that exists.
# QS_SKIP_MODULES (a list of engine module names) leaves modules out of a developer build.
macro(qs_add_subdirectories parent)
    foreach(child ${ARGN})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${parent}/${child}/CMakeLists.txt AND NOT child IN_LIST QS_SKIP_MODULES)
            add_subdirectory(${parent}/${child})
        endif()
    endforeach()
endmacro()

# A target whose sources are not all there yet (someone is mid-way through
# writing it) is skipped with a warning instead of breaking everyone's configure.
macro(qs_skip_if_incomplete name)
    set(_qs_missing "")
    foreach(src ${ARG_SOURCES})
        if(IS_ABSOLUTE ${src})
            set(_qs_path ${src})
        else()
            set(_qs_path ${CMAKE_CURRENT_SOURCE_DIR}/${src})
        endif()
        if(NOT EXISTS ${_qs_path})
            list(APPEND _qs_missing ${src})
        endif()
    endforeach()
    if(_qs_missing OR NOT ARG_SOURCES)
        message(WARNING "skipping ${name}: missing sources ${_qs_missing}")
        return()
    endif()
endmacro()

# qs_add_library(name SOURCES ... LIBS ...): a static library rooted at the repository top.
function(qs_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    qs_skip_if_incomplete(${name})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${QS_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# Each build tree gives its tests a temporary directory of its own, so the release and sanitizer
# runs, or two checkouts testing at once, never share scratch files.
set(QS_TEST_TMPDIR ${PROJECT_BINARY_DIR}/tmp)
file(MAKE_DIRECTORY ${QS_TEST_TMPDIR})

# qs_add_test(name [SERIAL] SOURCES ... LIBS ... [LABELS ...]): a GoogleTest program registered with
# CTest. SERIAL runs its tests alone, for runs of the game whose network answers must not be starved.
function(qs_add_test name)
    cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
    qs_skip_if_incomplete(${name})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${QS_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE QS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               QS_BINARY_DIR="${PROJECT_BINARY_DIR}")
    include(GoogleTest)
    set(properties ENVIRONMENT "TMPDIR=${QS_TEST_TMPDIR}")
    if(ARG_LABELS)
        list(APPEND properties LABELS "${ARG_LABELS}")
    endif()
    if(ARG_SERIAL)
        list(APPEND properties RUN_SERIAL TRUE)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# qs_add_bench(name SOURCES ... LIBS ...): a Google Benchmark program (not run by CTest).
function(qs_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    qs_skip_if_incomplete(${name})
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${QS_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
    target_compile_definitions(${name} PRIVATE QS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# Tests that open a window run under their own X server with Mesa's software
# rasteriser. Under the sanitizers the GL, X and D-Bus system libraries keep
# allocations for the life of the process; LeakSanitizer is told of those in
# cmake/lsan-system.supp and still reports every other leak.
set(QS_WINDOW_TEST_ENV "LIBGL_ALWAYS_SOFTWARE=1;GALLIUM_DRIVER=llvmpipe;LP_NUM_THREADS=2")
set(QS_WINDOW_TEST_PRELOAD "")
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
    list(APPEND QS_WINDOW_TEST_ENV
         "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan-system.supp:print_suppressions=0")
    # The sanitizer's own bookkeeping of dynamic thread-local blocks (the GL driver's compiler keeps
    # many) can fault while the leak check walks the main thread at exit, which fails a run that
    # leaked nothing. Without it those blocks are still found, through the thread's own pointers.
    list(APPEND QS_WINDOW_TEST_ENV "ASAN_OPTIONS=intercept_tls_get_addr=0")
    # Mesa and SDL unload libraries before the leak check, and what those still hold would show up
    # with no module to name in a suppression. A preloaded dlclose that keeps them loaded avoids that;
    # it goes on the test program inside the X server's wrapper only.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so OUTPUT_VARIABLE QS_ASAN_RUNTIME
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_library(qs_keep_loaded SHARED ${CMAKE_CURRENT_LIST_DIR}/KeepLoaded.c)
    if(EXISTS "${QS_ASAN_RUNTIME}")
        set(QS_WINDOW_TEST_PRELOAD env "LD_PRELOAD=${QS_ASAN_RUNTIME}:$<TARGET_FILE:qs_keep_loaded>")
    endif()
endif()
# Under the thread sanitizer, Mesa's software rasteriser hands work between its own threads through
# futexes the sanitizer does not see, so its mutexes and condition variables look raced when the
# driver tears them down. cmake/tsan-system.supp names that driver and nothing else: a race with
# none of its frames on either side still fails the test.
if(CMAKE_CXX_FLAGS MATCHES "sanitize=thread")
    list(APPEND QS_WINDOW_TEST_ENV "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan-system.supp")
endif()
set(QS_XVFB_SCREEN 1280x1024)

# qs_add_window_test(name COMMAND ... [LABELS ...] [SCREEN WxH]): a CTest test run under a private Xvfb,
# on a screen of 1280 x 1024 unless SCREEN says otherwise.
function(qs_add_window_test name)
    cmake_parse_arguments(ARG "" "SCREEN" "COMMAND;LABELS" ${ARGN})
    if(NOT ARG_SCREEN)
        set(ARG_SCREEN ${QS_XVFB_SCREEN})
    endif()
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/tools/with-xvfb.sh ${ARG_SCREEN} ${QS_WINDOW_TEST_PRELOAD}
                                  ${ARG_COMMAND})
    # A window test runs in real time with the game, its X server and two rasteriser threads, so
    # CTest books three of its slots, and a full-width run does not starve the ones it starts.
    set_tests_properties(${name} PROPERTIES LABELS "window;${ARG_LABELS}" TIMEOUT 180 PROCESSORS 3
                         ENVIRONMENT "${QS_WINDOW_TEST_ENV}")
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "TMPDIR=${QS_TEST_TMPDIR}")
    # Heavy test batches can wait for every window test registered before them (QS_WINDOW_TESTS).
    set_property(GLOBAL APPEND PROPERTY QS_WINDOW_TESTS ${name})
endfunction()
