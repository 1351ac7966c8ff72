# The program is built in layers, each a static library that may use only the layers below it:
#
#   vellodrin_platform_core     platform/core/        text, streams, folders, database, scripts, HTTP
#   vellodrin_platform_widgets  platform/widgets/     windows, controls, dialogs, the desktop
#   vellodrin_app_core          app/core/             the program's logic: the send, settings,
#                                                     database, scripts; Qt Core and platform/core only
#   vellodrin_app               app/                  the application object, menus, toolbar, pictures
#   vellodrin_dialogs           windows/dialogs/      About and the address dialogs
#   vellodrin_preferences       windows/preferences/  the preferences window
#   vellodrin_main_window       windows/main/         the main window
#   vellodrin_startup           startup/              builds App and the windows and ties them together
#   vellodrin                   startup/main.cpp      the executable
#
# Two modules are no layers: the executable loads them from <package>/lib/vellodrin/ when first
# needed, vellodrin_sound (platform/widgets/player/) at its first sound and vellodrin_http
# (platform/core/http/) at its first page fetch. Each is the one target that links Qt Multimedia or
# Qt Network, and takes only its own header from the folder of the layer that loads it.
#
# No target of the program has the source tree on its include path. A layer's folder is reached
# through a link in the build tree, <build>/layers/<target>/<folder> -> <source>/<folder>, and the
# root of those links is on the include path of that layer and of those above it only. Includes
# name the folder as it stands in the source tree ("platform/core/Text.h", "app/App.h"); a header
# of a higher layer is not found, and the include fails to build. tests/layers checks this.

set(VELLODRIN_LAYER_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/layers)

# vellodrin_layer(<target> SOURCES <files...> [LINKS <libraries...>])
# A static library of the calling folder's SOURCES, whose headers the target and everything that
# links it include by the folder's path from the source root.
function(vellodrin_layer target)
    cmake_parse_arguments(PARSE_ARGV 1 LAYER "" "" "SOURCES;LINKS")
    add_library(${target} STATIC ${LAYER_SOURCES})

    set(include_root ${VELLODRIN_LAYER_INCLUDE_ROOT}/${target})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(parent ${include_root}/${folder} DIRECTORY)
    file(REMOVE_RECURSE ${include_root})
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${include_root}/${folder} SYMBOLIC)

    target_include_directories(${target} PUBLIC ${include_root})
    target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
endfunction()

# vellodrin_module(<target> HEADERS_OF <layer> SOURCES <files...> LINKS <libraries...>)
# A module the program loads with QLibrary from <package>/lib/vellodrin/
# (ApplicationPackage::modulesFolder), built there and installed with the same layout. It links
# no layer: only its own header, from the folder of the layer that loads it, is on its include path.
function(vellodrin_module target)
    cmake_parse_arguments(PARSE_ARGV 1 MODULE "" "HEADERS_OF" "SOURCES;LINKS")
    add_library(${target} MODULE ${MODULE_SOURCES})
    target_include_directories(${target} PRIVATE ${VELLODRIN_LAYER_INCLUDE_ROOT}/${MODULE_HEADERS_OF})
    target_link_libraries(${target} PRIVATE ${MODULE_LINKS})
    set_target_properties(${target} PROPERTIES AUTOMOC OFF LIBRARY_OUTPUT_DIRECTORY ${VELLODRIN_PACKAGE_DIR}/lib/vellodrin)
    install(TARGETS ${target} LIBRARY DESTINATION lib/vellodrin)
endfunction()
