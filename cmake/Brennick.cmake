# Builds the OBJECT library of one subsystem folder from every source in it
# (tests/ and schema/ excluded). USES lists the folders of ours its sources
# may include; an include of any other fails the build (CheckLayers.cmake).
function(brennick_subsystem name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(brennick_${name} OBJECT ${srcs})

  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/layers.stamp)
  list(JOIN srcs "\n" text)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/layers.sources CONTENT "${text}\n")
  list(JOIN BRENNICK_SUBSYSTEMS "," folders)
  list(JOIN arg_USES "," allowed)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${name} -DFOLDERS=${folders} -DALLOWED=${allowed}
            -DSOURCES=${CMAKE_CURRENT_BINARY_DIR}/layers.sources -DROOT=${CMAKE_SOURCE_DIR} -DSTAMP=${stamp}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    DEPENDS ${srcs} ${CMAKE_CURRENT_BINARY_DIR}/layers.sources ${CMAKE_SOURCE_DIR}/cmake/CheckLayers.cmake
    COMMENT "Checking the includes of ${name}/"
    VERBATIM)
  add_custom_target(brennick_${name}_layers DEPENDS ${stamp})
  add_dependencies(brennick_${name} brennick_${name}_layers)
  target_include_directories(brennick_${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(brennick_${name} PUBLIC ${BRENNICK_QT_LIBS} CURL::libcurl OpenSSL::Crypto
                        PkgConfig::XLSXWRITER PkgConfig::MINIZIP ZLIB::ZLIB)
  target_compile_definitions(brennick_${name} PUBLIC
    BRENNICK_SCHEMA_DIR="${BRENNICK_SCHEMA_DIR}"
    BRENNICK_ONLINE_SCHEMA_DIR="${BRENNICK_ONLINE_SCHEMA_DIR}"
    BRENNICK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

# One QtTest executable and one ctest per <folder>/tests/test_*.cpp.
function(brennick_add_tests folder)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/test_*.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    set(target ${folder}_${stem})
    add_executable(${target} ${src})
    target_link_libraries(${target} PRIVATE brennick brennick_testing Qt6::Test)
    add_test(NAME ${target} COMMAND ${target})
    # Several times the slowest test, so a hang shows in minutes.
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      TIMEOUT 300)
    # The run has one sound server: tests that play into it or record from
    # it would hear each other.
    file(READ ${src} body)
    if(body MATCHES "HasPulse")
      set_tests_properties(${target} PROPERTIES RESOURCE_LOCK sound_server)
    endif()
  endforeach()
endfunction()
