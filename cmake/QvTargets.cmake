# Helpers shared by every subsystem folder.
#
# qv_library(NAME DIRS dir... [DEPS lib...] [EXCLUDE folder...])
#   One static library from every .cpp under the given folders (tests and the helpers
#   in testing/ folders excluded), with src/ on the include path, and one GoogleTest
#   executable NAME_tests from every *_test.cpp under them, linked with the test
#   helpers of platform_testing. A folder with no sources yet gives a header-only library.
#   EXCLUDE names sub-folders (relative to each of DIRS) that belong to a library of
#   their own: neither their sources nor their tests are taken.
#   A TestMain.cpp under them is the test program's main (it resets the process-wide
#   state before each test); without one, GoogleTest's own main is used. CTest runs
#   each test suite of the program as one test (qv_discover_suites).

# GCC 12 gives false positives of these at -O2 inside the standard library: warnings only.
set(QV_WARNINGS -Wall -Wextra -Werror -Wno-error=deprecated-declarations
    -Wno-error=restrict -Wno-error=stringop-overflow -Wno-error=stringop-overread -Wno-error=array-bounds)

function(qv_library name)
    cmake_parse_arguments(QV "" "" "DIRS;DEPS;EXCLUDE" ${ARGN})
    set(sources)
    set(tests)
    set(excluded)
    foreach(folder IN LISTS QV_EXCLUDE)
        string(REGEX REPLACE "^(\\./)+|/+$" "" folder "${folder}")
        if(folder STREQUAL "" OR IS_ABSOLUTE "${folder}")
            message(FATAL_ERROR "qv_library(${name}): EXCLUDE takes sub-folders of DIRS, not '${folder}'")
        endif()
        list(APPEND excluded "${folder}/")
    endforeach()
    foreach(dir IN LISTS QV_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
        foreach(f IN LISTS found)
            file(RELATIVE_PATH relative "${dir}" "${f}")
            set(skip FALSE)
            foreach(prefix IN LISTS excluded)
                string(FIND "${relative}" "${prefix}" at)
                if(at EQUAL 0)
                    set(skip TRUE)
                    break()
                endif()
            endforeach()
            if(skip)
                continue()
            elseif(f MATCHES "(_test|/TestMain)\\.cpp$")
                list(APPEND tests "${f}")
            elseif(NOT relative MATCHES "(^|/)testing/")
                list(APPEND sources "${f}")
            endif()
        endforeach()
    endforeach()
    if(NOT sources)
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}/src")
        target_link_libraries(${name} INTERFACE ${QV_DEPS} Threads::Threads)
    else()
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
        target_compile_options(${name} PRIVATE ${QV_WARNINGS})
        target_link_libraries(${name} PUBLIC ${QV_DEPS} Threads::Threads)
    endif()
    if(QV_BUILD_TESTS AND tests)
        add_executable(${name}_tests ${tests})
        target_compile_options(${name}_tests PRIVATE ${QV_WARNINGS})
        target_link_libraries(${name}_tests PRIVATE platform_testing)
        # Whole archive: self-registering static objects must be present in the tests too.
        qv_link_whole(${name}_tests ${name})
        target_link_libraries(${name}_tests PRIVATE GTest::gtest GTest::gmock)
        qv_test_pch(${name}_tests)
        if(NOT tests MATCHES "/TestMain\\.cpp")
            target_link_libraries(${name}_tests PRIVATE GTest::gtest_main)
        endif()
        # Each test suite runs in one process of its own: the test main (or the fixtures,
        # under GoogleTest's main) set the registries and singletons clean before each test.
        qv_discover_suites(${name}_tests)
    endif()
endfunction()

