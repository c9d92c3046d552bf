pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
target_link_libraries(${VM_TARGET} PUBLIC PkgConfig::LZ4)
