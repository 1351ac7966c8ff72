# Runs the configure step's check of one layer case's header: cmake -DNAME=<case> -DHEADER=<header>
# -DSOURCE_ROOT=<source root> -P CheckLayerCaseHeader.cmake
include(${CMAKE_CURRENT_LIST_DIR}/LayerCaseHeader.cmake)
layer_case_header_exists(${NAME} ${HEADER} ${SOURCE_ROOT})