# qv_link_whole(TARGET lib...)
#   Links the libraries whole, so that their self-registering static objects are kept.
#   The archive is named once, whole, ahead of the objects; the ordinary link of the
#   same library that follows brings its dependencies and pulls nothing twice. A
#   header-only library is simply linked.
function(qv_link_whole target)
    foreach(lib IN LISTS ARGN)
        target_link_libraries(${target} PRIVATE ${lib})
        get_target_property(type ${lib} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            continue()
        endif()
        # One SHELL: option, so that CMake's de-duplication of options keeps every group.
        target_link_options(${target} PRIVATE
            "SHELL:-Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "$<TARGET_FILE:${lib}>")
    endforeach()
endfunction()

# qv_test_paths(TARGET NAME=VALUE...)
#   The build's folders and files a test program needs, as constant texts: the header
#   "QvTestPaths.h" of the target's own declares them, under the macro names, for the few
#   sources that use them; one small generated source defines them. The paths stay out
#   of the command line and out of every header, since an absolute path there would make
#   the sources differ between two clones and none would be found in the compiler cache.
#   Values may hold generator expressions ($<TARGET_FILE:...>). One call a target.
function(qv_test_paths target)
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_paths")
    set(header "#pragma once\n// Generated by CMake: the build's folders and files for the tests.\n")
    set(source "// Generated by CMake: the build's folders and files for the tests.\n#include \"QvTestPaths.h\"\n")
    foreach(pair IN LISTS ARGN)
        string(FIND "${pair}" "=" at)
        string(SUBSTRING "${pair}" 0 ${at} key)
        math(EXPR from "${at} + 1")
        string(SUBSTRING "${pair}" ${from} -1 value)
        string(APPEND header "namespace nTestPaths { extern const char k${key}[]; }\n#define ${key} (::nTestPaths::k${key})\n")
        string(APPEND source "const char nTestPaths::k${key}[] = \"${value}\";\n")
    endforeach()
    file(GENERATE OUTPUT "${dir}/QvTestPaths.h" CONTENT "${header}")
    file(GENERATE OUTPUT "${dir}/QvTestPaths.cpp" CONTENT "${source}")
    target_sources(${target} PRIVATE "${dir}/QvTestPaths.cpp")
    target_include_directories(${target} PRIVATE "${dir}")
endfunction()

# The options of test code (test programs, benchmarks, fuzz harnesses): see qv_test_code_at_O0.
set(QV_TEST_CODE_OPTIONS "$<$<CONFIG:CI,TSan>:-O0>")

# qv_test_pch(TARGET)
#   Precompiles GoogleTest and GoogleMock (and the standard headers most tests use) once
#   for every test program, in place of parsing them again in every test source: a small
#   library with the test programs' options makes the header, and each program reuses it.
function(qv_test_pch target)
    if(NOT TARGET qv_test_pch_host)
        add_library(qv_test_pch_host STATIC "${PROJECT_SOURCE_DIR}/cmake/TestPch.cpp")
        target_compile_options(qv_test_pch_host PRIVATE ${QV_WARNINGS} ${QV_TEST_CODE_OPTIONS})
        # The definitions every test program gets from the platform layer and its media libraries.
        target_link_libraries(qv_test_pch_host PRIVATE platform_testing GTest::gtest GTest::gmock)
        target_precompile_headers(qv_test_pch_host PRIVATE
            <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <memory> <functional> <filesystem>)
    endif()
    target_precompile_headers(${target} REUSE_FROM qv_test_pch_host)
endfunction()

# qv_test_code(TARGET...)
#   Marks test code whose name the rule of qv_test_code_at_O0 does not catch: the node
#   programs the tests start and the libraries of test tables and helpers.
function(qv_test_code)
    set_property(TARGET ${ARGN} PROPERTY QV_TEST_CODE ON)
endfunction()

# qv_test_code_at_O0(DIR)
#   In the sanitizer builds (CI, TSan) the test programs, the benchmarks and the fuzz
#   harnesses are compiled without optimisation: every *_tests, bench_* and fuzz_* target
#   under DIR, found by name after all folders are read, and every target marked by
#   qv_test_code. The libraries they link stay at
#   -O1 with the sanitizers, so what is tested is built as before; the test code compiles
#   in about half the time, keeps every variable for the debugger, and runs about as fast.
#   In the CI build the test programs are also linked at a fixed address (see below).
function(qv_test_code_at_O0 dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(marked ${target} QV_TEST_CODE)
        if(target MATCHES "(_tests|^bench_.*|^fuzz_.*)$" OR marked)
            set_property(TARGET ${target} APPEND PROPERTY COMPILE_OPTIONS ${QV_TEST_CODE_OPTIONS})
        endif()
        # A test program starts once for each of its test suites (and again for each death
        # test): linked at a fixed address it needs none of the millions of load-time
        # relocations a position-independent program of that size has, which were a third
        # of each start's processor time.
        get_target_property(type ${target} TYPE)
        if(target MATCHES "_tests$" AND type STREQUAL "EXECUTABLE")
            set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS "$<$<CONFIG:CI>:-no-pie>")
        endif()
    endforeach()
    get_property(folders DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        qv_test_code_at_O0("${folder}")
    endforeach()
endfunction()
