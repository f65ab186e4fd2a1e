# Helpers shared by every subsystem folder.
#
# qv_library(NAME DIRS dir... [DEPS lib...])
#   One static library from every .cpp under the given folders (tests and the helpers
#   in testing/ folders excluded), with src/ on the include path, and one GoogleTest
#   executable NAME_tests from every *_test.cpp under them, linked with the test
#   helpers of platform_testing. A folder with no sources yet gives a header-only library.
#   A TestMain.cpp under them is the test program's main (it resets the process-wide
#   state before each test); without one, GoogleTest's own main is used.

# GCC 12 gives false positives of these at -O2 inside the standard library: warnings only.
set(QV_WARNINGS -Wall -Wextra -Werror -Wno-error=deprecated-declarations
    -Wno-error=restrict -Wno-error=stringop-overflow -Wno-error=stringop-overread -Wno-error=array-bounds)

function(qv_library name)
    cmake_parse_arguments(QV "" "" "DIRS;DEPS" ${ARGN})
    set(sources)
    set(tests)
    foreach(dir IN LISTS QV_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
        foreach(f IN LISTS found)
            file(RELATIVE_PATH relative "${dir}" "${f}")
            if(f MATCHES "(_test|/TestMain)\\.cpp$")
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
        target_compile_definitions(${name}_tests PRIVATE QV_BINARY_DIR="${PROJECT_BINARY_DIR}")
        target_link_libraries(${name}_tests PRIVATE platform_testing)
        # Whole archive: self-registering static objects must be present in the tests too.
        qv_link_whole(${name}_tests ${name})
        target_link_libraries(${name}_tests PRIVATE GTest::gtest GTest::gmock)
        if(NOT tests MATCHES "/TestMain\\.cpp")
            target_link_libraries(${name}_tests PRIVATE GTest::gtest_main)
        endif()
        # Each test runs in its own process: the registries and singletons start clean.
        gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
            PROPERTIES TIMEOUT 120)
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
