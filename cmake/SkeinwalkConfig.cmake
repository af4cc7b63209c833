include(CMakeFindDependencyMacro)

find_dependency(ZLIB)
find_dependency(Boost)
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
find_dependency(GMP)
list(POP_FRONT CMAKE_MODULE_PATH)

include(${CMAKE_CURRENT_LIST_DIR}/SkeinwalkTargets.cmake)
