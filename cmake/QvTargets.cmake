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
        # Its sources are compiled in batches of one folder each (qv_test_code_at_O0).
        set_property(TARGET ${name} PROPERTY QV_BATCH_BY_FOLDER ON)
    endif()
    if(QV_BUILD_TESTS AND tests)
        add_executable(${name}_tests ${tests})
        target_compile_options(${name}_tests PRIVATE ${QV_WARNINGS})
        target_link_libraries(${name}_tests PRIVATE platform_testing platform_video_testing platform_audio_testing)
        # Whole archive: self-registering static objects must be present in the tests too.
        qv_link_whole(${name}_tests ${name})
        target_link_libraries(${name}_tests PRIVATE GTest::gtest GTest::gmock)
        qv_test_pch(${name}_tests)
        if(NOT tests MATCHES "/TestMain\\.cpp")
            target_link_libraries(${name}_tests PRIVATE GTest::gtest_main)
        endif()
        # Each test suite runs in one process of its own: the test main (or the fixtures,
        # under GoogleTest's main) set the registries and singletons clean before each test.
        # A library's window suites wait for the virtual display while a program test holds
        # it (minutes), so their limit is the program tests' own.
        qv_discover_suites(${name}_tests PROPERTIES TIMEOUT 1800)
    endif()
endfunction()

# qv_link_whole(TARGET lib...)
#   Links the libraries whole, so that their self-registering static objects are kept.
#   The archive is named once, whole, ahead of the objects; the ordinary link of the
#   same library that follows brings its dependencies and pulls nothing twice. A
#   header-only library is simply linked. A library named again for the same target is
#   skipped (a second whole copy would define every symbol twice).
function(qv_link_whole target)
    get_target_property(linked ${target} QV_LINKED_WHOLE)
    if(NOT linked)
        set(linked "")
    endif()
    foreach(lib IN LISTS ARGN)
        if(lib IN_LIST linked)
            continue()
        endif()
        set_property(TARGET ${target} APPEND PROPERTY QV_LINKED_WHOLE ${lib})
        list(APPEND linked ${lib})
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
# Test code keeps line tables and function names (-g1: every stack a sanitizer prints still
# reads file and line) but not the variables' locations, which were a tenth of its compile
# time and most of its debug information. In the CI build it also leaves out the three
# undefined-behaviour checks made at every member access and call (null, alignment, dynamic
# type): at -O0 they were a third of the test code's compile time, a null access in test code
# still stops with the sanitizer's stack, and the libraries under test keep every check.
set(QV_TEST_CODE_OPTIONS
    "$<$<CONFIG:CI,TSan>:-O0;-g1>"
    "$<$<CONFIG:CI>:-fno-sanitize=vptr$<COMMA>alignment$<COMMA>null>")

# qv_test_pch(TARGET)
#   Precompiles GoogleTest and GoogleMock (and the standard headers most tests use) once
#   for every test program, in place of parsing them again in every test source: a small
#   library with the test programs' options makes the header, and each program reuses it.
function(qv_test_pch target)
    if(NOT TARGET qv_test_pch_host)
        add_library(qv_test_pch_host STATIC "${PROJECT_SOURCE_DIR}/cmake/TestPch.cpp")
        target_compile_options(qv_test_pch_host PRIVATE ${QV_WARNINGS} ${QV_TEST_CODE_OPTIONS})
        # The definitions every test program gets from the platform layer and its media libraries.
        target_link_libraries(qv_test_pch_host PRIVATE platform_testing platform_video_testing platform_audio_testing GTest::gtest GTest::gmock)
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

# The test sources a test program compiles together in one unit (0 or 1: each alone).
set(QV_TEST_BATCH 8 CACHE STRING "Test sources of a test program compiled together as one unit")
# The sources of one folder of a library compiled together in one unit (0 or 1: each alone).
set(QV_LIBRARY_BATCH 8 CACHE STRING "Sources of one folder of a library compiled together as one unit")

