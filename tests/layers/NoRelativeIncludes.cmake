# Fails when a source of the program includes a file by a path that climbs out of its folder
# ("../widgets/Window.h"): such an include is found beside the file, whatever its layer may use.
file(GLOB_RECURSE sources ${SOURCE_DIR}/platform/*.cpp ${SOURCE_DIR}/platform/*.h ${SOURCE_DIR}/app/*.cpp
     ${SOURCE_DIR}/app/*.h ${SOURCE_DIR}/windows/*.cpp ${SOURCE_DIR}/windows/*.h ${SOURCE_DIR}/startup/*.cpp
     ${SOURCE_DIR}/startup/*.h)
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
    foreach(line IN LISTS lines)
        file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
        string(APPEND found "\n  ${name}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "Includes that climb out of their folder, past the layers:${found}")
endif()
