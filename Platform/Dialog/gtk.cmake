# Dialog windows are drawn with GTK 3.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
target_link_libraries(${VM_TARGET} PRIVATE PkgConfig::GTK3)
