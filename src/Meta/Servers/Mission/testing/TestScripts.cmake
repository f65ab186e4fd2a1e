# The matcher tests' mission scripts, from one source with their variants, named by
# absolute path into the test program, which exports its symbols for them.
set(script_dir "${CMAKE_CURRENT_BINARY_DIR}/mission_test_scripts")
set(script_paths)
function(qv_mission_test_script name)
    add_mission_script(${name} SOURCES "${CMAKE_CURRENT_LIST_DIR}/TestScript.cpp" DESTINATION "${script_dir}")
    target_compile_definitions(${name} PRIVATE ${ARGN})
    add_dependencies(meta_mission_tests ${name})
    string(TOUPPER "${name}" key)
    set(script_paths ${script_paths} "QV_${key}=$<TARGET_FILE:${name}>" PARENT_SCOPE)
endfunction()
qv_mission_test_script(mm_script_alpha QV_SCRIPT_EXPORT QV_SCRIPT_VERSION=22.0f QV_SCRIPT_KIND=0
                       QV_SCRIPT_NAME="Met_Alpha")
qv_mission_test_script(mm_script_beta QV_SCRIPT_EXPORT QV_SCRIPT_VERSION=22.0f QV_SCRIPT_KIND=1
                       QV_SCRIPT_NAME="Met_Beta")
qv_mission_test_script(mm_script_v21 QV_SCRIPT_EXPORT QV_SCRIPT_VERSION=21.0f QV_SCRIPT_KIND=0
                       QV_SCRIPT_NAME="Met_Old")
qv_mission_test_script(mm_script_v225 QV_SCRIPT_EXPORT QV_SCRIPT_VERSION=22.5f QV_SCRIPT_KIND=0
                       QV_SCRIPT_NAME="Met_Odd")
qv_mission_test_script(mm_script_kind2 QV_SCRIPT_EXPORT QV_SCRIPT_VERSION=22.0f QV_SCRIPT_KIND=2
                       QV_SCRIPT_NAME="Met_Kind")
qv_mission_test_script(mm_script_draft QV_SCRIPT_EXPORT QV_SCRIPT_DRAFT QV_SCRIPT_VERSION=22.0f QV_SCRIPT_KIND=0
                       QV_SCRIPT_NAME="Met_Draft")
qv_mission_test_script(mm_script_noexport QV_SCRIPT_VERSION=22.0f QV_SCRIPT_KIND=0 QV_SCRIPT_NAME="Met_None")
# The sample tree's first Vehlani campaign mission, as the campaign's servers take it.
add_dependencies(meta_mission_tests qv_script_Vhl_1Errand)
list(APPEND script_paths "QV_SAMPLE_ERRAND_SCRIPT=$<TARGET_FILE:qv_script_Vhl_1Errand>")
# The sample tree's campaign missions, in its scripts folder.
foreach(script Drk_1Errand Svr_1Errand Pdx_1Errand Vhl_2Picket Drk_2Picket Svr_2Picket Pdx_2Picket Gen_BorderClash)
    add_dependencies(meta_mission_tests qv_script_${script})
endforeach()
list(APPEND script_paths "QV_SAMPLE_SCRIPTS_DIR=$<TARGET_FILE_DIR:qv_script_Vhl_1Errand>")
# The sample server settings beside.
qv_test_paths(meta_mission_tests ${script_paths} QV_DATA_SRC_DIR=${PROJECT_SOURCE_DIR}/data/src)
set_target_properties(meta_mission_tests PROPERTIES ENABLE_EXPORTS ON)
