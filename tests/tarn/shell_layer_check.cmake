# The shell is the bottom layer of the authoring program: the pages and tools
# include it, never the other way. Fails, naming the lines, when a file of
# src/tarn/shell includes one of the catalogue, designer, disc or player
# windows. Run as: cmake -DSHELL_DIR=<src/tarn/shell> -P shell_layer_check.cmake
if(NOT SHELL_DIR OR NOT IS_DIRECTORY "${SHELL_DIR}")
  message(FATAL_ERROR "SHELL_DIR names no folder: '${SHELL_DIR}'")
endif()
file(GLOB shell_files "${SHELL_DIR}/*.h" "${SHELL_DIR}/*.cpp")
list(LENGTH shell_files count)
if(count EQUAL 0)
  message(FATAL_ERROR "No sources in ${SHELL_DIR}")
endif()
set(offending "")
foreach(file ${shell_files})
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]tarn/(catalogue|designer|disc|player)/")
  foreach(line ${lines})
    get_filename_component(name "${file}" NAME)
    string(APPEND offending "  ${name}: ${line}\n")
  endforeach()
endforeach()
if(offending)
  message(FATAL_ERROR "The shell reaches up into the pages:\n${offending}")
endif()
message(STATUS "${count} shell files include only the shell, the core and the helpers below them")
