# corvane_add_version_info(target PRODUCT_NAME name
#     [PRODUCT_VERSION text] [BUILD_NUMBER n] [COMPANY_NAME text]
#     [FILE_DESCRIPTION text] [COPYRIGHT text] [TRADEMARKS text]
#     [COMMENTS text] [INTERNAL_NAME text] [ORIGINAL_FILENAME text])
#
# Gives a program its version information (VS_VERSIONINFO) from the project
# version, so that the program reads its own name, version, build number and
# copyright with the same version reader it uses for any other executable.
# On Windows it is a VERSIONINFO resource; on ELF systems the same block goes
# into the section ".corvane_version" of the program's own file.
#
# The file version is major.minor.patch.build of the top-level project; the
# product version text defaults to major.minor.patch; the build number
# defaults to CORVANE_BUILD_NUMBER (the project's tweak number, or 0).
include_guard(GLOBAL)

set(_CORVANE_VERSION_INFO_DIR ${CMAKE_CURRENT_LIST_DIR})

if(CMAKE_PROJECT_VERSION_TWEAK)
  set(_corvane_default_build ${CMAKE_PROJECT_VERSION_TWEAK})
else()
  set(_corvane_default_build 0)
endif()
set(CORVANE_BUILD_NUMBER ${_corvane_default_build} CACHE STRING "Build number written into the programs' version information")

function(corvane_add_version_info target)
  cmake_parse_arguments(PARSE_ARGV 1 VI ""
    "PRODUCT_NAME;PRODUCT_VERSION;BUILD_NUMBER;COMPANY_NAME;FILE_DESCRIPTION;COPYRIGHT;TRADEMARKS;COMMENTS;INTERNAL_NAME;ORIGINAL_FILENAME"
    "")
  if(NOT VI_PRODUCT_NAME)
    message(FATAL_ERROR "corvane_add_version_info(${target}): PRODUCT_NAME is required")
  endif()

  foreach(part MAJOR MINOR PATCH)
    set(v ${CMAKE_PROJECT_VERSION_${part}})
    if(v STREQUAL "")
      set(v 0)
    endif()
    set(_${part} ${v})
  endforeach()
  if(NOT DEFINED VI_BUILD_NUMBER)
    set(VI_BUILD_NUMBER ${CORVANE_BUILD_NUMBER})
  endif()
  if(NOT VI_BUILD_NUMBER MATCHES "^[0-9]+$")
    message(FATAL_ERROR "corvane_add_version_info(${target}): BUILD_NUMBER must be a number")
  endif()
  set(numbers "${_MAJOR}.${_MINOR}.${_PATCH}")
  set(file_version "${numbers}.${VI_BUILD_NUMBER}")
  if(NOT DEFINED VI_PRODUCT_VERSION)
    set(VI_PRODUCT_VERSION "${numbers}")
  endif()
  if(NOT DEFINED VI_COMPANY_NAME)
    set(VI_COMPANY_NAME "Halvern")
  endif()
  if(NOT DEFINED VI_FILE_DESCRIPTION)
    set(VI_FILE_DESCRIPTION "${VI_PRODUCT_NAME}")
  endif()
  if(NOT DEFINED VI_COPYRIGHT)
    string(TIMESTAMP year "%Y" UTC)
    set(VI_COPYRIGHT "Copyright © ${year} ${VI_COMPANY_NAME}")
  endif()
  if(NOT DEFINED VI_INTERNAL_NAME)
    set(VI_INTERNAL_NAME "${target}")
  endif()
  if(NOT DEFINED VI_ORIGINAL_FILENAME)
    set(VI_ORIGINAL_FILENAME "$<TARGET_FILE_NAME:${target}>")
  endif()

  # The texts travel as a CMake list and on command lines.
  foreach(text IN ITEMS "${VI_PRODUCT_NAME}" "${VI_PRODUCT_VERSION}" "${VI_COMPANY_NAME}" "${VI_FILE_DESCRIPTION}"
                        "${VI_COPYRIGHT}" "${VI_TRADEMARKS}" "${VI_COMMENTS}" "${VI_INTERNAL_NAME}" "${VI_ORIGINAL_FILENAME}")
    if(text MATCHES ";")
      message(FATAL_ERROR "corvane_add_version_info(${target}): texts cannot hold a semicolon")
    endif()
  endforeach()

  # Key, value pairs in the order Windows' own tools write them; empty
  # optional texts are left out.
  set(pairs
    "CompanyName=${VI_COMPANY_NAME}"
    "FileDescription=${VI_FILE_DESCRIPTION}"
    "FileVersion=${file_version}"
    "InternalName=${VI_INTERNAL_NAME}"
    "LegalCopyright=${VI_COPYRIGHT}")
  if(VI_TRADEMARKS)
    list(APPEND pairs "LegalTrademarks=${VI_TRADEMARKS}")
  endif()
  list(APPEND pairs
    "OriginalFilename=${VI_ORIGINAL_FILENAME}"
    "ProductName=${VI_PRODUCT_NAME}"
    "ProductVersion=${VI_PRODUCT_VERSION}")
  if(VI_COMMENTS)
    list(APPEND pairs "Comments=${VI_COMMENTS}")
  endif()

  if(WIN32)
    string(REPLACE "." "," file_commas "${file_version}")
    string(REPLACE "." "," product_commas "${numbers}.0")
    string(CONCAT rc "#pragma code_page(65001)\n1 VERSIONINFO\nFILEVERSION ${file_commas}\nPRODUCTVERSION ${product_commas}\n"
           "FILEFLAGSMASK 0x3fL\nFILEFLAGS 0x0L\nFILEOS 0x40004L\nFILETYPE 0x1L\nFILESUBTYPE 0x0L\n"
           "BEGIN\n  BLOCK \"StringFileInfo\"\n  BEGIN\n    BLOCK \"040904b0\"\n    BEGIN\n")
    foreach(pair IN LISTS pairs)
      string(FIND "${pair}" "=" eq)
      string(SUBSTRING "${pair}" 0 ${eq} key)
      math(EXPR from "${eq} + 1")
      string(SUBSTRING "${pair}" ${from} -1 value)
      string(REPLACE "\"" "\"\"" value "${value}")
      string(APPEND rc "      VALUE \"${key}\", \"${value}\"\n")
    endforeach()
    string(APPEND rc "    END\n  END\n  BLOCK \"VarFileInfo\"\n  BEGIN\n    VALUE \"Translation\", 0x409, 1200\n  END\nEND\n")
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.rc)
    file(GENERATE OUTPUT ${out} CONTENT "${rc}")
    target_sources(${target} PRIVATE ${out})
  elseif(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF" AND NOT CMAKE_CROSSCOMPILING)
    if(NOT TARGET corvane_version_info_gen)
      add_executable(corvane_version_info_gen ${_CORVANE_VERSION_INFO_DIR}/version_info_gen.cpp)
      set_target_properties(corvane_version_info_gen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
    endif()
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND corvane_version_info_gen ${out} ${file_version} ${numbers}.0 ${pairs}
      DEPENDS corvane_version_info_gen
      COMMENT "Writing the version information of ${target}"
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
  else()
    message(STATUS "corvane_add_version_info(${target}): no version information on this platform")
  endif()
endfunction()
