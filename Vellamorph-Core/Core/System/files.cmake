pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(${VM_TARGET} PUBLIC PkgConfig::TINYXML nlohmann_json::nlohmann_json)
