# Run with -P: copies the client program (QV_CLIENT), the mission scripts "*.scr" of
# QV_SCRIPTS and the ship and fighter tables of QV_SPECS into QV_DESTINATION, the folder
# of reference copies the security server compares a client's files with.
file(MAKE_DIRECTORY "${QV_DESTINATION}")
file(GLOB scripts "${QV_SCRIPTS}/*.scr")
foreach(file IN ITEMS "${QV_CLIENT}" ${scripts} "${QV_SPECS}/ftrlist.txt" "${QV_SPECS}/shiplist.txt")
    if(NOT EXISTS "${file}")
        message(FATAL_ERROR "validated client files: ${file} is missing")
    endif()
    file(COPY "${file}" DESTINATION "${QV_DESTINATION}")
endforeach()