# Sources that still share a name of internal linkage (a helper, a case table, a
# constant in an unnamed namespace) with another source of their batch: each is
# compiled alone until one of the two is renamed. The battle's key map is compiled alone
# so that the options screen's programs link it without the battle screen's game state.
# The serial port's arbitrary speed takes the kernel's own terminal header, whose
# termios the C library's header defines again.
set(QV_BATCH_ALONE
    src/Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/AsyncDatabaseProcedure_RepairShips.cpp
    src/Meta/MetaDatabase/Notify_test.cpp
    src/Meta/MetaDatabase/PreparedMissions_test.cpp
    src/Meta/MetaDatabase/Ship_test.cpp
    src/Meta/MetaDatabase/StoredProcedures/MapProcedures/MoveAndBattleRecords_test.cpp
    src/Meta/MetaDatabase/StoredProcedures/MiscProcedures/MiscRecords_test.cpp
    src/Meta/MetaDatabase/StoredProcedures/RequestRecord_test.cpp
    src/Meta/MetaDatabase/StoredProcedures/ShipProcedures/ShipRecords_test.cpp
    src/Meta/ServerHost/CharacterNode_test.cpp
    src/Meta/ServerHost/DatabaseNode_test.cpp
    src/Meta/ServerHost/EconomyNode_test.cpp
    src/Meta/ServerHost/MatcherNode_test.cpp
    src/Meta/ServerHost/ShipNode_test.cpp
    src/Meta/Servers/Mission/AsynchMissionProcedures/ChooseMission_test.cpp
    src/Meta/Servers/Mission/AsynchMissionProcedures/ForfeitCharacter_test.cpp
    src/Meta/Servers/Mission/AsynchMissionProcedures/TaskAssignTeams_test.cpp
    src/Meta/Servers/Mission/AsynchMissionProcedures/TaskPrepareMatchedMission_test.cpp
    src/Meta/Servers/Ship/AsyncShipProcedures/OriginProbes_test.cpp
    src/Meta/Servers/Ship/AsyncShipProcedures/SupplyDock_test.cpp
    src/Meta/Servers/Values/VQXThreadState.cpp
    src/ai/admiral/AdmiralTargets.cpp
    src/ai/captain/AICaptainWar_test.cpp
    src/ai/helm/HelmFormation.cpp
    src/ai/testing/FleetPeers_test.cpp
    src/ai/testing/HelmPeers_test.cpp
    src/battle/screen/BattleKeyBindings.cpp
    src/platform/SerialSpeed.cpp
    src/ui/Values_test.cpp
)

# qv_batch_sources(TARGET SIZE [BY_FOLDER])
#   Compiles the target's sources in batches of SIZE: each batch is one generated source
#   that includes them in turn, so the standard library's and the project's templates and
#   inline functions that they share are compiled once a batch, not once a source, which
#   was most of the test programs' compile time. Each source is included by its path from
#   the source root (found through -idirafter, after every other include folder), so that
#   __FILE__, GoogleTest's failure lines, the sanitizers' reports and the debug information
#   name the source as when it is compiled alone, and the generated batches are the same
#   text in every clone (the compiler cache serves them all). Generated sources and
#   sources with options of their own are compiled alone. Names with internal linkage
#   must differ between the sources of one batch.
#   BY_FOLDER: a batch holds sources of one folder only, split evenly when the folder has
#   more than SIZE, and is named after its folder, so that a source added to or taken from
#   one folder changes no other folder's batches (nor their place in the compiler cache).
function(qv_batch_sources target size)
    cmake_parse_arguments(QV "BY_FOLDER" "" "" ${ARGN})
    if(size LESS 2)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(alone)
    set(together)
    foreach(source IN LISTS sources)
        set(path "${source}")
        if(NOT source MATCHES "^\\$<" AND NOT IS_ABSOLUTE "${path}")
            set(path "${source_dir}/${path}")
        endif()
        cmake_path(NORMAL_PATH path)
        set(own FALSE)
        foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES GENERATED)
            get_source_file_property(value "${path}" TARGET_DIRECTORY ${target} ${property})
            if(value)
                set(own TRUE)
            endif()
        endforeach()
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE in_source)
        cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${path}" NORMALIZE in_build)
        if(source MATCHES "^\\$<" OR NOT path MATCHES "\\.cpp$" OR own OR NOT in_source OR in_build)
            list(APPEND alone "${source}")
            continue()
        endif()
        file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
        if(relative IN_LIST QV_BATCH_ALONE)
            list(APPEND alone "${source}")
        else()
            list(APPEND together "${relative}")
        endif()
    endforeach()
    list(LENGTH together count)
    if(count LESS 2)
        return()
    endif()
    if(QV_BY_FOLDER)
        qv_batch_by_folder(${target} ${size} "${together}" alone batches)
    else()
        qv_batch_in_order(${target} ${size} "${together}" batches)
    endif()
    set_property(TARGET ${target} PROPERTY SOURCES ${alone} ${batches})
    # On the batches only: the sources compiled alone keep their command line, and with it
    # their place in the compiler cache.
    set_source_files_properties(${batches} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS "-idirafter;${PROJECT_SOURCE_DIR}")
endfunction()

# qv_batch_file(TARGET NAME SOURCES OUT)
#   Writes the generated batch NAME.cpp of TARGET that includes the SOURCES (paths from the
#   source root) in turn, and appends its path to the list OUT.
function(qv_batch_file target name sources out)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(content "// Generated by CMake (qv_batch_sources): sources of ${target} compiled as one unit.\n")
    foreach(relative IN LISTS sources)
        string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    set(batch "${binary_dir}/${target}_batches/${name}.cpp")
    file(GENERATE OUTPUT "${batch}" CONTENT "${content}")
    set(list ${${out}})
    list(APPEND list "${batch}")
    set(${out} ${list} PARENT_SCOPE)
