# SPDX-License-Identifier: GPL-3.0-or-later
# hranovo_windows_resources(TARGET DESCRIPTION): gives a Windows program the icon (hranovo.ico,
# drawn from packaging/hranovo.svg with rsvg-convert and put together with icotool), the version
# information and the manifest. HRANOVO_ICON_PICTURES names the icon's PNG pictures afterwards.
set(HRANOVO_WINDOWS_PACKAGING ${CMAKE_CURRENT_LIST_DIR})

function(hranovo_windows_resources target description)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(ICOTOOL icotool REQUIRED)
  set(icon ${CMAKE_CURRENT_BINARY_DIR}/hranovo.ico)
  set(sizes 16 24 32 48 64 256)
  set(pictures)
  foreach(size ${sizes})
    list(APPEND pictures ${CMAKE_CURRENT_BINARY_DIR}/hranovo-${size}.png)
  endforeach()
  set(drawing)
  foreach(size ${sizes})
    list(APPEND drawing COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o
         ${CMAKE_CURRENT_BINARY_DIR}/hranovo-${size}.png ${PROJECT_SOURCE_DIR}/packaging/hranovo.svg)
  endforeach()
  add_custom_command(
    OUTPUT ${icon} ${pictures}
    ${drawing}
    COMMAND ${ICOTOOL} -c -o ${icon} ${pictures}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/hranovo.svg
    COMMENT "Drawing the icon hranovo.ico"
    VERBATIM)
  set(HRANOVO_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
  set(HRANOVO_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
  set(HRANOVO_PROGRAM ${target})
  set(HRANOVO_DESCRIPTION ${description})
  set(HRANOVO_ICON ${icon})
  set(HRANOVO_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/hranovo.manifest)
  configure_file(${HRANOVO_WINDOWS_PACKAGING}/hranovo.manifest ${HRANOVO_MANIFEST} @ONLY)
  configure_file(${HRANOVO_WINDOWS_PACKAGING}/program.rc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}.rc PROPERTIES
                              OBJECT_DEPENDS "${icon};${HRANOVO_MANIFEST}")
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc ${icon})
  set(HRANOVO_ICON_PICTURES ${pictures} PARENT_SCOPE)
endfunction()
