# The zip reader and the entry name check as a static library of their own:
# "UnzDll.dll", the player's archive step, Test Menu, the tests and the fuzz
# target use them on every platform. zlib comes from corvane_zlib (static, in the
# player's Windows build) or from the system.
include_guard(GLOBAL)
add_library(corvane_zip_reader STATIC ${CMAKE_CURRENT_LIST_DIR}/entry_name.cpp ${CMAKE_CURRENT_LIST_DIR}/zip_reader.cpp)
target_include_directories(corvane_zip_reader PUBLIC ${CMAKE_CURRENT_LIST_DIR}/../..)
target_compile_features(corvane_zip_reader PUBLIC cxx_std_20)
# Duplicate names are found by Windows' case rule, kept in the core.
target_link_libraries(corvane_zip_reader PUBLIC corvane_case_fold)
if(TARGET corvane_zlib)
  target_link_libraries(corvane_zip_reader PUBLIC corvane_zlib)
else()
  find_package(ZLIB REQUIRED)
  target_link_libraries(corvane_zip_reader PUBLIC ZLIB::ZLIB)
endif()
