# What find_package(Skeinwalk) needs after an installation.
include(CMakePackageConfigHelpers)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/Skeinwalk)
write_basic_package_version_file(SkeinwalkConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(EXPORT SkeinwalkTargets NAMESPACE skeinwalk:: DESTINATION ${package_folder})
install(FILES cmake/SkeinwalkConfig.cmake cmake/FindGMP.cmake ${PROJECT_BINARY_DIR}/SkeinwalkConfigVersion.cmake
        DESTINATION ${package_folder})
