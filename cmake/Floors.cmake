# add_floor(<folder> [ON <floor>] [USES <library>...])
#
# Makes src/<folder> the library skeinwalk::<folder>. It may include and link only the floor that it
# stands on and the floors below that one, so folders cannot form a circle.
function(add_floor name)
  cmake_parse_arguments(PARSE_ARGV 1 floor "" "ON" "USES")
  set(target skeinwalk_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS src/${name}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS src/${name}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")

  add_library(${target} STATIC ${sources})
  add_library(skeinwalk::${name} ALIAS ${target})
  target_sources(${target} PUBLIC FILE_SET HEADERS BASE_DIRS src FILES ${headers})
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_link_libraries(${target} PUBLIC ${floor_USES})

  set(visible ${name})
  if(floor_ON)
    target_link_libraries(${target} PUBLIC skeinwalk_${floor_ON})
    get_target_property(below skeinwalk_${floor_ON} VISIBLE_FLOORS)
    list(APPEND visible ${below})
  endif()
  set_target_properties(${target} PROPERTIES VISIBLE_FLOORS "${visible}" EXPORT_NAME ${name})
  refuse_includes_outside("${visible}" ${sources} ${headers})

  install(TARGETS ${target} EXPORT SkeinwalkTargets
          FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/skeinwalk)
endfunction()

function(refuse_includes_outside floors)
  list(JOIN floors "|" allowed)
  foreach(file IN LISTS ARGN)
    file(STRINGS ${file} includes REGEX "^#include \"")
    list(FILTER includes EXCLUDE REGEX "^#include \"(${allowed})/")
    if(includes)
      message(FATAL_ERROR "${file} reaches outside its floors (${floors}): ${includes}")
    endif()
  endforeach()
endfunction()
