pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED)
target_link_libraries(${VM_TARGET} PUBLIC PkgConfig::MINIZIP ZLIB::ZLIB OpenSSL::Crypto)