endfunction()

# qv_batch_by_folder(TARGET SIZE SOURCES ALONE BATCHES)
#   The batches of qv_batch_sources' BY_FOLDER: a source alone in its folder goes to the
#   list ALONE, the others to batches named after their folder, appended to BATCHES.
function(qv_batch_by_folder target size sources alone_out batches_out)
    set(alone ${${alone_out}})
    set(batches)
    set(folders)
    foreach(relative IN LISTS sources)
        cmake_path(GET relative PARENT_PATH folder)
        string(MAKE_C_IDENTIFIER "${folder}" key)
        if(NOT key IN_LIST folders)
            list(APPEND folders ${key})
            set(in_${key})
        endif()
        list(APPEND in_${key} "${relative}")
    endforeach()
    foreach(key IN LISTS folders)
        list(LENGTH in_${key} count)
        if(count LESS 2)
            foreach(relative IN LISTS in_${key})
                list(APPEND alone "${PROJECT_SOURCE_DIR}/${relative}")
            endforeach()
            continue()
        endif()
        # As many batches as SIZE needs, the sources shared out evenly between them.
        math(EXPR parts "(${count} + ${size} - 1) / ${size}")
        set(from 0)
        foreach(part RANGE 1 ${parts})
            math(EXPR to "${count} * ${part} / ${parts}")
            math(EXPR length "${to} - ${from}")
            list(SUBLIST in_${key} ${from} ${length} chunk)
            qv_batch_file(${target} "${key}_${part}" "${chunk}" batches)
            set(from ${to})
        endforeach()
    endforeach()
    set(${alone_out} ${alone} PARENT_SCOPE)
    set(${batches_out} ${batches} PARENT_SCOPE)
endfunction()

# qv_batch_in_order(TARGET SIZE SOURCES BATCHES)
#   The batches of qv_batch_sources: the SOURCES in their order, SIZE a batch, numbered.
function(qv_batch_in_order target size sources batches_out)
    list(LENGTH sources count)
    set(batches)
    set(chunk)
    set(number 0)
    foreach(relative IN LISTS sources)
        list(APPEND chunk "${relative}")
        math(EXPR count "${count} - 1")
        list(LENGTH chunk in_batch)
        if(in_batch EQUAL size OR count EQUAL 0)
            qv_batch_file(${target} "batch${number}" "${chunk}" batches)
            math(EXPR number "${number} + 1")
            set(chunk)
        endif()
    endforeach()
    set(${batches_out} ${batches} PARENT_SCOPE)
endfunction()

# qv_test_code_at_O0(DIR)
#   In the sanitizer builds (CI, TSan) the test programs, the benchmarks and the fuzz
#   harnesses are compiled without optimisation: every *_tests, bench_* and fuzz_* target
#   under DIR, found by name after all folders are read, and every target marked by
#   qv_test_code. The libraries they link stay at
#   -O1 with the sanitizers, so what is tested is built as before; the test code compiles
#   in about half the time (see QV_TEST_CODE_OPTIONS), and runs about as fast.
#   In the CI build the test programs are also linked at a fixed address (see below).
#   Once every source property is set, the test programs' sources are batched and the
#   libraries of qv_library have the sources of each folder batched (qv_batch_sources).
function(qv_test_code_at_O0 dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(marked ${target} QV_TEST_CODE)
        if(target MATCHES "(_tests|^bench_.*|^fuzz_.*)$" OR marked)
            set_property(TARGET ${target} APPEND PROPERTY COMPILE_OPTIONS ${QV_TEST_CODE_OPTIONS})
        endif()
        # A test program starts once for each of its test suites (and again for each death
        # test), and the tests start the programs many times: linked at a fixed address a
        # program needs none of the millions of load-time relocations a position-independent
        # program of that size has, which were a third of each start's processor time and
        # a third of each program's size (the fuzz targets alone were half a build folder).
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
            set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS "$<$<CONFIG:CI>:-no-pie>")
        endif()
        if(target MATCHES "_tests$" AND type STREQUAL "EXECUTABLE")
            qv_batch_sources(${target} ${QV_TEST_BATCH})
        endif()
        get_target_property(by_folder ${target} QV_BATCH_BY_FOLDER)
        if(by_folder)
            qv_batch_sources(${target} ${QV_LIBRARY_BATCH} BY_FOLDER)
        endif()
    endforeach()
    get_property(folders DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(folder IN LISTS folders)
        qv_test_code_at_O0("${folder}")
    endforeach()
endfunction()
