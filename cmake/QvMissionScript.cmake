# add_mission_script(name SOURCES ... [DESTINATION dir]): a mission-script plug-in
# "name.scr" (no prefix), a shared module built with the build's flags and src/ on its
# include path, linking nothing of ours: the record code it uses is resolved from the
# host program, which exports its symbols. It lands in dir, by default in
# assets/scripts/ of the sample data tree, which then depends on it.
function(add_mission_script name)
    cmake_parse_arguments(QV "" "DESTINATION" "SOURCES" ${ARGN})
    if(NOT QV_SOURCES)
        message(FATAL_ERROR "add_mission_script(${name}): SOURCES is required")
    endif()
    if(NOT QV_DESTINATION)
        if(QV_SAMPLE_DATA_DIR)
            set(QV_DESTINATION "${QV_SAMPLE_DATA_DIR}/assets/scripts")
        else()
            set(QV_DESTINATION "${PROJECT_BINARY_DIR}/data/assets/scripts")
        endif()
        set_property(GLOBAL APPEND PROPERTY QV_SAMPLE_SCRIPTS ${name})
    endif()
    add_library(${name} MODULE ${QV_SOURCES})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".scr" LIBRARY_OUTPUT_DIRECTORY "${QV_DESTINATION}")
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/src")
    target_compile_options(${name} PRIVATE ${QV_WARNINGS})
    # The same sources give the same module bytes in any build folder, with or without the
    # compiler cache: the module carries no debug information (which names the build
    # folder and, through the cache, source paths relative to it), no sanitizer records
    # (which name the sources as the compiler was given them) and no build id. The host's
    # sanitizers still check the host; the module is loaded as a released one would be.
    target_compile_options(${name} PRIVATE -g0 -fno-sanitize=all)
    target_link_options(${name} PRIVATE -g0 -fno-sanitize=all "-Wl,--build-id=none")
endfunction()

# The sample tree holds the scripts built into it (called once the tree's target exists).
function(qv_sample_scripts_into_tree)
    get_property(scripts GLOBAL PROPERTY QV_SAMPLE_SCRIPTS)
    if(scripts AND TARGET sample_data)
        add_dependencies(sample_data ${scripts})
    endif()
endfunction()
