# Fails when a source of the program in FOLDERS (paths from the source root, joined by ";") has an
# include whose path matches PATTERN (a regular expression of the text between its quotes or angle
# brackets), and names each such include after WHAT.
set(sources "")
foreach(folder IN LISTS FOLDERS)
    file(GLOB_RECURSE found_sources ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h)
    list(APPEND sources ${found_sources})
endforeach()
set(found "")
foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${PATTERN}")
    foreach(line IN LISTS lines)
        file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
        string(APPEND found "\n  ${name}: ${line}")
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "${WHAT}:${found}")
endif()
