# layer_case_header_exists(<case name> <header> <source root>)
# Stops when the case names a header of the program (a path from the source root into one of its
# layers' folders) that is not there.
function(layer_case_header_exists name header source_root)
    if(header MATCHES "^(platform|app|windows|startup)/" AND NOT EXISTS "${source_root}/${header}")
        message(FATAL_ERROR "The layer case ${name} names ${header}, which is no header of the program")
    endif()
endfunction()
