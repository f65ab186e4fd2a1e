# add_mission_script(name SOURCES ... [DESTINATION dir]): a mission-script plug-in
# "name.scr" (no prefix), a shared module built with the build's flags, into dir (the
# build folder of the caller by default). The record code it uses is resolved from the
# host program, which exports its symbols.
function(add_mission_script name)
    cmake_parse_arguments(QV "" "DESTINATION" "SOURCES" ${ARGN})
    if(NOT QV_SOURCES)
        message(FATAL_ERROR "add_mission_script(${name}): SOURCES is required")
    endif()
    if(NOT QV_DESTINATION)
        set(QV_DESTINATION "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    add_library(${name} MODULE ${QV_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".scr" LIBRARY_OUTPUT_DIRECTORY "${QV_DESTINATION}")
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
    target_compile_options(${name} PRIVATE ${QV_WARNINGS})
endfunction()
